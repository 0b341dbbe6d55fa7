#pragma once

#include <array>

#include <QDate>

namespace velk {

// The six-week month grid of the points calendar and of the points by date.
//
// A month is laid out in six rows of seven days, Sunday first. Cell index =
// 7 x row + column (rows 0 to 5 from the top, column 0 Sunday), so the grid
// has cells 0 to 41. Day 1 of the month lies in row 0, in the column of its
// day of the week; the month's days follow it, then days 1 to 3 of the
// following month (January of the next year after December). Every other
// cell is empty: before day 1, and after the third day of the next month
// (cells 40 and 41 are always empty). February has 29 days in a leap year of
// the calendar (QDate), so 1900 and 2100 have 28 and 2000 has 29.
//
// The layout is a pure function of the year and the month; the points by
// date and the sort preferences' day grid both lay the month out with it.
inline constexpr int kMonthGridCells = 42;
// Days of the following month shown after the month's last day.
inline constexpr int kMonthGridNextMonthDays = 3;

struct MonthGridCell
{
    QDate date;             // the day the cell shows; invalid for an empty cell
    bool nextMonth = false; // one of the following month's first days

    bool isEmpty() const { return !date.isValid(); }
};

using MonthGrid = std::array<MonthGridCell, kMonthGridCells>;

// The grid of a month (1 to 12) of a year. A month outside 1 to 12 gives an
// empty grid.
MonthGrid monthGridLayout(int year, int month);

// The cell that shows a date in the grid of a month, or -1 when none does.
int monthGridCell(int year, int month, QDate date);

} // namespace velk
