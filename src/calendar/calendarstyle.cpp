/*
 * Holds one constant set of choices per kind of calendar and derives the header height and the
 * default palette from it. of() hands out a reference to one of three constants that are never
 * changed, and the other two methods read the traits they are called on.
 */
#include "calendar/calendarstyle.h"

namespace {

const CalendarTraits kMain{
    .kind = CalendarKind::Main,
    .defaultFontSize = 12,
    .defaultDrawGraphics = false,
    .saturdayIsWeekend = false,
    .redSundayName = true,
    .rowsFollowMonth = false,
    .rowsFromZero = false,
    .picksDates = false,
    .printLayout = false,
};

const CalendarTraits kPrint{
    .kind = CalendarKind::Print,
    .defaultFontSize = 11,
    .defaultDrawGraphics = true,
    .saturdayIsWeekend = false,
    .redSundayName = true,
    .rowsFollowMonth = false,
    .rowsFromZero = false,
    .picksDates = false,
    .printLayout = true,
};

const CalendarTraits kConstraint{
    .kind = CalendarKind::Constraint,
    .defaultFontSize = 12,
    .defaultDrawGraphics = true,
    .saturdayIsWeekend = true,
    .redSundayName = false,
    .rowsFollowMonth = true,
    .rowsFromZero = true,
    .picksDates = true,
    .printLayout = false,
};

} // namespace

const CalendarTraits &CalendarTraits::of(CalendarKind kind)
{
    switch (kind) {
    case CalendarKind::Print:
        return kPrint;
    case CalendarKind::Constraint:
        return kConstraint;
    case CalendarKind::Main:
        break;
    }
    // Main leaves the switch by its break and ends here, as would a value outside the enum.
    return kMain;
}

// With the default sizes, print gives 11 + 3 = 14 and main 12 * 3 = 36.
int CalendarTraits::headerSizeFor(int fontSize) const
{
    // The printed month has a thin band; the screen calendars a tall one.
    return printLayout ? fontSize + 3 : fontSize * 3;
}

CalendarColours CalendarTraits::defaultColours() const
{
    CalendarColours c;
    c.daysNotInMonthColor = QColor(204, 204, 204);
    c.dayNumbersNotInMonthColor = QColor(120, 120, 120);
    c.dayNumberBoxesNotInMonthColor = QColor(186, 186, 186);
    // On paper today is white, the same as a weekday cell.
    c.TodayCellColor = printLayout ? QColor(255, 255, 255) : QColor(222, 206, 214);
    c.WeekendCellColor = QColor(237, 237, 237);
    // Tested by kind, though redSundayName would agree for the three constants above.
    c.WeekendNumberColor = kind == CalendarKind::Constraint ? kBlack : kSundayRed;
    c.WeekendNumberBoxColor = QColor(204, 204, 204);
    c.WeekdayCellColor = QColor(255, 255, 255);
    c.WeekdayNumberColor = kBlack;
    c.WeekdayNumberBoxColor = QColor(222, 222, 222);
    return c;
}
