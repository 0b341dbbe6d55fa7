/*
 * Lays a month out in a fixed grid of cells and finds the cell of a given date. Both directions
 * start from the same column for day 1, so the cell found for a date is the one the layout fills
 * with it; a change to one must be matched in the other.
 */
#include "scoring/monthgrid.h"

namespace velk {

namespace {

// Column of day 1: QDate numbers Monday 1 to Sunday 7; the grid starts on Sunday.
int firstColumn(QDate first)
{
    return first.dayOfWeek() % 7;
}

} // namespace

MonthGrid monthGridLayout(int year, int month)
{
    MonthGrid grid{};
    const QDate first(year, month, 1);
    if (!first.isValid())
        return grid;
    const int column = firstColumn(first);
    const int days = first.daysInMonth();
    const QDate next = first.addMonths(1);
    for (int i = 0; i < kMonthGridCells; ++i) {
        const int day = i - column + 1;
        if (day >= 1 && day <= days)
            grid[static_cast<size_t>(i)] = {QDate(year, month, day), false};
        else if (day > days && day <= days + kMonthGridNextMonthDays)
            grid[static_cast<size_t>(i)] = {QDate(next.year(), next.month(), day - days), true};
    }
    return grid;
}

int monthGridCell(int year, int month, QDate date)
{
    const QDate first(year, month, 1);
    if (!first.isValid() || !date.isValid())
        return -1;
    const qint64 offset = first.daysTo(date);
    if (offset < 0 || offset >= first.daysInMonth() + kMonthGridNextMonthDays)
        return -1;
    // In a 31-day month that starts on a Saturday, day 1 has column 6, and the last date shown has
    // offset 33 and lands in cell 39.
    return static_cast<int>(offset) + firstColumn(first);
}

} // namespace velk
