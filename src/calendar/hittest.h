#pragma once

#include <optional>

#include <QList>
#include <QRect>
#include <QTime>

#include "calendar/calendarstyle.h"
#include "text/date.h"

// The grid's pitch as the last drawing left it; all 0 before the first one.
struct GridGeometry
{
    int cellWidth = 0;
    int cellHeight = 0;
    int headerSize = 0;
    int dayNumberBoxHeight = 0;

    bool isLaidOut() const { return cellWidth > 0 && cellHeight > 0; }
};

// The cell under a press: column 1 (Sunday) to 7, and the row as the kind
// counts it (from 1, or from 0 on the constraint calendar).
struct GridCellIndex
{
    int column = 0;
    int row = 0;
};

// The date shown in the cell under the point (x, y), at the time of day
// given, counted from the first of calendarDate's month in its year. None
// for a point in or above the header band, and before the grid has been laid
// out (nothing has been drawn yet). The cell is written to cell only when a
// date is answered.
std::optional<velk::Date> DateClicked(int x, int y, const GridGeometry &geometry,
                                      const velk::Date &calendarDate, CalendarKind kind,
                                      QTime timeOfPress, GridCellIndex &cell);

// The day-number box of a cell of the screen and printed calendars (rows
// counted from 1), the part a change of the selection repaints.
QRect dayNumberBox(const GridGeometry &geometry, const GridCellIndex &cell);

// The day-number strip of a date's cell in the six-week grid of the month of
// calendarDate; none for a date outside that grid.
std::optional<QRect> RefreshDateRect(const velk::Date &date, const velk::Date &calendarDate,
                                     const GridGeometry &geometry);

// The picked dates of a calendar, in the order they were added.
class DateSelection final
{
public:
    // Whether a date with the same year, month and day is held.
    bool DateIsSelected(const velk::Date &date) const;
    void append(const velk::Date &date) { m_dates.append(date); }
    // Drops every date; answers how many there were.
    qsizetype clear();
    // A press on the constraint calendar showing the month of shownMonth:
    // a held date is dropped, else a date of the shown month or one of the
    // first three days of the next is added. Answers whether it changed.
    bool toggle(const velk::Date &date, int shownMonth);

    const QList<velk::Date> &dates() const { return m_dates; }
    qsizetype count() const { return m_dates.size(); }

private:
    QList<velk::Date> m_dates;
};

// Whether the constraint calendar showing a month (1 to 12) takes a date:
// one of that month, or day 1 to 3 of the month after it. Years play no part.
bool constraintAcceptsDate(const velk::Date &date, int shownMonth);
