#pragma once

#include <QColor>
#include <QString>

// The three month calendars: the main window's month of the selected line,
// the printed month, and the sort preferences' picker of constraint dates.
// They share one drawing and differ in the handful of choices below.
enum class CalendarKind : quint8 {
    Main,
    Print,
    Constraint,
};

// The colours a calendar draws with; set when the control opens.
struct CalendarColours
{
    QColor daysNotInMonthColor;
    QColor dayNumbersNotInMonthColor;
    QColor dayNumberBoxesNotInMonthColor; // kept; no drawing uses it
    QColor TodayCellColor;
    QColor WeekendCellColor;
    QColor WeekendNumberColor;
    QColor WeekendNumberBoxColor; // kept; no drawing uses it
    QColor WeekdayCellColor;
    QColor WeekdayNumberColor;
    QColor WeekdayNumberBoxColor; // kept; no drawing uses it
};

// What sets one kind of calendar apart.
struct CalendarTraits
{
    CalendarKind kind;
    int defaultFontSize;
    bool defaultDrawGraphics;
    // Saturday counts as a weekend day (Sunday always does).
    bool saturdayIsWeekend;
    // Sunday's day name is drawn red.
    bool redSundayName;
    // Week rows: six, or the weeks the month touches plus one.
    bool rowsFollowMonth;
    // Rows of a press are counted from 0 (rounded down) instead of from 1.
    bool rowsFromZero;
    // The picked dates are highlighted and a press toggles a date.
    bool picksDates;
    // Entries and day numbers are laid out as on paper.
    bool printLayout;

    static const CalendarTraits &of(CalendarKind kind);
    // The header band's height for a font size.
    int headerSizeFor(int fontSize) const;
    CalendarColours defaultColours() const;
};

// Day-name texts, Sunday first.
inline constexpr const char *kFullDayNames =
    "Sunday-Monday-Tuesday-Wednesday-Thursday-Friday-Saturday";
inline constexpr const char *kShortDayNames = "Sun-Mon-Tue-Wed-Thu-Fri-Sat";

// Colours the drawing uses beyond the palette.
inline const QColor kBlack(0, 0, 0);
inline const QColor kSundayRed(190, 0, 0);
inline const QColor kGridLineColour(68, 68, 68);
inline const QColor kOtherMonthEventGrey(120, 120, 120);
inline const QColor kOtherMonthEventRed(255, 0, 0);
inline const QColor kHotelRed(160, 0, 0);
