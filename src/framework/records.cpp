#include "records.h"

#include <cerrno>
#include <iconv.h>

#include <QFile>
#include <QSysInfo>

namespace velk {

namespace {

bool isAscii(const QByteArray &bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

} // namespace

QString decodeMacRoman(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    // The lower half of Mac Roman is ASCII, and package files rarely hold
    // anything else: such a file needs no conversion table.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    iconv_t cd = iconv_open(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE",
                            "MACINTOSH");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes); // no table: keep the bytes readable
    // Every Mac Roman byte is one UTF-16 unit (the whole set lies in the
    // basic plane): the output is written straight into the string, which
    // grows should a table ever say otherwise.
    QString text(bytes.size(), Qt::Uninitialized);
    QByteArray in = bytes;
    char *inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    qsizetype written = 0; // bytes of output
    while (inLeft > 0) {
        char *outStart = reinterpret_cast<char *>(text.data());
        char *outPtr = outStart + written;
        size_t outLeft =
            static_cast<size_t>(text.size()) * sizeof(char16_t) - static_cast<size_t>(written);
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        written = outPtr - outStart;
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            text.resize(text.size() + static_cast<qsizetype>(inLeft) + 8);
            continue;
        }
        if (errno == EILSEQ || errno == EINVAL) {
            // Mac Roman maps every byte; skip anything iconv still refuses.
            ++inPtr;
            --inLeft;
            continue;
        }
        break;
    }
    iconv_close(cd);
    text.truncate(written / qsizetype{sizeof(char16_t)});
    return text;
}

QStringList splitRecords(const QString &text)
{
    QStringList records;
    forEachRecord(text, [&records](QStringView record) { records.append(record.toString()); });
    return records;
}

QString readMacRomanText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Could not read \"%1\": %2")
                            .arg(path, file.errorString())
                            .toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Could not read \"%1\": %2")
                            .arg(path, file.errorString())
                            .toStdString());
    return decodeMacRoman(bytes);
}

QStringList readRecords(const QString &path)
{
    return splitRecords(readMacRomanText(path));
}

} // namespace velk
