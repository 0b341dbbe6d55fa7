#include "plist/plistdict.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "framework/messages.h"
#include "framework/textvalue.h"
#include "plist/linesource.h"
#include "plist/plist.h"

namespace velk {

namespace {

const QString kDict = QStringLiteral("dict");
const QString kArray = QStringLiteral("array");
const QString kString = QStringLiteral("string");
const QString kInteger = QStringLiteral("integer");
const QString kReal = QStringLiteral("real");
const QString kBoolean = QStringLiteral("boolean");
const QString kDate = QStringLiteral("date");
const QString kData = QStringLiteral("data");

bool isContainer(const QString &type)
{
    return sameText(type, kDict) || sameText(type, kArray);
}

// A whole number from a double, without undefined behaviour for values an
// int cannot hold.
int toInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The numeric test of a key or index text: the whole text is a number.
bool readsAsNumber(const QString &text, double *number)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *number = v;
    return true;
}

// A value element's name that the writer can put back between angle
// brackets; anything else (comments, processing instructions, attributes, a
// stray key or plist tag) is passed over.
bool isValueTag(const QString &text)
{
    const auto letter = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    if (text.isEmpty() || !letter(text.front().unicode()))
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!letter(u) && !(u >= u'0' && u <= u'9') && u != u'.' && u != u'-')
            return false;
    }
    return !sameText(text, QStringLiteral("key")) && !sameText(text, QStringLiteral("plist"));
}

// Cuts a prepared line into pieces: between ">" and a following "<" that
// does not begin a closing tag.
QStringList pieces(const QString &line)
{
    if (!line.contains(QLatin1StringView("><")))
        return {line};
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        current.append(line.at(i));
        if (line.at(i) == u'>' && i + 1 < line.size() && line.at(i + 1) == u'<' &&
            !(i + 2 < line.size() && line.at(i + 2) == u'/')) {
            out.append(current);
            current.clear();
        }
    }
    out.append(current);
    return out;
}

} // namespace

plistDict::plistDict() = default;

plistDict::~plistDict()
{
    // A search hit must not outlive the node that holds it.
    if (m_rootClass && m_rootClass->foundDict == this)
        m_rootClass->foundDict = nullptr;
}

// ---------------------------------------------------------------------------
// Reader

QString plistDict::StripAll(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() < 32)
        ++i;
    return text.mid(i);
}

