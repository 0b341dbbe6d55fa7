// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "settings/prefsmodule.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

namespace {

// A month laid into the grid: the cells of its first and last day, and the
// month of the three days shown after it.
struct MonthCase
{
    const char *what;
    int year;
    int month;
    // Cells count from 0 and a week starts on Sunday, so the first cell is the weekday of the
    // first: 6 for a Saturday. The last cell is the first plus the days less one, as 6 + 31 - 1 =
    // 36.
    int firstCell;
    int lastCell;
    int nextYear;
    int nextMonth;
};

bool isRed(const QLabel *label)
{
    // Reads the label's palette, so the colour can be checked without painting the window.
    return label->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
}

} // namespace

TEST_F(SortPrefsTest, TheDayGridLaysOutTheBidMonth)
{
    const MonthCase cases[] = {
        {"31 days from a Saturday", 2026, 8, 6, 36, 2026, 9},
        {"December runs into January of the next year", 2026, 12, 2, 32, 2027, 1},
        {"a leap February from a Saturday", 2020, 2, 6, 34, 2020, 3},
        {"a leap February", 2028, 2, 2, 30, 2028, 3},
        {"a February of a century year that is no leap year", 2100, 2, 1, 28, 2100, 3},
    };
    // All months are laid into the same window in turn, so cells must also be hidden again. August
    // fills cells 6 to 39 with its three extra days, December just 2 to 35.
    for (const MonthCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Points typed earlier stay where they are.
        window->dayPointsEF(0)->setText(QStringLiteral("7"));
        // Must be set before the call below, which takes the month from this shared value.
        prefsModule::myFirstOfMonth = velk::Date(c.year, c.month, 1);
        window->updatePointsCalendar();
        ASSERT_TRUE(prefsModule::myPointsDaysOfMonthDays.has_value());
        const auto &days = *prefsModule::myPointsDaysOfMonthDays;

        for (int i = 0; i < sortPrefs::kDayCells; ++i) {
            SCOPED_TRACE(i);
            QLabel *label = window->dayNumST(i);
            QLineEdit *field = window->dayPointsEF(i);
            const bool inMonth = i >= c.firstCell && i <= c.lastCell;
            const bool after = i > c.lastCell && i <= c.lastCell + 3;
            // isHidden() asks whether the widget itself was hidden, so the answer does not depend
            // on the window being on screen.
            EXPECT_EQ(label->isHidden(), !(inMonth || after));
            EXPECT_EQ(field->isHidden(), !(inMonth || after));
            if (!inMonth && !after) {
                EXPECT_FALSE(days.contains(i));
                continue;
            }
            // For August 2026, cell 6 gives the 1st and cell 36 the 31st; cell 37 gives 37 - 36 =
            // 1, the first of September.
            const QDate expected = inMonth ? QDate(c.year, c.month, i - c.firstCell + 1)
                                           : QDate(c.nextYear, c.nextMonth, i - c.lastCell);
            EXPECT_EQ(label->text(), QString::number(expected.day()));
            EXPECT_EQ(isRed(label), after);
            EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
            EXPECT_TRUE(field->alignment() & Qt::AlignRight);
            ASSERT_TRUE(days.contains(i));
            EXPECT_EQ(days.value(i).date(), expected);
        }
        // Cell 0 lies before the first day in all five months, so its field is hidden, yet its
        // text must survive.
        EXPECT_EQ(window->dayPointsEF(0)->text(), QStringLiteral("7"));
    }
}

TEST_F(SortPrefsTest, TheDayGridWaitsForABidMonth)
{
    // Before the main window has shown a month there is nothing to lay out.
    prefsModule::myFirstOfMonth.reset();
    // Emptied first, so that a value found afterwards could only come from the call under test.
    prefsModule::myPointsDaysOfMonthDays.reset();
    window->updatePointsCalendar();
    EXPECT_FALSE(prefsModule::myPointsDaysOfMonthDays.has_value());
    for (int i = 0; i < sortPrefs::kDayCells; ++i)
        EXPECT_FALSE(window->dayNumST(i)->isHidden());
}
