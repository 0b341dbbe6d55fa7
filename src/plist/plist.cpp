#include "plist/plist.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "disk/files.h"
#include "plist/linesource.h"
#include "plist/plistdict.h"
#include "text/records.h"
#include "text/textvalue.h"

namespace velk {

namespace {

const QString kRootName = QStringLiteral("root");

QString savingFailed(const QString &reason)
{
    return QStringLiteral("Could not save the settings: ") + reason;
}

// Whether a trimmed line of the saved layout is the key `key`; keys
// compare without regard to case.
bool isKey(const QByteArray &bare, QByteArrayView key)
{
    return bare.size() == key.size() + 11 && bare.startsWith("<key>") && bare.endsWith("</key>") &&
           qstrnicmp(bare.constData() + 5, key.data(), key.size()) == 0;
}

// The saved layout without what no change of the pilot's is: what a
// window's entry holds, its place ("WindowPos" and its dict), where the
// system may put a window a little aside, and its title ("windowName"),
// which follows what the window shows (the lines text view's file); an
// entry left with nothing else goes too, as the first opening of a window
// makes one. And the entries named in `shown`, each with its value: a
// top-level entry by its key, an entry of a top-level dict as "dict/key".
QByteArray withoutWhatIsShown(const QByteArray &xml, const QStringList &shown)
{
    // The names taken apart once: a top-level entry's with no dict.
    struct Named
    {
        QByteArray dict;
        QByteArray key;
    };
    QList<Named> named;
    named.reserve(shown.size());
    for (const QString &name : shown) {
        const QByteArray utf8 = name.toUtf8();
        const qsizetype slash = utf8.indexOf('/');
        if (slash != 0)
            named.append(slash < 0 ? Named{{}, utf8}
                                   : Named{utf8.left(slash), utf8.mid(slash + 1)});
    }
    // The key line of the top-level entry the lines read are in.
    QByteArray entry;
    const auto leftOut = [&named, &entry](const QByteArray &line, const QByteArray &bare) {
        if (isKey(bare, "WindowPos") || isKey(bare, "windowName"))
            return true;
        // The top-level entries are written one tab in, theirs two.
        const bool topLevel = line.startsWith("\t<key>");
        if (topLevel)
            entry = bare;
        else if (!line.startsWith("\t\t<key>"))
            return false;
        return std::any_of(named.cbegin(), named.cend(), [&](const Named &n) {
            if (topLevel)
                return n.dict.isEmpty() && isKey(bare, n.key);
            return !n.dict.isEmpty() && isKey(entry, n.dict) && isKey(bare, n.key);
        });
    };
    QList<QByteArray> kept;
    int depth = 0;          // containers open in a value left out
    QByteArray closing;     // the end tag of a text value left out that goes on
    bool valueNext = false; // the line after a key left out begins its value
    for (const QByteArray &line : xml.split('\n')) {
        const QByteArray bare = line.trimmed();
        if (!closing.isEmpty()) {
            if (bare.endsWith(closing))
                closing.clear();
            continue;
        }
        if (depth > 0) {
            if (bare == "<dict>" || bare == "<array>")
                ++depth;
            else if (bare == "</dict>" || bare == "</array>")
                --depth;
            continue;
        }
        if (valueNext) {
            valueNext = false;
            if (bare == "<dict>" || bare == "<array>") {
                depth = 1;
            } else if (bare.startsWith('<') && !bare.endsWith("/>")) {
                // A text over several lines ends with its own end tag.
                const QByteArray end = "</" + bare.mid(1, bare.indexOf('>') - 1) + '>';
                if (!bare.endsWith(end))
                    closing = end;
            }
            continue;
        }
        if (leftOut(line, bare)) {
            valueNext = true;
            continue;
        }
        // An entry's dict that nothing is left in goes with its key.
        if (bare == "</dict>" && kept.size() >= 2 && kept.last().trimmed() == "<dict>" &&
            kept.at(kept.size() - 2).trimmed().startsWith("<key>")) {
            kept.resize(kept.size() - 2);
            continue;
        }
        kept.append(line);
    }
    return kept.join('\n');
}

} // namespace

plist::plist(const QString &file, const QString &alternate) : m_root(std::make_unique<plistDict>())
{
    Load(file, alternate);
}

plist::plist(const QString &file) : plist(file, file) {}

plist::~plist()
{
    // The nodes clear foundDict as they go, so the tree goes first.
    m_root.reset();
}

QStringList plist::standardHeaders()
{
    return {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"),
        QStringLiteral("<plist version=\"1.0\">"),
        QStringLiteral("<dict>"),
    };
}

void plist::startEmpty()
{
    m_headers = standardHeaders();
    m_root->Load(nullptr, kRootName, false, nullptr, this, false);
}

void plist::Load(const QString &file, const QString &alternate)
{
    m_root = std::make_unique<plistDict>();
    m_savePath = file;
    m_headers.clear();
    m_isBinary = false;
    m_org.clear();
    m_unreadable = false;
    m_onDisk.clear();
    foundDict = nullptr;
    // The error record tells of this load.
    error = false;
    errorMessage.clear();

    const QString source = QFileInfo::exists(file) ? file : alternate;
    if (!QFileInfo::exists(source)) {
        error = true;
        errorMessage = QFileInfo(source).absoluteFilePath() + QStringLiteral(" does not exist");
        startEmpty();
        return;
    }

    std::optional<QByteArray> read = velk::readFileWhole(source);
    if (!read) {
        // Saving over a file that could not be read would lose it.
        error = true;
        errorMessage = QStringLiteral("Could not read ") + QFileInfo(source).absoluteFilePath() +
                       QStringLiteral(": ") + velk::diskReason(errno);
        m_unreadable = true;
        startEmpty();
        return;
    }
    QByteArray bytes = std::move(*read);

    if (bytes.left(6).compare("bplist", Qt::CaseInsensitive) == 0) {
        const std::optional<QByteArray> xml = binaryToXml(bytes);
        if (!xml) {
            error = true;
            errorMessage = QStringLiteral("Could not convert the binary property list ") +
                           QFileInfo(source).absoluteFilePath();
            startEmpty();
            return;
        }
        m_isBinary = true;
        m_org = source;
        bytes = *xml;
    }
    readText(QString::fromUtf8(bytes));
    keepAsSaved();
    // The file read whole, in the layout a save writes: a save of the same
    // document writes nothing new, whatever program laid the file out.
    if (!error && source == file)
        m_onDisk = m_saved;
}

void plist::readText(const QString &text)
{
    LineSource lines(splitRecords(text));
    bool found = false;
    bool emptyRoot = false;
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (sameText(line, QStringLiteral("<dict/>"))) {
            // An empty top-level dict, as libplist writes it.
            m_headers.append(QStringLiteral("<dict>"));
            found = true;
            emptyRoot = true;
            break;
        }
        m_headers.append(line);
        if (sameText(line, QStringLiteral("<dict>"))) {
            found = true;
            break;
        }
    }
    if (!found) {
        // The lines are not kept: the next save writes a valid document.
        startEmpty();
        error = true;
        errorMessage = QStringLiteral("Not a plist file");
        return;
    }
    m_root->Load(&lines, kRootName, false, nullptr, this, !emptyRoot);
    if (!lines.stopped() && (lines.cutOff || !endsItsList(lines))) {
        error = true;
        errorMessage = QStringLiteral("the file ends before its settings are closed");
    }
}