QString plistDict::CodeToBrackets(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    static const std::pair<QLatin1StringView, QChar> entities[] = {
        {QLatin1StringView("&lt;"), u'<'},    {QLatin1StringView("&gt;"), u'>'},
        {QLatin1StringView("&amp;"), u'&'},   {QLatin1StringView("&quot;"), u'"'},
        {QLatin1StringView("&apos;"), u'\''},
    };
    // One pass, so that "&amp;lt;" gives back "&lt;" and not "<".
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text.at(i) == u'&') {
            for (const auto &[entity, ch] : entities) {
                if (QStringView(text).mid(i).startsWith(entity)) {
                    out.append(ch);
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out.append(text.at(i++));
    }
    return out;
}

void plistDict::Load(LineSource *in, const QString &name, bool isArray, plistDict *parent,
                     plist *doc, bool read)
{
    m_values.clear();
    m_types.clear();
    m_searched.clear();
    m_children.clear();
    m_childIndex.clear();
    m_name = name;
    m_parent = parent;
    m_rootClass = doc;
    m_isArray = isArray;
    indexOf = -1;
    if (!read || in == nullptr)
        return;
    readBody(in, in->depth);
}

void plistDict::readBody(LineSource *in, int depth)
{
    const QString closing = m_isArray ? QStringLiteral("</array>") : QStringLiteral("</dict>");
    QString key;
    QString piece;
    QString openType;
    QString tagText;
    QString accumulated;
    bool multiLine = false;

    while (!in->atEnd() && !sameText(piece, closing) &&
           !sameText(piece, QStringLiteral("<dict/>"))) {
        if (m_isArray && !multiLine) {
            ++indexOf;
            key = QString::number(indexOf);
        }
        const QString line = StripAll(in->readLine());
        for (const QString &p : pieces(line)) {
            if (in->stopped())
                return;
            piece = p;
            if (p.startsWith(QLatin1StringView("<key>"), Qt::CaseInsensitive)) {
                QString rest = p.mid(5);
                if (rest.endsWith(QLatin1StringView("</key>"), Qt::CaseInsensitive))
                    rest.chop(6);
                key = CodeToBrackets(rest);
                piece = rest;
                continue;
            }
            if (sameText(p, closing))
                continue;
            const QString closeTag = multiLine ? QStringLiteral("</") + tagText + u'>' : QString();
            if (multiLine && !sameText(p, closeTag)) {
                QString text = p;
                const qsizetype at = p.indexOf(closeTag, 0, Qt::CaseInsensitive);
                const bool closed = at >= 0;
                if (closed) {
                    text = p.left(at);
                    multiLine = false;
                }
                accumulated += text;
                if (!sameText(tagText, kData))
                    accumulated += u'\r';
                if (closed)
                    setValueText(key, CodeToBrackets(accumulated));
                continue;
            }
            const qsizetype gt = p.indexOf(u'>');
            if (gt < 0)
                continue;
            tagText = p.left(gt);
            if (tagText.startsWith(u'<'))
                tagText.remove(0, 1);
            if (sameText(tagText, QStringLiteral("false/")) ||
                sameText(tagText, QStringLiteral("true/"))) {
                setEntryType(key, kBoolean);
                setValueText(key, sameText(tagText, QStringLiteral("true/"))
                                      ? QStringLiteral("true")
                                      : QStringLiteral("false"));
                openType = kBoolean;
                continue;
            }
            if (sameText(tagText, QStringLiteral("/") + openType) ||
                sameText(tagText, QStringLiteral("/key"))) {
                if (multiLine) {
                    multiLine = false;
                    setValueText(key, CodeToBrackets(accumulated));
                }
                accumulated.clear();
                continue;
            }
            // A start tag.
            QString type = tagText;
            const bool empty = type.endsWith(u'/');
            if (empty)
                type.chop(1);
            if (!isValueTag(type))
                continue;
            openType = type;
            if (!isContainer(type)) {
                setEntryType(key, type);
                if (empty) {
                    // A self-closing scalar is an empty value.
                    setValueText(key, QString());
                    continue;
                }
                piece = p.mid(gt + 1);
                const qsizetype end =
                    piece.indexOf(QStringLiteral("</") + type, 0, Qt::CaseInsensitive);
                if (end >= 0) {
                    accumulated = piece.left(end);
                    setValueText(key, CodeToBrackets(accumulated));
                } else {
                    multiLine = true;
                    tagText = type;
                    if (!piece.contains(u'>')) {
                        accumulated = piece;
                        if (!sameText(type, kData))
                            accumulated += u'\r';
                    } else {
                        accumulated.clear();
                    }
                }
                continue;
            }
            // A nested dict or array, read by its own node from the same lines.
            if (depth >= maxDepth) {
                SetError(true,
                         QStringLiteral("The settings nest deeper than %1 levels").arg(maxDepth));
                in->stop();
                return;
            }
            // Entries read from the file carry no search mark.
            plistDict &node = addChildNode(key, sameText(type, kArray), true);
            in->depth = depth + 1;
            node.Load(in, key, sameText(type, kArray), this, m_rootClass, !empty);
            in->depth = depth;
            if (empty && sameText(type, kDict))
                piece.clear();
        }
    }
    // A file cut off part-way ends inside this node: what follows the cut
    // is lost, so the document must not pass for whole.
    if (multiLine || !(sameText(piece, closing) || sameText(piece, QStringLiteral("<dict/>"))))
        in->cutOff = true;
}

// ---------------------------------------------------------------------------
// Writer and dump

QString plistDict::BracketsToCode(const QString &text)
{
    QString out = text;
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

void plistDict::Write(QString &out, int depth) const
{
    writeEntries(out, depth, false);
}

QString plistDict::DumpText(int depth) const
{
    QString out;
    writeEntries(out, depth, true);
    return out;
}

void plistDict::writeEntries(QString &out, int depth, bool dump) const
{
    const QString indent(qMax(depth, 0), u'\t');
    const QChar end = dump ? QChar(u'\r') : QChar(u'\n');
    for (qsizetype i = 0; i < m_types.count(); ++i) {
        const QString &key = m_types.keyAt(i);
        const QString &type = m_types.valueAt(i);
        if (!m_isArray) {
            // The dump shows keys as they are; the file escapes them.
            out += indent + QStringLiteral("<key>") + (dump ? key : BracketsToCode(key)) +
                   QStringLiteral("</key>") + end;
            if (dump)
                out += indent +
                       (m_searched.hasKey(key) ? QStringLiteral("<search/>")
                                               : QStringLiteral("<nosearch/>")) +
                       end;
        }
        if (isContainer(type)) {
            const QString tag = sameText(type, kArray) ? kArray : kDict;
            const plistDict *node = findChild(key);
            // An entry without its node still writes a container, so the
            // file stays valid and array positions do not shift.
            if (!node || node->count() < 1) {
                out += indent + u'<' + tag + QStringLiteral("/>") + end;
            } else {
                out += indent + u'<' + tag + u'>' + end;
                node->writeEntries(out, depth + 1, dump);
                out += indent + QStringLiteral("</") + tag + u'>' + end;
            }
            continue;
        }
        const QString value = BracketsToCode(m_values.lookup(key));
        if (sameText(type, kData)) {
            out += indent + QStringLiteral("<data>") + end + indent + value + end + indent +
                   QStringLiteral("</data>") + end;
        } else if (sameText(type, kBoolean)) {
            out += indent +
                   (sameText(value, QStringLiteral("true")) ? QStringLiteral("<true/>")
                                                            : QStringLiteral("<false/>")) +
                   end;
        } else {
            out += indent + u'<' + type + u'>' + value + QStringLiteral("</") + type + u'>' + end;
        }
    }
}

// ---------------------------------------------------------------------------
// Nodes

plistDict *plistDict::findChild(const QString &key) const
{
    return m_childIndex.value(detail::CaseKey{key}, nullptr);
}

plistDict &plistDict::addChildNode(const QString &key, bool array, bool unmarked)
{
    // A key read twice keeps only its last entry, so that the tree never
    // holds two nodes under one key.
    dropChildNode(key);
    m_values.remove(key);
    m_types.setValue(key, array ? kArray : kDict);
    auto node = std::make_unique<plistDict>();
    node->m_name = key;
    node->m_isArray = array;
    node->m_parent = this;
    node->m_rootClass = m_rootClass;
    m_childIndex.insert(detail::CaseKey{key}, node.get());
    m_children.push_back(std::move(node));
    if (!unmarked)
        m_searched.setValue(key, false);
    return *m_children.back();
}

void plistDict::dropChildNode(const QString &key)
{
    const plistDict *node = m_childIndex.take(detail::CaseKey{key});
    if (!node)
        return;
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [node](const auto &c) { return c.get() == node; });
    if (it != m_children.end())
        m_children.erase(it);
}

void plistDict::setEntryType(const QString &key, const QString &type)
{
    if (!isContainer(type))
        dropChildNode(key);
    m_types.setValue(key, type);
}

void plistDict::setValueText(const QString &key, const QString &value)
{
    // Only a scalar entry holds a value text.
    if (m_types.hasKey(key) && !isContainer(m_types.value(key)))
        m_values.setValue(key, value);
}

plistDict &plistDict::child(const QString &key)
{
    if (plistDict *node = findChild(key))
        return *node;
    AddChild(key);
    if (plistDict *node = findChild(key))
        return *node;
    // The key holds a scalar: AddChild has recorded its refusal. The one
    // detached node is handed out empty each time; what was stored in it is
    // lost, as nothing of it reaches the tree.
    if (!m_detached)
        m_detached = std::make_unique<plistDict>();
    m_detached->Load(nullptr, key, false, nullptr, nullptr, false);
    return *m_detached;
}

void plistDict::AddChild(const QString &key)
{
    SetError(false, QString());
    if (Exists(key)) {
        SetError(true, QStringLiteral("Child exists: ") + key + QStringLiteral(" already exists"));
        return;
    }
    addChildNode(key, false);
}

plistDict *plistDict::index(int position) const
{
    return findChild(QString::number(position));
}

QString plistDict::GetValue(const QString &key, const QString &defaultValue)
{
    if (!Exists(key))
        storeScalar(key, kString, defaultValue);
    if (m_rootClass)
        SetError(false, QString());
    if (m_values.hasKey(key))
        return TypeOK(key) ? m_values.value(key) : QString();
    SetError(true, QStringLiteral("Key ") + key + QStringLiteral(" does not exist"));
    return {};
}

QString plistDict::GetType(const QString &key) const
{
    return m_types.lookup(key);
}

bool plistDict::TypeOK(const QString &key)
{
    const QString type = m_types.lookup(key);
    if (isContainer(type)) {
        SetError(true, QStringLiteral("Illegal Type: ") + key + QStringLiteral(" is a ") + type);
        return false;
    }
    return true;
}

int plistDict::CheckType(const QString &key, const QString &typeName)
{
    SetError(false, QString());
    if (!Exists(key))
        return 2;
    const QString type = m_types.value(key);
    if (sameText(type, typeName))
        return 1;
    SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + type);
    return 0;
}

