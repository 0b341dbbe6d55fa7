/*
 * Checks how layOutMonth turns a month, a control size and a calendar kind into cells, day names,
 * colours and an outline, without painting anything. The tests build a MonthGridInput with
 * inputFor, change the one or two fields they are about, and lay it out with the fixedPitch text
 * measure. Because that measure gives a character the same width on any machine, the expected
 * positions can be exact pixel numbers. Results are then read by index, or by day through cellOf.
 * The tests share no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "calendar/monthgrid.h"
#include "calendartestsupport.h"
#include "support/testsupport.h"

namespace {

MonthGridInput inputFor(CalendarKind kind, const velk::Date &date, QSize size = {370, 419})
{
    // The order matters here: the header height is worked out from the font size already stored in
    // the input. A test that changes fontSize afterwards must also set headerSize again, or the
    // two no longer belong together.
    MonthGridInput in;
    in.kind = kind;
    in.calendarDate = date;
    in.size = size;
    in.fontSize = CalendarTraits::of(kind).defaultFontSize;
    in.headerSize = CalendarTraits::of(kind).headerSizeFor(in.fontSize);
    in.drawGraphics = CalendarTraits::of(kind).defaultDrawGraphics;
    in.colours = CalendarTraits::of(kind).defaultColours();
    // A fixed day far from the months laid out here keeps the real clock out of the results. Tests
    // about the current day set their own value.
    in.today = velk::Date(1999, 1, 1);
    return in;
}

// Finds the cell by calendar day and ignores the time of day, so a date at midnight matches cells
// that carry a time. A missing day records a failure but does not stop the test, and the first
// cell is returned so that the caller still has something to read; the grid must therefore not be
// empty. The reference points into the grid, so keep the grid in a variable rather than passing a
// temporary.
const GridCell &cellOf(const MonthGrid &grid, const velk::Date &date)
{
    for (const GridCell &cell : grid.cells) {
        if (cell.date.date() == date.date())
            return cell;
    }
    ADD_FAILURE() << "no cell for " << date.sqlDate().toStdString();
    return grid.cells.front();
}

// One month with the column its first day falls in and the number of rows the picker gives it.
// January 2010 starts on a Friday, so 5 + 31 = 36 cells touch six weeks, and the picker has seven
// rows.
struct MonthCase
{
    int year;
    int month;
    int firstColumn;    // 0 = Sunday
    int constraintRows; // the weeks the month touches, plus one
};

class MonthStartingOnEachWeekday : public ::testing::TestWithParam<MonthCase>
{
};

TEST_P(MonthStartingOnEachWeekday, GridStartsOnTheSundayBeforeAndPlacesEveryDay)
{
    const MonthCase c = GetParam();
    const velk::Date first(c.year, c.month, 1);
    const int length = first.date().daysInMonth();
    for (const CalendarKind kind : {CalendarKind::Main, CalendarKind::Print}) {
        // The layout is given the 17th, not the 1st, which shows that the start of the month is
        // derived from whatever day is passed in.
        const MonthGrid grid = layOutMonth(inputFor(kind, first.addDays(16)), fixedPitch());
        ASSERT_EQ(grid.cells.size(), 42);
        // May 2010 starts in column 6, so its grid begins six days earlier, on April 25. The next
        // check shows that dayOfWeek counts Sunday as 1, while the columns count it as 0.
        EXPECT_EQ(grid.cells.front().date, first.addDays(-c.firstColumn));
        EXPECT_EQ(grid.cells.front().date.dayOfWeek(), 1);
        qsizetype inMonth = 0;
        for (qsizetype i = 0; i < grid.cells.size(); ++i) {
            const GridCell &cell = grid.cells[i];
            EXPECT_EQ(cell.row, i / 7);
            EXPECT_EQ(cell.column, i % 7);
            EXPECT_EQ(cell.date, grid.cells.front().date.addDays(i));
            inMonth += cell.inShownMonth;
        }
        // Together with the consecutive dates checked above, this count shows that no day of the
        // month is lost. Six rows are enough for the longest case: 6 leading cells + 31 days = 37
        // of 42.
        EXPECT_EQ(inMonth, length);
        const GridCell &firstCell = cellOf(grid, first);
        EXPECT_EQ(firstCell.row, 0);
        EXPECT_EQ(firstCell.column, c.firstColumn);
        EXPECT_EQ(cellOf(grid, first.addDays(length - 1)).date.day(), length);
    }
    const MonthGrid picker = layOutMonth(inputFor(CalendarKind::Constraint, first), fixedPitch());
    // Unlike the other two kinds, which keep six rows for any month, the picker's row count
    // follows the month.
    EXPECT_EQ(picker.rows, c.constraintRows);
    EXPECT_EQ(picker.cells.size(), c.constraintRows * 7);
}

// The first seven cases cover the seven possible starting columns. The last two are Februaries
// that start on a Sunday: 29 days touch a fifth week, while 28 days fill exactly four, which gives
// the picker its smallest grid of five rows.
INSTANTIATE_TEST_SUITE_P(Weekdays, MonthStartingOnEachWeekday,
                         ::testing::Values(MonthCase{2010, 8, 0, 6}, MonthCase{2010, 2, 1, 6},
                                           MonthCase{2010, 6, 2, 6}, MonthCase{2010, 9, 3, 6},
                                           MonthCase{2010, 4, 4, 6}, MonthCase{2010, 1, 5, 7},
                                           MonthCase{2010, 5, 6, 7}, MonthCase{2004, 2, 0, 6},
                                           MonthCase{2015, 2, 0, 5}));

TEST(MonthGrid, FebruaryOfALeapYearAndOfAnotherYear)
{
    const MonthGrid leap =
        layOutMonth(inputFor(CalendarKind::Main, velk::Date(2004, 2, 10)), fixedPitch());
    EXPECT_EQ(leap.bounds.lastOfMonth, velk::Date(2004, 2, 29));
    EXPECT_TRUE(cellOf(leap, velk::Date(2004, 2, 29)).inShownMonth);
    // February 2004 starts on a Sunday, so the 29th has index 28, which is row 4, column 0.
    EXPECT_EQ(cellOf(leap, velk::Date(2004, 2, 29)).row, 4);

    const MonthGrid plain =
        layOutMonth(inputFor(CalendarKind::Main, velk::Date(2015, 2, 10)), fixedPitch());
    EXPECT_EQ(plain.bounds.lastOfMonth, velk::Date(2015, 2, 28));
    // Rows 4 and 5 show the first fourteen days of March, out of the month.
    for (int i = 28; i < 42; ++i) {
        // Index 28 is the first cell after the 28 days of February, so it maps to March 1, and
        // index 41 maps to March 14.
        EXPECT_EQ(plain.cells[i].date, velk::Date(2015, 3, i - 27));
        EXPECT_FALSE(plain.cells[i].inShownMonth);
        EXPECT_EQ(plain.cells[i].numberColour, QColor(120, 120, 120));
    }
}

TEST(MonthGrid, DecemberAndJanuaryBoundsCrossTheYear)
{
    const MonthGrid december =
        layOutMonth(inputFor(CalendarKind::Main, velk::Date(2010, 12, 17, 9, 30)), fixedPitch());
    // The time of day of the input is carried into the bounds and the cells, so comparisons with
    // whole dates must include 9:30.
    EXPECT_EQ(december.bounds.firstOfMonth, velk::Date(2010, 12, 1, 9, 30));
    EXPECT_EQ(december.bounds.lastOfMonth, velk::Date(2010, 12, 31, 9, 30));
    EXPECT_EQ(december.bounds.lastOfPreviousMonth, velk::Date(2010, 11, 30, 9, 30));
    // December 1, 2010 is a Wednesday, so the grid starts on November 28, and 41 days later is
    // January 8.
    EXPECT_EQ(december.cells.back().date, velk::Date(2011, 1, 8, 9, 30));
    EXPECT_FALSE(december.cells.back().inShownMonth);

    const MonthBounds january = MonthBounds::of(velk::Date(2011, 1, 1));
    EXPECT_EQ(january.lastOfPreviousMonth, velk::Date(2010, 12, 31));
}

// A control size for one kind, with the cell size and frame expected from it.
struct GeometryCase
{
    CalendarKind kind;
    QSize size;
    int cellWidth;
    int cellHeight;
    QRect outline;
};

class GridGeometryOfSize : public ::testing::TestWithParam<GeometryCase>
{
};

TEST_P(GridGeometryOfSize, CellsAndOutline)
{
    const GeometryCase c = GetParam();
    const MonthGrid grid =
        layOutMonth(inputFor(c.kind, velk::Date(2010, 3, 1), c.size), fixedPitch());
    EXPECT_EQ(grid.cellWidth, c.cellWidth);
    EXPECT_EQ(grid.cellHeight, c.cellHeight);
    ASSERT_TRUE(grid.outline.has_value());
    // The outline starts one pixel below the header and spans seven columns plus one pixel by six
    // rows. For the printed page that is 7 * 79 + 1 = 554 wide and 6 * 111 = 666 high.
    EXPECT_EQ(*grid.outline, c.outline);
    EXPECT_EQ(grid.dayNumberBoxHeight, CalendarTraits::of(c.kind).defaultFontSize + 4);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GridGeometryOfSize,
    ::testing::Values(GeometryCase{CalendarKind::Print, {560, 689}, 79, 111, {0, 15, 554, 666}},
                      GeometryCase{
                          CalendarKind::Constraint, {370, 419}, 51, 62, {0, 37, 358, 372}}));

TEST(MonthGrid, MainCalendarDrawsNoBackgroundsOrLines)
{
    MonthGridInput in = inputFor(CalendarKind::Main, velk::Date(2010, 3, 1));
    // The current day is placed inside the month on purpose: if this kind gave cells a background,
    // that day would have one too.
    in.today = velk::Date(2010, 3, 9);
    const MonthGrid grid = layOutMonth(in, fixedPitch());
    EXPECT_EQ(grid.cellWidth, 51);
    EXPECT_EQ(grid.cellHeight, 62);
    EXPECT_TRUE(grid.lines.isEmpty());
    EXPECT_FALSE(grid.outline.has_value());
    for (const GridCell &cell : grid.cells)
        EXPECT_FALSE(cell.background.has_value());
}

// A control width and a style with the names they lead to. Style 0 picks the longest form that
// fits, while styles 1 and 2 force the short names and the initials even where the full names have
// room.
struct NameCase
{
    int width;
    int style;
    QStringList expected;
};

class DayNameForm : public ::testing::TestWithParam<NameCase>
{
};

// One form serves the whole row. At width 378 "Sunday" would fit its column with 36 pixels, but
// "Wednesday" needs 54 and does not, so all seven are shortened. At 119 a column has at most 17
// pixels, less than the 18 of "Wed", which leaves the initials.
TEST_P(DayNameForm, ChosenOnceForAllSeven)
{
    MonthGridInput in =
        inputFor(CalendarKind::Main, velk::Date(2010, 3, 1), {GetParam().width, 419});
    in.dayNameStyle = GetParam().style;
    QStringList names;
    for (const DayName &name : layOutMonth(in, fixedPitch()).dayNames)
        names.append(name.text);
    EXPECT_EQ(names, GetParam().expected);
}

const QStringList kFull{"Sunday",   "Monday", "Tuesday", "Wednesday",
                        "Thursday", "Friday", "Saturday"};
const QStringList kShort{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const QStringList kInitials{"S", "M", "T", "W", "T", "F", "S"};

// Six pixels a character: "Wednesday" is 54 wide, "Wed" 18.
INSTANTIATE_TEST_SUITE_P(Widths, DayNameForm,
                         ::testing::Values(NameCase{427, 0, kFull}, NameCase{378, 0, kShort},
                                           NameCase{287, 0, kShort}, NameCase{119, 0, kInitials},
                                           NameCase{427, 1, kShort}, NameCase{427, 2, kInitials}));

TEST(MonthGrid, DayNamesPlacementAndSundayColourPerKind)
{
    for (const CalendarKind kind :
         {CalendarKind::Main, CalendarKind::Print, CalendarKind::Constraint}) {
        const MonthGridInput in = inputFor(kind, velk::Date(2010, 3, 1));
        const MonthGrid grid = layOutMonth(in, fixedPitch());
        const bool print = kind == CalendarKind::Print;
        // "Wednesday" does not fit a cell of 51; "Mon" is 18 wide, centred.
        EXPECT_EQ(grid.dayNames[1].text, "Mon");
        // The free space is (51 - 18) / 2 = 16 after rounding down. The screen kinds place the
        // name one pixel further left than the printed page does.
        EXPECT_EQ(grid.dayNames[1].x, print ? 51 + 16 : 51 - 1 + 16);
        EXPECT_EQ(grid.dayNames[1].baseline, in.headerSize - (print ? 3 : 1));
        EXPECT_EQ(grid.dayNames[0].colour,
                  kind == CalendarKind::Constraint ? QColor(0, 0, 0) : QColor(190, 0, 0));
        EXPECT_EQ(grid.dayNames[6].colour, QColor(0, 0, 0));
    }
}

TEST(MonthGrid, WeekendTodayAndOtherMonthColoursPerKind)
{
    // March 2010: the 6th is a Saturday, the 7th a Sunday, February 28 a
    // Sunday of the month before.
    const velk::Date saturday(2010, 3, 6), sunday(2010, 3, 7), before(2010, 2, 28);
    const velk::Date today(2010, 3, 10);
    for (const CalendarKind kind :
         {CalendarKind::Main, CalendarKind::Print, CalendarKind::Constraint}) {
        MonthGridInput in = inputFor(kind, velk::Date(2010, 3, 1));
        in.today = today;
        const CalendarColours c = in.colours;
        const MonthGrid grid = layOutMonth(in, fixedPitch());
        // Only the picker colours Saturday as a weekend day; the other two kinds treat it as a
        // weekday.
        const bool saturdayWeekend = kind == CalendarKind::Constraint;
        EXPECT_EQ(cellOf(grid, saturday).numberColour,
                  saturdayWeekend ? c.WeekendNumberColor : c.WeekdayNumberColor);
        EXPECT_EQ(cellOf(grid, sunday).numberColour, c.WeekendNumberColor);
        // February 28 is also a Sunday, so this shows that lying outside the month takes
        // precedence over the weekend colour.
        EXPECT_EQ(cellOf(grid, before).numberColour, c.dayNumbersNotInMonthColor);
        if (in.drawGraphics) {
            EXPECT_EQ(cellOf(grid, saturday).background,
                      saturdayWeekend ? c.WeekendCellColor : c.WeekdayCellColor);
            EXPECT_EQ(cellOf(grid, before).background, c.daysNotInMonthColor);
            EXPECT_EQ(cellOf(grid, today).background, c.TodayCellColor);
        } else {
            EXPECT_FALSE(cellOf(grid, today).background.has_value());
        }
    }
}

TEST(MonthGrid, VacationAndPickedDatesAreHighlighted)
{
    const QList<velk::Date> picked{velk::Date(2010, 3, 12, 8)};
    for (const CalendarKind kind : {CalendarKind::Main, CalendarKind::Constraint}) {
        MonthGridInput in = inputFor(kind, velk::Date(2010, 3, 1));
        // The vacation day carries a time of 14:00 while the cells are at midnight, so a match
        // depends on the calendar day alone.
        in.vacationDates = {velk::Date(2010, 3, 20, 14), velk::Date(2010, 4, 2)};
        in.isSelected = [&](const velk::Date &d) { return d.date() == picked[0].date(); };
        const MonthGrid grid = layOutMonth(in, fixedPitch());
        EXPECT_TRUE(cellOf(grid, velk::Date(2010, 3, 20)).highlighted);
        // A vacation day in the trailing cells of April is marked as well.
        EXPECT_TRUE(cellOf(grid, velk::Date(2010, 4, 2)).highlighted);
        EXPECT_FALSE(cellOf(grid, velk::Date(2010, 3, 21)).highlighted);
        // The selection callback is supplied to both kinds, but only the picker highlights what it
        // reports.
        EXPECT_EQ(cellOf(grid, velk::Date(2010, 3, 12)).highlighted,
                  kind == CalendarKind::Constraint);
        const GridCell &cell = cellOf(grid, velk::Date(2010, 3, 20));
        // March 20 has index 20, hence column 6 and row 2, which puts the rectangle at x 307 and y
        // 162. Both kinds tested have a header of 36, so one expectation serves them.
        EXPECT_EQ(cell.highlightRect, QRect(6 * 51 + 1, 2 * 62 + 36 + 2, 51, 62));
    }
}

TEST(MonthGrid, DayNumberAndEntriesPlacementPerKind)
{
    // Monday, March 15, 2010: column 1, row 2.
    const velk::Date monday(2010, 3, 15);
    const MonthGrid screen =
        layOutMonth(inputFor(CalendarKind::Main, velk::Date(2010, 3, 1)), fixedPitch());
    const GridCell &s = cellOf(screen, monday);
    // The number "15" is 12 pixels wide, so half of it is taken from the middle of the cell; 70.5
    // is cut to 70.
    EXPECT_EQ(s.numberX, 70); // 51 + 25.5 - 6, centred
    EXPECT_EQ(s.numberBaseline, 36 + 16 + 2 * 62 - 2);
    EXPECT_EQ(s.eventsX, 51 + 8);
    EXPECT_EQ(s.eventsY, 36 + 2 * 62 + 2);

    const MonthGrid paper = layOutMonth(
        inputFor(CalendarKind::Print, velk::Date(2010, 3, 1), {560, 689}), fixedPitch());
    const GridCell &p = cellOf(paper, monday);
    // The right edge of column 1 is 2 * 79 = 158; less the 12 pixels of text and a gap of 3, the
    // number starts at 143.
    EXPECT_EQ(p.numberX, 2 * 79 - 12 - 3); // right-aligned
    EXPECT_EQ(p.eventsX, 79 + 1);
}

} // namespace
