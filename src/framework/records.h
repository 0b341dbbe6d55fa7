#pragma once

#include <stdexcept>

#include <QByteArray>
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

// Decodes Mac Roman text (the package files' encoding) through iconv.
QString decodeMacRoman(const QByteArray &bytes);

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

// Reads a package text file whole, decodes it from Mac Roman and splits it
// into records. Raises FileError when the file cannot be read.
QStringList readRecords(const QString &path);

// Reads a package text file whole and decodes it from Mac Roman.
QString readMacRomanText(const QString &path);

} // namespace velk