bool plistDict::CheckArray()
{
    SetError(false, QString());
    if (m_isArray)
        return true;
    SetError(true, m_name + QStringLiteral(" is not an array"));
    return false;
}

int plistDict::count() const
{
    return static_cast<int>(m_types.count());
}

bool plistDict::Exists(const QString &key) const
{
    return m_types.hasKey(key);
}

void plistDict::MoveFirst()
{
    currentIndex = 0;
    eof = false;
}

void plistDict::MoveNext()
{
    ++currentIndex;
    if (currentIndex > count() - 1) {
        currentIndex = 0;
        eof = true;
    }
}

void plistDict::MoveLast()
{
    currentIndex = count() - 1;
}

QString plistDict::CurrentKey()
{
    if (currentIndex >= 0 && currentIndex <= count() - 1)
        return m_types.keyAt(currentIndex);
    eof = true;
    currentIndex = 0;
    return {};
}

void plistDict::SetError(bool flag, const QString &message) const
{
    if (!m_rootClass)
        return;
    m_rootClass->error = flag;
    m_rootClass->errorMessage = message;
    if (flag && m_rootClass->debug)
        Messages::msgBox(message);
}

QString plistDict::AbsolutePath()
{
    m_path = u':' + m_name;
    const plistDict *node = m_parent;
    while (node && !sameText(node->m_name, QStringLiteral("root"))) {
        m_path.prepend(u':' + node->m_name);
        node = node->m_parent;
    }
    // The top node, or a node outside any tree, is placed under ":root" too.
    if (!(m_parent == nullptr && sameText(m_name, QStringLiteral("root"))))
        m_path.prepend(QStringLiteral(":root"));
    return m_path;
}

