/*
 * Checks the mapping between pixels and dates in the month grid, and which dates a press may pick.
 * DateClicked goes from a point to a date and records the cell, RefreshDateRect goes from a date
 * to the strip that holds its day number, and DateSelection keeps the picked dates. Both
 * directions use the same GridGeometry and count from the Sunday on or before the first of the
 * month. The calendar kind decides how rows are numbered and which row an edge belongs to.
 */
#include <gtest/gtest.h>

#include "calendar/hittest.h"
#include "support/testsupport.h"

namespace {

// Columns are 51 wide and rows 62 high below a header of 36. The day number box is 16 high.
const GridGeometry kGrid{51, 62, 36, 16};
const QTime kPressTime(10, 20, 30);

struct HitCase
{
    const char *name;
    CalendarKind kind;
    velk::Date shown; // any day of the month on show
    int x;
    int y;
    std::optional<velk::Date> expected;
    int column;
    int row;
};

class PressOnGrid : public ::testing::TestWithParam<HitCase>
{
};

// A column owns its right edge: x 51 is still column 1, 52 is column 2, and 0 falls in column 0,
// the day before the row's Sunday. The main and print grids number rows from 1, the constraint
// grid from 0. At y 98, one row height below the header, the main grid still answers the first row
// and the constraint grid already the second, August 8.
TEST_P(PressOnGrid, AnswersTheCellsDate)
{
    const HitCase c = GetParam();
    // No press in these cases gives -5, so finding it afterwards shows that a miss leaves the
    // recorded cell alone.
    GridCellIndex cell{-5, -5};
    const auto date = DateClicked(c.x, c.y, kGrid, c.shown, c.kind, kPressTime, cell);
    ASSERT_EQ(date.has_value(), c.expected.has_value());
    if (!date) {
        EXPECT_EQ(cell.column, -5); // the last cell stays recorded
        return;
    }
    EXPECT_EQ(date->date(), c.expected->date());
    // The grid only knows days, so the time of the answer is the one passed in.
    EXPECT_EQ(date->time(), kPressTime);
    EXPECT_EQ(cell.column, c.column);
    EXPECT_EQ(cell.row, c.row);
}

using K = CalendarKind;
// August 2010 starts on a Sunday, May 2010 on a Saturday.
INSTANTIATE_TEST_SUITE_P(
    Edges, PressOnGrid,
    ::testing::Values(HitCase{"onHeaderEdge", K::Main, velk::Date(2010, 8, 1), 10, 36, std::nullopt,
                              0, 0},
                      HitCase{"belowHeader", K::Main, velk::Date(2010, 8, 1), 10, 37,
                              velk::Date(2010, 8, 1), 1, 1},
                      HitCase{"belowHeaderPicker", K::Constraint, velk::Date(2010, 8, 1), 10, 37,
                              velk::Date(2010, 8, 1), 1, 0},
                      HitCase{"rightEdgeOfColumn1", K::Main, velk::Date(2010, 8, 1), 51, 40,
                              velk::Date(2010, 8, 1), 1, 1},
                      HitCase{"leftEdgeOfColumn2", K::Main, velk::Date(2010, 8, 1), 52, 40,
                              velk::Date(2010, 8, 2), 2, 1},
                      HitCase{"leftPixelColumn", K::Main, velk::Date(2010, 8, 1), 0, 40,
                              velk::Date(2010, 7, 31), 0, 1},
                      HitCase{"rowEdgeMain", K::Main, velk::Date(2010, 8, 1), 10, 36 + 62,
                              velk::Date(2010, 8, 1), 1, 1},
                      HitCase{"rowEdgePicker", K::Constraint, velk::Date(2010, 8, 1), 10, 36 + 62,
                              velk::Date(2010, 8, 8), 1, 1},
                      HitCase{"saturdayFirstRow1Col1", K::Main, velk::Date(2010, 5, 20), 10, 40,
                              velk::Date(2010, 4, 25), 1, 1},
                      HitCase{"saturdayFirstRow1Col7", K::Print, velk::Date(2010, 5, 20),
                              6 * 51 + 10, 40, velk::Date(2010, 5, 1), 7, 1},
                      HitCase{"decemberTrailingIsNextYear", K::Main, velk::Date(2010, 12, 31), 10,
                              36 + 5 * 62 + 5, velk::Date(2011, 1, 2), 1, 6},
                      HitCase{"januaryLeadingIsYearBefore", K::Constraint, velk::Date(2011, 1, 15),
                              10, 40, velk::Date(2010, 12, 26), 1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Until something has been drawn the cell sizes are 0. The press must then answer no date rather
// than divide by them.
TEST(DateClicked, BeforeTheFirstDrawingAnswersNoDate)
{
    GridCellIndex cell;
    EXPECT_FALSE(DateClicked(100, 200, GridGeometry{0, 0, 36, 0}, velk::Date(2010, 8, 1),
                             CalendarKind::Main, kPressTime, cell));
    EXPECT_FALSE(DateClicked(100, 200, GridGeometry{0, 0, 0, 0}, velk::Date(2010, 8, 1),
                             CalendarKind::Constraint, kPressTime, cell));
}

// January 1 is a Wednesday in the fourth column, so its strip starts at 3 * 51 + 1 = 154 and at 36
// + 3 = 39 from the top. Each week adds 62, which puts February 8 in the sixth row at 39 + 5 * 62
// = 349. The strip is one less than the column and the number box in size. The days just outside
// the 42 cells have no strip.
TEST(RefreshDate, RepaintsTheDayNumberStripOfCellsInTheSixWeekGrid)
{
    // January 2025 starts on a Wednesday; its grid runs from December 29,
    // 2024 to February 8, 2025.
    const velk::Date shown(2025, 1, 1);
    const std::pair<velk::Date, std::optional<QRect>> cases[] = {
        {velk::Date(2025, 1, 1), QRect(154, 39, 50, 15)},
        {velk::Date(2025, 1, 5, 23, 0), QRect(1, 101, 50, 15)},
        {velk::Date(2025, 2, 8), QRect(307, 349, 50, 15)},
        {velk::Date(2024, 12, 29), QRect(1, 39, 50, 15)},
        {velk::Date(2025, 2, 9), std::nullopt},
        {velk::Date(2024, 12, 28), std::nullopt},
    };
    for (const auto &[date, rect] : cases)
        EXPECT_EQ(RefreshDateRect(date, shown, kGrid), rect) << date.sqlDate().toStdString();
}

TEST(DateSelection, ConstraintPressesToggleWithinTheMonthAndThreeDaysAfter)
{
    DateSelection picked;
    // Showing December: January 1 to 3 of the trailing cells can be picked.
    EXPECT_TRUE(picked.toggle(velk::Date(2011, 1, 3), 12));
    EXPECT_FALSE(picked.toggle(velk::Date(2011, 1, 4), 12));
    EXPECT_TRUE(picked.toggle(velk::Date(2010, 12, 24, 9), 12));
    // A November date of the leading cells is not taken...
    EXPECT_FALSE(picked.toggle(velk::Date(2010, 11, 30), 12));
    picked.append(velk::Date(2010, 11, 29));
    // ...but a picked one is dropped, whatever its month.
    EXPECT_TRUE(picked.toggle(velk::Date(2010, 11, 29, 17), 12));
    // The rest keep the order of picking and their own times. The November date is gone although
    // it was picked at midnight and pressed at 17:00, since picks are matched by day alone.
    EXPECT_EQ(picked.dates(),
              (QList<velk::Date>{velk::Date(2011, 1, 3), velk::Date(2010, 12, 24, 9)}));
    EXPECT_TRUE(picked.DateIsSelected(velk::Date(2010, 12, 24, 23, 59)));
    EXPECT_TRUE(picked.toggle(velk::Date(2010, 12, 24), 12));
    EXPECT_FALSE(picked.DateIsSelected(velk::Date(2010, 12, 24)));
}

} // namespace
