#pragma once

#include <optional>

#include <QColor>
#include <QList>
#include <QStringList>

#include "text/date.h"

class Trips;

// The rows of the list-box pairing window: one row per leg, a summary row
// closing each duty day followed by an empty row, a summary of the last day
// and a totals row. Cells are placed by their column's heading.
namespace listboxrows {

constexpr int kColumnCount = 14;

// "Date", "DH", "Flt#", ... "Cred" and the empty heading of the hidden
// fourteenth column. "Blk" and " Blk" are two columns.
const QStringList &headings();
// Column widths in pixels; the last column is never shown.
const QList<int> &columnWidths();

// "Jan" to "Dec"; empty for any other number.
QString monthName(int month);

// The pairing's rows, each of kColumnCount cells. Legs are dated from start
// (day of the month and month name, "5Mar") when there is one; each duty
// day after the first is the next calendar day. A per-day value the
// pairing cannot answer raises velk::OutOfBounds.
QList<QStringList> rows(const Trips &trip, const std::optional<velk::Date> &start);

// The colour of a cell's text: blue in a row that holds "Rpt" or "TAFB",
// dark red for a "DH" cell, the one found last along the row winning;
// none for the list's normal colour. Texts compare without regard to case.
std::optional<QColor> cellColour(const QStringList &row, int column);

} // namespace listboxrows
