/*
 * Checks the layout of a month as a calendar grid with weeks starting on Sunday, in which the
 * first three days of the next month follow the last day. One table of months drives two
 * parameterised tests: the first compares the grid cell by cell with the expected dates, and the
 * second checks that looking up a date leads back to its cell. A separate test covers month
 * numbers outside 1 to 12.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "scoring/monthgrid.h"

using velk::monthGridCell;
using velk::monthGridLayout;

namespace {

struct GridCase
{
    const char *name;
    int year;
    int month;
    int firstCell; // the cell of day 1
    int days;      // days of the month
    QDate nextFirst;
};

// Every month here was checked against a printed calendar.
const GridCase kGridCases[] = {
    {"31 days from a Sunday", 2010, 8, 0, 31, QDate(2010, 9, 1)},
    {"31 days from a Saturday", 2010, 5, 6, 31, QDate(2010, 6, 1)},
    {"30 days from a Friday", 2011, 4, 5, 30, QDate(2011, 5, 1)},
    {"February of a leap year", 2012, 2, 3, 29, QDate(2012, 3, 1)},
    {"February of a common year", 2011, 2, 2, 28, QDate(2011, 3, 1)},
    {"February of a century leap year", 2000, 2, 2, 29, QDate(2000, 3, 1)},
    {"February of a century common year", 2100, 2, 1, 28, QDate(2100, 3, 1)},
    {"December runs into January", 2010, 12, 3, 31, QDate(2011, 1, 1)},
    {"December from a Saturday", 2012, 12, 6, 31, QDate(2013, 1, 1)},
};

class MonthGridLayout : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(MonthGridLayout, ShowsTheMonthThenThreeDaysOfTheNext)
{
    const GridCase &c = GetParam();
    const velk::MonthGrid grid = monthGridLayout(c.year, c.month);
    int shown = 0;
    for (int i = 0; i < velk::kMonthGridCells; ++i) {
        const velk::MonthGridCell &cell = grid[static_cast<size_t>(i)];
        // Turns the cell index into a day number. May 2010 has firstCell 6, so cell 6 is day 1,
        // cell 36 is day 31, and cells 37 to 39 hold days 32 to 34, which are June 1st to 3rd.
        const int day = i - c.firstCell + 1;
        SCOPED_TRACE(i);
        if (day >= 1 && day <= c.days) {
            EXPECT_EQ(cell.date, QDate(c.year, c.month, day));
            EXPECT_FALSE(cell.nextMonth);
        } else if (day > c.days && day <= c.days + 3) {
            EXPECT_EQ(cell.date, c.nextFirst.addDays(day - c.days - 1));
            EXPECT_TRUE(cell.nextMonth);
        } else {
            EXPECT_TRUE(cell.isEmpty());
        }
        if (!cell.isEmpty())
            ++shown;
    }
    EXPECT_EQ(shown, c.days + 3);
    // The latest possible start is cell 6, and 6 + 31 + 3 = 40 cells, so the last used index is
    // 39.
    EXPECT_TRUE(grid[40].isEmpty());
    EXPECT_TRUE(grid[41].isEmpty());
}

TEST_P(MonthGridLayout, FindsTheCellOfEveryShownDate)
{
    const GridCase &c = GetParam();
    const velk::MonthGrid grid = monthGridLayout(c.year, c.month);
    for (int i = 0; i < velk::kMonthGridCells; ++i) {
        const QDate date = grid[static_cast<size_t>(i)].date;
        // Empty cells hold an invalid date and have no lookup to compare.
        if (date.isValid()) {
            EXPECT_EQ(monthGridCell(c.year, c.month, date), i) << date.toString().toStdString();
        }
    }
    // The days just outside the shown range, one before the first and the fourth of the next
    // month, must give -1.
    EXPECT_EQ(monthGridCell(c.year, c.month, QDate(c.year, c.month, 1).addDays(-1)), -1);
    EXPECT_EQ(monthGridCell(c.year, c.month, c.nextFirst.addDays(3)), -1);
}

INSTANTIATE_TEST_SUITE_P(Months, MonthGridLayout, ::testing::ValuesIn(kGridCases),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &ch : name) {
                                 // GoogleTest allows letters, digits and underscores in names, so
                                 // \"31 days from a Sunday\" becomes 31_days_from_a_Sunday. Case
                                 // names must stay distinct after this. The cast matters because
                                 // isalnum is undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

// An invalid month gives a grid of empty cells, and a lookup in it yields -1 even for a valid
// date.
TEST(MonthGridLayout, AMonthOutsideTheYearGivesAnEmptyGrid)
{
    for (const int month : {0, 13}) {
        const velk::MonthGrid grid = monthGridLayout(2010, month);
        for (const auto &cell : grid)
            EXPECT_TRUE(cell.isEmpty());
        EXPECT_EQ(monthGridCell(2010, month, QDate(2010, 1, 1)), -1);
    }
}

} // namespace
