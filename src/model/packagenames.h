#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "text/date.h"

// Decoding of a package folder's name (its package id: seat, bid round,
// domicile, month character, ".737") and the month arithmetic around it.
namespace PackageNames {

// The bid month of a package id: "1" to "9", "A", "B", "C" (any case) give
// 1 to 12; any other sixth character, or none, gives 0.
qint32 monthFromFolder(const QString &packageId);

// The domicile of a package id: its characters 3 to 5 as they stand.
QString domicileOf(const QString &packageId);

// The main window's title for a package ("ATL Captain March 2010"): domicile,
// seat word, month name and bid year, separated by blanks. Also makes the
// domicile (characters 3 to 5 as they stand) the open package's domicile.
QString mainWindowName(const QString &packageId, qint32 bidYear);

// The number of days of a month (29 for February of a leap year); 0 for a
// month outside 1 to 12.
qint32 daysInMonth(qint32 year, qint32 month);

// The bid year of a package of month folderMonthNumber (1 to 12) that has no
// stored year: the year that puts that month nearest to today, from six
// months back to five months ahead. A January package opened in December is
// next year's, a December package opened in January last year's. A month
// outside 1 to 12 gives today's year.
qint32 bidYearFor(qint32 folderMonthNumber, const QDate &today);

// "January" to "December" for 1 to 12; the empty text for any other number.
QString monthName(qint32 month);

// Reads a typed date. An empty text gives none quietly; a text that is not a
// date shows "Invalid Date format!" and gives none.
std::optional<velk::Date> dateFromString(const QString &text);

} // namespace PackageNames
