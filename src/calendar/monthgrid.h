#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QLine>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include "calendar/calendarstyle.h"
#include "calendar/textmeasure.h"
#include "text/date.h"

// The month on show: its first and last days and the last day of the
// month before, each at the time of day of the date they were taken from.
struct MonthBounds
{
    velk::Date firstOfMonth;
    velk::Date lastOfMonth;
    velk::Date lastOfPreviousMonth;

    static MonthBounds of(const velk::Date &dayOfMonth);
};

// Everything a drawing of the month grid depends on.
struct MonthGridInput
{
    CalendarKind kind = CalendarKind::Main;
    velk::Date calendarDate; // any day of the month to show
    QSize size;              // the control's size in pixels
    int headerSize = 0;
    int fontSize = 12;
    int dayNameStyle = 0; // 0 by width, 1 short names, 2 initials
    bool drawGraphics = false;
    CalendarColours colours;
    velk::Date today;
    QList<velk::Date> vacationDates;
    // Whether a date is among the picked dates (the constraint calendar).
    std::function<bool(const velk::Date &)> isSelected;
};

struct DayName
{
    QString text;
    int x = 0;
    int baseline = 0;
    QColor colour;
};

// One day cell: where it is, its colours and what is drawn in it.
struct GridCell
{
    velk::Date date;
    int row = 0;    // 0 = top week
    int column = 0; // 0 = Sunday
    bool inShownMonth = false;
    // The background, filled only while the calendar draws graphics.
    std::optional<QColor> background;
    QRect backgroundRect;
    // A vacation day or a picked date is filled with the highlight colour.
    bool highlighted = false;
    QRect highlightRect;
    QString number;
    QColor numberColour;
    int numberX = 0;
    int numberBaseline = 0;
    // The top-left corner of the entries' text area.
    int eventsX = 0;
    int eventsY = 0;
};

// The laid-out month: the geometry that hit-testing reads afterwards, the
// day names, the cells in drawing order and the grid lines.
struct MonthGrid
{
    MonthBounds bounds;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int dayNumberBoxHeight = 0;
    QList<DayName> dayNames;
    QList<GridCell> cells;
    QList<QLine> lines; // drawn only while the calendar draws graphics
    std::optional<QRect> outline;
};

// Lays out one month grid. font measures the day names and numbers in the
// calendar's own font and size.
MonthGrid layOutMonth(const MonthGridInput &input, const TextMeasure &font);

// The number of week rows a calendar of the kind gives the month.
int weekRows(CalendarKind kind, const MonthBounds &bounds);