// ---------------------------------------------------------------------------
// Typed values

void plistDict::storeScalar(const QString &key, const QString &type, const QString &value)
{
    dropChildNode(key);
    m_types.setValue(key, type);
    m_values.setValue(key, value);
    m_searched.setValue(key, false);
}

QString plistDict::MakeTwo(int value)
{
    return value <= 9 ? u'0' + QString::number(value) : QString::number(value);
}

QString plistDict::integerText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("0");
    const double rounded = std::round(value);
    if (rounded >= 9.2e18)
        return QString::number(std::numeric_limits<qint64>::max());
    if (rounded <= -9.2e18)
        return QString::number(std::numeric_limits<qint64>::min());
    return QString::number(static_cast<qint64>(rounded));
}

QString plistDict::realText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString plistDict::dateText(const Date &value)
{
    return QString::number(value.year()) + u'-' + MakeTwo(value.month()) + u'-' +
           MakeTwo(value.day()) + u'T' + MakeTwo(value.hour()) + u':' + MakeTwo(value.minute()) +
           u':' + MakeTwo(value.second()) + u'Z';
}

QString plistDict::GetString(const QString &key, const QString &defaultValue)
{
    return GetValue(key, defaultValue);
}

QString plistDict::GetData(const QString &key, const QString &defaultValue)
{
    return GetValue(key, defaultValue);
}

