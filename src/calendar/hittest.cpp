/*
 * Maps between points, cells and dates of a month grid, and keeps the picked dates. DateClicked()
 * goes from a point to a date and RefreshDateRect() from a date to its strip; both place the
 * month's first day in the column of its weekday. DateSelection compares calendar days, so the
 * time of a press does not matter to it.
 */
#include "calendar/hittest.h"

namespace {

// Whole cells of a pitch, rounded up (a coordinate of 0 is cell 0).
int cellsUp(int offset, int pitch)
{
    return offset <= 0 ? offset / pitch : (offset + pitch - 1) / pitch;
}

bool sameDay(const velk::Date &a, const velk::Date &b)
{
    return a.date() == b.date();
}

} // namespace

std::optional<velk::Date> DateClicked(int x, int y, const GridGeometry &geometry,
                                      const velk::Date &calendarDate, CalendarKind kind,
                                      QTime timeOfPress, GridCellIndex &cell)
{
    // Besides the header, this keeps a zero pitch out of the divisions below.
    if (y <= geometry.headerSize || !geometry.isLaidOut())
        return std::nullopt;
    const bool fromZero = CalendarTraits::of(kind).rowsFromZero;
    cell.column = cellsUp(x, geometry.cellWidth);
    const int below = y - geometry.headerSize;
    // The two counts part on a cell's last pixel: with a height of 40, below = 40 is already the
    // second week when rounded down, but still the first when rounded up.
    cell.row = fromZero ? below / geometry.cellHeight : cellsUp(below, geometry.cellHeight);
    const velk::Date first(calendarDate.year(), calendarDate.month(), 1);
    const int w = first.dayOfWeek();
    const int weeksBefore = fromZero ? cell.row : cell.row - 1;
    // For a month that starts on a Wednesday (w = 4), column 4 of the first week gives 1. Column 1
    // gives -2, which addDays(-3) turns into the Sunday before.
    const int day = weeksBefore * 7 + cell.column - w + 1;
    return velk::Date(first.addDays(day - 1).date(), timeOfPress);
}

QRect dayNumberBox(const GridGeometry &geometry, const GridCellIndex &cell)
{
    return QRect((cell.column - 1) * geometry.cellWidth + 1,
                 geometry.headerSize + 2 + (cell.row - 1) * geometry.cellHeight,
                 geometry.cellWidth - 1, geometry.dayNumberBoxHeight);
}

std::optional<QRect> RefreshDateRect(const velk::Date &date, const velk::Date &calendarDate,
                                     const GridGeometry &geometry)
{
    const QDate first(calendarDate.year(), calendarDate.month(), 1);
    // The Sunday on or before the first of the month, where the six-week grid begins.
    const QDate g1 = first.addDays(-(velk::Date(first).dayOfWeek() - 1));
    const QDate g42 = g1.addDays(41);
    const QDate d = date.date();
    if (d < g1 || d > g42)
        return std::nullopt;
    const int column = date.dayOfWeek();
    const int position = static_cast<int>(g1.daysTo(d)) + 1;
    // Position runs from 1 to 42: 7 gives 13 / 7 = row 1, and 8 gives 14 / 7 = row 2.
    const int row = (position + 6) / 7;
    return QRect((column - 1) * geometry.cellWidth + 1,
                 (row - 1) * geometry.cellHeight + geometry.headerSize + 3, geometry.cellWidth - 1,
                 geometry.dayNumberBoxHeight - 1);
}

bool DateSelection::DateIsSelected(const velk::Date &date) const
{
    for (const velk::Date &held : m_dates) {
        if (sameDay(held, date))
            return true;
    }
    return false;
}

qsizetype DateSelection::clear()
{
    const qsizetype n = m_dates.size();
    m_dates.clear();
    return n;
}

bool DateSelection::toggle(const velk::Date &date, int shownMonth)
{
    // append() does not check for duplicates, so every entry of that day goes at once. Removal
    // comes before the month check, so a held date can be dropped whatever month is shown.
    const qsizetype removed =
        m_dates.removeIf([&](const velk::Date &held) { return sameDay(held, date); });
    if (removed > 0)
        return true;
    if (!constraintAcceptsDate(date, shownMonth))
        return false;
    m_dates.append(date);
    return true;
}

bool constraintAcceptsDate(const velk::Date &date, int shownMonth)
{
    if (date.month() == shownMonth)
        return true;
    // December wraps to January.
    const int next = shownMonth == 12 ? 1 : shownMonth + 1;
    return date.month() == next && date.day() < 4;
}
