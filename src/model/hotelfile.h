#pragma once

#include <optional>

#include <QString>
#include <QStringView>

#include "text/cidict.h"

// The month's hotel data: one file per domicile and month inside the month's
// hotel-data folder under the data root ("Mar11DrevDatFiles/PATL03.dat").
namespace HotelFile {

// What one hotel file holds. Keys compare without regard to case; a later
// entry with the same key replaces the earlier one.
struct Dictionaries
{
    // Header entries of lines 2 to 6; "num" counts the hotel list's lines.
    velk::CaseInsensitiveDict<QString> hotelHeader;
    // Hotel index to the hotel's text: name, a part in parentheses and an
    // optional "trans" part.
    velk::CaseInsensitiveDict<QString> hotelList;
    // Pairing name + two-digit bid month + two-digit start day to the hotel
    // indices of its nights, separated by ",".
    velk::CaseInsensitiveDict<QString> hotelData;
};

// Reads a hotel file's text; records end at CR, LF or CRLF. Line 1 and line 7
// are not read; lines 2 to 6 are header entries; with N the header's "num"
// (0 while there is none), lines 8 to N + 9 are the hotel list, line N + 10
// is not read and the lines after it are the hotel data. An entry is
// key=value: the text before the first "=" and the text up to the second
// one, untrimmed; a line without "=" is a key with an empty value.
Dictionaries read(QStringView text);

// "Jan" to "Dec" for a package id's month character "1" to "9", "A", "B",
// "C"; the empty text for any other.
QString monthNameAbbr(const QString &packageId);
// "01" to "12" for the same characters; the empty text for any other.
QString monthFromFolderStr(const QString &packageId);
// The hotel file of a package: "P", the domicile, the two-digit month and
// ".dat" ("PATL03.dat"); empty when the text is not a package id.
QString fileName(const QString &packageId);

// The package's hotel file inside the hotel-data folder named
// VelkGlobals::datFolderName under the data root (the file itself need not
// exist); empty when that folder does not exist or the package folder's
// name is not a package id.
QString getHotelFile(const QString &packageFolder);

// Reads the hotel file at path; none when there is no path or the file
// cannot be read.
std::optional<Dictionaries> readHotelDrev(const QString &path);

} // namespace HotelFile
