#pragma once

#include <QString>
#include <QStringList>

// The hotel texts of the month's hotel file: the hotel's description, which
// may be followed by a transport part that begins with the word "trans".
// Every window and printout that shows a hotel splits it here.
namespace hoteltext {

// Shown wherever a layover's hotel is not in the hotel list.
inline constexpr char kNoHotelData[] = "No Hotel Data Available";
// A printed hotel line holds this many characters before it is split.
inline constexpr qsizetype kPrintedLineLength = 73;

// A hotel text split for the pairing grid.
struct GridLines
{
    // The description: trimmed when a transport part follows it, else the
    // whole text untouched.
    QString hotel;
    // The transport text (between the first "trans " and the next, trimmed);
    // present only when the text has a "trans" after its first character.
    QString transport;
    bool hasTransport = false;
};

// The grid's split: a text whose first "trans" stands after its first
// character shows its description and its transport text on two rows; any
// other text (none, or "trans" at the very start) shows whole on one.
GridLines gridLines(const QString &text);

// The hotel part alone, as the day's event description and the calendar
// show it: the trimmed text before a "trans" after the first character, or
// the whole text.
QString hotelPart(const QString &text);

// The printout's lines: a text of at most 73 characters is one line; a longer
// one is split at its first "trans" into the text before it and the rest from
// "trans" on. A long text without "trans" after its first character stays
// one line.
QStringList printedLines(const QString &text);

// Field n (counted from 1) of a hotel entry split at ","; empty when the
// entry has no such field. Fields are used as stored, blanks and all.
QString findHotelIndex(const QString &entry, qsizetype n);

} // namespace hoteltext