// The number of a scalar entry that exists: 0 for a child node, -1 for a
// date (both recorded), else its text read as a decimal number.
double plistDict::numberOf(const QString &key)
{
    if (!TypeOK(key))
        return 0;
    if (sameText(m_types.value(key), kDate)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a date"));
        return -1;
    }
    return val(GetValue(key));
}

int plistDict::GetInteger(const QString &key, int defaultValue)
{
    if (!Exists(key))
        SetInteger(key, defaultValue);
    return toInt(numberOf(key));
}

double plistDict::GetDouble(const QString &key, double defaultValue)
{
    if (!Exists(key))
        SetDouble(key, defaultValue);
    return numberOf(key);
}

double plistDict::GetReal(const QString &key, double defaultValue)
{
    if (!Exists(key))
        SetReal(key, defaultValue);
    return GetDouble(key, defaultValue);
}

bool plistDict::GetBoolean(const QString &key, bool defaultValue)
{
    if (!Exists(key))
        SetBoolean(key, defaultValue);
    const QString type = m_types.value(key);
    if (!sameText(type, kBoolean)) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + type);
        return false;
    }
    return sameText(m_values.lookup(key), QStringLiteral("true"));
}

std::optional<Date> plistDict::GetDate(const QString &key)
{
    return GetDate(key, Date::now());
}

std::optional<Date> plistDict::GetDate(const QString &key, const Date &defaultValue)
{
    if (!Exists(key))
        SetDate(key, defaultValue);
    if (!TypeOK(key))
        return std::nullopt;
    const QString text = GetValue(key);
    QString datePart = text;
    QString timePart;
    const qsizetype t = text.indexOf(u'T', 0, Qt::CaseInsensitive);
    if (t >= 0) {
        datePart = text.left(t);
        timePart = text.mid(t + 1);
        if (timePart.endsWith(u'Z', Qt::CaseInsensitive))
            timePart.chop(1);
    }
    const QStringList fields = datePart.split(u'-');
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
    const auto field = [&fields](qsizetype i) {
        return i < fields.size() ? fields.at(i) : QString();
    };
    QDate day;
    if (digits.match(field(0)).hasMatch() && digits.match(field(1)).hasMatch() &&
        digits.match(field(2)).hasMatch())
        day = QDate(toInt(val(field(0))), toInt(val(field(1))), toInt(val(field(2))));
    if (!day.isValid()) {
        SetError(true,
                 QStringLiteral("Could not create date object from ") + key + u'(' + text + u')');
        return defaultValue;
    }
    Date result(day);
    if (!timePart.isEmpty()) {
        const QStringList parts = timePart.split(u':');
        const auto part = [&parts](qsizetype i) {
            return i < parts.size() ? parts.at(i) : QString();
        };
        result.setHour(toInt(val(part(0))));
        result.setMinute(toInt(val(part(1))));
        result.setSecond(toInt(val(part(2))));
    }
    return result;
}

void plistDict::SetString(const QString &key, const QString &value)
{
    if (CheckType(key, kString) != 0)
        storeScalar(key, kString, value);
}

void plistDict::SetInteger(const QString &key, double value)
{
    if (CheckType(key, kInteger) != 0)
        storeScalar(key, kInteger, integerText(value));
}

void plistDict::SetDouble(const QString &key, double value)
{
    if (CheckType(key, kReal) != 0)
        storeScalar(key, kReal, realText(value));
}

void plistDict::SetReal(const QString &key, double value)
{
    SetDouble(key, value);
}

