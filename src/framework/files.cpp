/*
 * Locates the program's folders, finds entries in them whatever their letter case, checks names
 * before they become part of a path, and writes files so that a failure leaves the old contents.
 * The functions share no state; failure is told by the return value, an empty string from the
 * look-up and a reason from the writer.
 */
#include "files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace velk {

QString preferencesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString dataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velk");
}

QString findInFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QDir dir(folder);
    // Hidden and system entries are listed too; otherwise a name that is taken could be answered
    // as free.
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

bool isPackageId(const QString &text)
{
    // Checked character by character: a pattern's "$" would let a final line
    // end through, and case-blind classes take letters beyond ASCII (the
    // Kelvin sign folds to k).
    const auto upper = [&text](qsizetype i) {
        const char16_t c = text[i].unicode();
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
    };
    const auto letter = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
    // The length is tested first, so the fixed positions read below exist. "cdabc4.737" passes: c,
    // d, three letters, month 4, then the ending.
    if (text.size() != 10 || (upper(0) != u'C' && upper(0) != u'F') ||
        (upper(1) != u'D' && upper(1) != u'B'))
        return false;
    for (qsizetype i = 2; i < 5; ++i) {
        if (!letter(upper(i)))
            return false;
    }
    const char16_t month = upper(5);
    if (!((month >= u'1' && month <= u'9') || month == u'A' || month == u'B' || month == u'C'))
        return false;
    return QStringView(text).sliced(6) == u".737";
}

bool isPlainFileName(const QString &name)
{
    // File systems take 255 bytes for a name.
    constexpr qsizetype kLongest = 200;
    // The limit counts encoded bytes, not characters: where a letter encodes to two bytes, 100 of
    // them fit and 101 do not.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(u'\0')) && QFile::encodeName(name).size() <= kLongest;
}

std::optional<QString> writeFileWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting, which sets an error text of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // Only commit puts the new bytes in the file's place, so the early returns above leave it
    // untouched.
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace velk
