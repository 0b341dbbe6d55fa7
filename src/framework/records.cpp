#include "records.h"

#include <QFile>

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace velk {

QString decodeMacRoman(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes); // no table: keep the bytes readable
    // Every Mac Roman byte is at most three UTF-8 bytes.
    std::vector<char> out(static_cast<size_t>(bytes.size()) * 3 + 4);
    QByteArray in = bytes;
    char *inPtr = in.data();
    size_t inLeft = static_cast<size_t>(in.size());
    char *outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Mac Roman maps every byte; skip anything iconv still refuses.
            ++inPtr;
            --inLeft;
            continue;
        }
        break;
    }
    iconv_close(cd);
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size() - outLeft));
}

QStringList splitRecords(const QString &text)
{
    QStringList records;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            records.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        records.append(text.mid(start));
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