void plistDict::SetBoolean(const QString &key, bool value)
{
    if (CheckType(key, kBoolean) != 0)
        storeScalar(key, kBoolean, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void plistDict::SetDate(const QString &key, const Date &value)
{
    if (CheckType(key, kDate) != 0)
        storeScalar(key, kDate, dateText(value));
}

void plistDict::SetData(const QString &key, const QString &value)
{
    storeScalar(key, kData, value);
}

// ---------------------------------------------------------------------------
// Arrays and string lists

bool plistDict::AddArray(const QString &key)
{
    SetError(false, QString());
    if (Exists(key)) {
        SetError(true, QStringLiteral("Array exists: ") + key + QStringLiteral(" already exists"));
        return false;
    }
    addChildNode(key, true);
    return true;
}

bool plistDict::appendScalar(const QString &type, const QString &value)
{
    if (!CheckArray())
        return false;
    indexOf = count();
    const QString key = QString::number(indexOf);
    dropChildNode(key);
    m_types.setValue(key, type);
    m_values.setValue(key, value);
    return true;
}

plistDict *plistDict::appendContainer(bool array)
{
    if (!CheckArray())
        return nullptr;
    indexOf = count();
    // Appends leave the search marks alone.
    return &addChildNode(QString::number(indexOf), array, true);
}

void plistDict::AppendString(const QString &value)
{
    appendScalar(kString, value);
}

void plistDict::AppendInteger(int value)
{
    appendScalar(kInteger, QString::number(value));
}

void plistDict::AppendDouble(double value)
{
    appendScalar(kReal, realText(value));
}

void plistDict::AppendBoolean(bool value)
{
    appendScalar(kBoolean, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void plistDict::AppendData(const QString &value)
{
    appendScalar(kData, value);
}

void plistDict::AppendDate(const Date &value)
{
    appendScalar(kDate, dateText(value));
}

void plistDict::AppendDict()
{
    appendContainer(false);
}

void plistDict::AppendArray()
{
    appendContainer(true);
}

void plistDict::SetList(const QString &key, const QStringList &list, int first, int last)
{
    if (Exists(key))
        removeByKey(key);
    const int lastIndex = static_cast<int>(list.size()) - 1;
    if (first > lastIndex)
        first = 0;
    if (last > lastIndex)
        last = lastIndex;
    if (!AddArray(key))
        return;
    plistDict &array = child(key);
    for (int i = qMax(first, 0); i <= last; ++i)
        array.AppendString(list.at(i));
}

void plistDict::GetList(const QString &key, QStringList &list, int firstIndex)
{
    QStringList result;
    if (firstIndex != 0)
        result.append(QString());
    plistDict &node = child(key);
    // The count is taken once and missing elements read as empty text, so
    // reading never adds keys and always ends.
    const int n = node.count();
    for (int i = 0; i < n; ++i) {
        const QString element = QString::number(i);
        result.append(node.Exists(element) ? node.GetValue(element) : QString());
    }
    list = result;
}

void plistDict::AppendList(const QStringList &list, int first, int last)
{
    if (!CheckArray())
        return;
    const int lastIndex = static_cast<int>(list.size()) - 1;
    if (first > lastIndex)
        first = 0;
    if (last > lastIndex)
        last = lastIndex;
    plistDict *array = appendContainer(true);
    if (!array)
        return;
    for (int i = qMax(first, 0); i <= last; ++i)
        array->AppendString(list.at(i));
}

// ---------------------------------------------------------------------------
// Removal

void plistDict::Remove(const QString &keyOrIndex)
{
    double number = 0;
    if (readsAsNumber(keyOrIndex, &number)) {
        Remove(toInt(number));
        return;
    }
    removeByKey(keyOrIndex);
}

void plistDict::Remove(int position)
{
    if (!CheckArray())
        return;
    if (position < 0 || position > count() - 1) {
        SetError(true, QStringLiteral("Subscript out of range"));
        return;
    }
    removeAt(position);
}

void plistDict::removeByKey(const QString &key)
{
    m_values.remove(key);
    m_types.remove(key);
    m_searched.remove(key);
    dropChildNode(key);
}

void plistDict::removeAt(int position)
{
    const int n = count();
    removeByKey(QString::number(position));
    // Close the gap: each later element moves down one key.
    for (int k = position + 1; k < n; ++k) {
        const QString from = QString::number(k);
        const QString to = QString::number(k - 1);
        if (!m_types.hasKey(from))
            continue;
        const QString type = m_types.value(from);
        const bool hasValue = m_values.hasKey(from);
        const QString value = m_values.lookup(from);
        const bool hasMark = m_searched.hasKey(from);
        const bool mark = m_searched.lookup(from);
        m_types.remove(from);
        m_values.remove(from);
        m_searched.remove(from);
        m_types.setValue(to, type);
        if (hasValue)
            m_values.setValue(to, value);
        if (hasMark)
            m_searched.setValue(to, mark);
        if (plistDict *node = m_childIndex.take(detail::CaseKey{from})) {
            node->m_name = to;
            m_childIndex.insert(detail::CaseKey{to}, node);
        }
    }
}

// ---------------------------------------------------------------------------
// Moving, copying, renaming

bool plistDict::holdsInSubtree(const plistDict *node) const
{
    for (const plistDict *p = node; p; p = p->m_parent) {
        if (p == this)
            return true;
    }
    return false;
}

void plistDict::Move(const QString &key, plistDict *destination)
{
    Move(key, destination, true, QString());
}

void plistDict::Copy(const QString &key, plistDict *destination)
{
    Move(key, destination, false, QString());
}

void plistDict::Rename(const QString &key, const QString &newKey)
{
    SetError(false, QString());
    if (Exists(newKey)) {
        SetError(true, QStringLiteral("Key ") + newKey + QStringLiteral(" already exists."));
        return;
    }
    if (newKey.isEmpty() && !m_isArray) {
        // An empty new key would store the entry onto itself.
        SetError(true, QStringLiteral("Key ") + newKey + QStringLiteral(" already exists."));
        return;
    }
    Move(key, this, true, newKey);
}

void plistDict::Move(const QString &key, plistDict *destination, bool removeSource,
                     const QString &newKey)
{
    SetError(false, QString());
    if (!destination) {
        SetError(true, QStringLiteral("Destination is nil"));
        return;
    }
    if (!Exists(key)) {
        SetError(true, QStringLiteral("Source does not exist."));
        return;
    }
    const QString target = newKey.isEmpty() ? key : newKey;
    // Onto itself: nothing to store, and removing it would lose it.
    if (destination == this && !m_isArray && sameText(target, key))
        return;
    if (isContainer(m_types.value(key))) {
        const plistDict *source = findChild(key);
        if (source && source->holdsInSubtree(destination)) {
            SetError(true, QStringLiteral("Destination lies inside ") + key);
            return;
        }
    }
    if (!carry(key, *destination, target))
        return;
    if (removeSource) {
        // In an array moved onto itself the element was appended at the end;
        // the original position is still the one to remove.
        Remove(key);
    }
}

// Stores the entry key of this node into destination (appended when the
// destination is an array); answers whether it was stored.
bool plistDict::carry(const QString &key, plistDict &destination, const QString &targetKey)
{
    const QString type = m_types.value(key);
    const bool toArray = destination.m_isArray;
    if (isContainer(type)) {
        const bool array = sameText(type, kArray);
        plistDict *recipient = nullptr;
        if (toArray) {
            recipient = destination.appendContainer(array);
        } else {
            plistDict *existing = destination.findChild(targetKey);
            if (existing) {
                recipient = existing;
            } else if (destination.Exists(targetKey)) {
                // A plain value is in the way: refuse, and keep the source.
                destination.SetError(true, QStringLiteral("Type Mismatch: ") + targetKey +
                                               QStringLiteral(" is a ") +
                                               destination.GetType(targetKey));
                return false;
            } else {
                recipient = &destination.addChildNode(targetKey, array);
            }
        }
        if (!recipient)
            return false;
        plistDict *source = findChild(key);
        if (!source)
            return true;
        // Copy the keys first: the source may be the recipient's ancestor.
        const QStringList keys = source->m_types.keys();
        bool ok = true;
        for (const QString &k : keys)
            ok = source->carry(k, *recipient, k) && ok;
        return ok;
    }
    const QString value = m_values.lookup(key);
    if (toArray) {
        if (sameText(type, kBoolean))
            return destination.appendScalar(kBoolean, sameText(value, QStringLiteral("true"))
                                                          ? QStringLiteral("true")
                                                          : QStringLiteral("false"));
        return destination.appendScalar(type, value);
    }
    if (destination.Exists(targetKey) && !sameText(type, kData) &&
        !sameText(destination.GetType(targetKey), type)) {
        destination.CheckType(targetKey, type);
        return false;
    }
    // The stored text is carried as it is, so no type loses its value.
    destination.storeScalar(targetKey, type, value);
    return true;
}

} // namespace velk
