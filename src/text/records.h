#pragma once

#include <stdexcept>
#include <utility>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace velk {

// A file that could not be read; the message names the file and the reason.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Decodes Mac Roman text (the package files' encoding) through iconv's
// table, made once: every byte is one character.
QString decodeMacRoman(const QByteArray &bytes);
// The same into out, which has room for bytes.size() characters; answers
// the characters written. For readers that decode a file a piece at a time.
qsizetype decodeMacRomanInto(QByteArrayView bytes, QChar *out);
// Whether every byte decodes to a blank (QChar::isSpace): an empty record
// too.
bool isBlankMacRoman(QByteArrayView bytes);

// Splits a text into records at CR, LF or CRLF; the line end is not part of
// a record. A text that ends with a line end has no empty record after it.
QStringList splitRecords(const QString &text);

// Calls f with each record of a text, split as splitRecords does, as views
// into the text: for readers that need no string per record.
template <typename F> void forEachRecord(QStringView text, F &&f)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            f(text.sliced(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(text.sliced(start));
}

// The position of the first CR or LF in bytes at or after from; the size of
// bytes when there is none. Looks at eight bytes at a time.
qsizetype nextLineEnd(QByteArrayView bytes, qsizetype from);

// Calls f with each record of a file's bytes before they are decoded, split
// as above (Mac Roman keeps CR and LF as they are in ASCII).
template <typename F> void forEachRecord(QByteArrayView bytes, F &&f)
{
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = nextLineEnd(bytes, start);
        if (end == n) {
            f(bytes.sliced(start));
            return;
        }
        f(bytes.sliced(start, end - start));
        if (bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

// Reads a package text file whole, decodes it from Mac Roman and splits it
// into records. Raises FileError when the file cannot be read.
QStringList readRecords(const QString &path);

// Reads a package text file whole and decodes it from Mac Roman.
QString readMacRomanText(const QString &path);
// Reads a file whole, as it is on disk. Raises FileError when it cannot be
// read.
QByteArray readFileBytes(const QString &path);

} // namespace velk