bool plist::endsItsList(LineSource &rest) const
{
    // A document that opens "<plist>" closes it after the top-level dict;
    // without it the file was cut off between the two.
    const bool opened = std::any_of(m_headers.cbegin(), m_headers.cend(), [](const QString &line) {
        return plistDict::StripAll(line).startsWith(QLatin1StringView("<plist"),
                                                    Qt::CaseInsensitive);
    });
    if (!opened)
        return true;
    while (!rest.atEnd()) {
        if (plistDict::StripAll(rest.readLine())
                .trimmed()
                .compare(u"</plist>", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray plist::toXml() const
{
    QString text;
    for (const QString &line : m_headers)
        text += line + u'\n';
    m_root->Write(text, 1);
    text += QStringLiteral("</dict>\n</plist>\n");
    return text.toUtf8();
}

void plist::Save(bool cleanup)
{
    error = false;
    errorMessage.clear();
    if (m_unreadable) {
        error = true;
        errorMessage = savingFailed(QStringLiteral("the settings file could not be read"));
        return;
    }
    const QByteArray xml = toXml();
    QByteArray bytes = xml;
    if (m_isBinary) {
        const std::optional<QByteArray> binary = xmlToBinary(bytes);
        if (!binary) {
            error = true;
            errorMessage =
                savingFailed(QStringLiteral("the conversion to a binary property list failed"));
            return;
        }
        bytes = *binary;
    }
    if (const std::optional<QString> reason = writeFileWhole(m_savePath, bytes)) {
        error = true;
        errorMessage = savingFailed(*reason);
        return;
    }
    m_saved = xml;
    m_onDisk = xml;
    if (cleanup)
        Cleanup();
}

bool plist::changedSinceSaved(const QStringList &shown) const
{
    return withoutWhatIsShown(toXml(), shown) != withoutWhatIsShown(m_saved, shown);
}

void plist::keepAsSaved()
{
    m_saved = toXml();
}

bool plist::asOnDisk() const
{
    return !m_onDisk.isEmpty() && toXml() == m_onDisk && QFileInfo::exists(m_savePath);
}

void plist::Cleanup()
{
    // A binary document is converted in memory: there is no temporary copy
    // to delete.
}

// ---------------------------------------------------------------------------
// Value search

bool plist::Find(const QString &searchText)
{
    foundDict = nullptr;
    foundKey.clear();
    foundValue.clear();
    foundType.clear();
    ClearSearch(*m_root);
    lastSearch = searchText;
    return ReadStructure(*m_root, searchText, QStringLiteral("valueSearch"));
}

bool plist::FindNext(const QString &searchText)
{
    if (!sameText(searchText, lastSearch)) {
        ClearSearch(*m_root);
        lastSearch = searchText;
    }
    findingNext = true;
    const bool found = ReadStructure(*m_root, searchText, QStringLiteral("valueSearch"));
    findingNext = false;
    return found;
}

void plist::ClearSearch(plistDict &node)
{
    const QStringList keys = node.m_types.keys();
    for (const QString &key : keys) {
        if (sameText(node.m_types.value(key), QStringLiteral("dict")) ||
            sameText(node.m_types.value(key), QStringLiteral("array"))) {
            if (plistDict *childNode = node.findChild(key))
                ClearSearch(*childNode);
        } else {
            node.m_searched.setValue(key, false);
        }
    }
}

bool plist::ReadStructure(plistDict &node, const QString &searchText, const QString &searchMode)
{
    const QStringList keys = node.m_types.keys();
    for (const QString &key : keys) {
        const QString type = node.GetType(key);
        if (sameText(type, QStringLiteral("dict")) || sameText(type, QStringLiteral("array"))) {
            plistDict *childNode = node.findChild(key);
            if (childNode && ReadStructure(*childNode, searchText, searchMode))
                return true;
            continue;
        }
        const QString value = node.GetValue(key);
        const bool matches = (sameText(searchMode, QStringLiteral("valueSearch")) &&
                              value.contains(searchText, Qt::CaseInsensitive)) ||
                             (sameText(searchMode, QStringLiteral("keySearch")) &&
                              key.contains(searchText, Qt::CaseInsensitive));
        if (!matches)
            continue;
        if (!node.m_searched.hasKey(key))
            node.m_searched.setValue(key, false);
        if (!node.m_searched.value(key)) {
            foundDict = &node;
            foundKey = key;
            foundValue = value;
            foundType = type;
            node.m_searched.setValue(key, true);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Dump

QString plist::DumpText() const
{
    QString text;
    for (const QString &line : m_headers)
        text += line + u'\r';
    text += m_root->DumpText(1);
    text += QStringLiteral("</dict>\r</plist>\r");
    return text;
}

} // namespace velk
