#pragma once

#include <stdexcept>
#include <type_traits>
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

namespace detail {

template <typename View, typename F> void forEachRecord(View text, F &&f)
{
    using Unit = std::remove_cv_t<decltype(text[0])>;
    constexpr Unit cr(u'\r');
    constexpr Unit lf(u'\n');
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const Unit c = text[i];
        if (c == cr || c == lf) {
            f(text.sliced(start, i - start));
            if (c == cr && i + 1 < n && text[i + 1] == lf)
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(text.sliced(start));
}

} // namespace detail

// Calls f with each record of a text, split as splitRecords does, as views
// into the text: for readers that need no string per record.
template <typename F> void forEachRecord(QStringView text, F &&f)
{
    detail::forEachRecord(text, std::forward<F>(f));
}
// The same over a file's bytes before they are decoded (Mac Roman keeps CR
// and LF as they are in ASCII).
template <typename F> void forEachRecord(QByteArrayView bytes, F &&f)
{
    detail::forEachRecord(bytes, std::forward<F>(f));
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
