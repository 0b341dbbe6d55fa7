#pragma once

#include <QString>

// Bid-month names of a package id (seat, round, domicile, month character,
// ".737"), kept with the sort preferences window.
namespace sortprefs {

// "Jan" to "Dec" for 1 to 12; the empty text for any other number.
QString monthName(qint32 month);

// A package folder's name as domicile, seat word, month word and year
// separated by single blanks ("ABC Capt Jan 2010"). The year is the bid
// year as it stands, or the bid year less one for a December package.
QString convertFolderName(const QString &folderName, const QString &bidYear);

// The month code ("1" to "9", "A", "B", "C") of the month before a package
// id's month; empty when the id names no month.
QString previousMonthCode(const QString &packageId);

} // namespace sortprefs
