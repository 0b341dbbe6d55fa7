#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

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

// Reads a package text file whole, decodes it from Mac Roman and splits it
// into records. Raises FileError when the file cannot be read.
QStringList readRecords(const QString &path);

// Reads a package text file whole and decodes it from Mac Roman.
QString readMacRomanText(const QString &path);

} // namespace velk
