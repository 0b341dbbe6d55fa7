/*
 * Checks how pairs of vacation start and end texts become lists of days, and how those lists reach
 * the shared settings and the pay calculation. Most tests fill a VacationTexts and examine what
 * expandVacationPeriods returns: one block for each period and allDays, which joins them. The
 * others go through the static texts of prefsModule and the lists of VelkGlobals. Since those
 * outlive a test, such a test must clear the texts it sets, and it relies on the remaining periods
 * being blank when it starts.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "calendar/monthcalendar.h"
#include "calendar/vacationperiods.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/packagefixture.h"
#include "scoring/vacation.h"
#include "scoring/vacationtext.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"

namespace {

// Reduces dates to their year-month-day text, so that lists compare by day and failures print
// readably. The time of day is lost here, so a test that cares about it has to check it
// separately.
QStringList days(const QList<velk::Date> &dates)
{
    QStringList out;
    for (const velk::Date &d : dates)
        out.append(d.sqlDate());
    return out;
}

// Leaves the other periods blank, so any day in the result must come from the first one.
VacationTexts onlyFirst(const QString &from, const QString &to)
{
    VacationTexts texts;
    texts[0] = {from, to};
    return texts;
}

struct PeriodCase
{
    const char *name;
    const char *from;
    const char *to;
    QStringList expected;
};

class OnePeriod : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(OnePeriod, ExpandsIntoItsCalendarDays)
{
    const PeriodCase c = GetParam();
    const VacationPeriods p = expandVacationPeriods(onlyFirst(c.from, c.to));
    EXPECT_EQ(days(p.blocks[0]), c.expected);
    // With a single period filled, the joined list must equal that period's own block.
    EXPECT_EQ(days(p.allDays), c.expected);
}

// Both ends belong to the period, so equal dates give one day. An end before the start, or a
// missing or unreadable text on either side, gives an empty list rather than a guess. The case
// names become part of the test names, so they must be unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Periods, OnePeriod,
    ::testing::Values(PeriodCase{"oneDay", "03/10/2010", "03/10/2010", {"2010-03-10"}},
                      PeriodCase{"endBeforeStart", "03/10/2010", "03/09/2010", {}},
                      PeriodCase{"startOnly", "03/10/2010", "", {}},
                      PeriodCase{"endOnly", "", "03/10/2010", {}},
                      PeriodCase{"yearEnd",
                                 "12/30/2010",
                                 "01/02/2011",
                                 {"2010-12-30", "2010-12-31", "2011-01-01", "2011-01-02"}},
                      PeriodCase{"leapFebruary",
                                 "02/27/2012",
                                 "03/01/2012",
                                 {"2012-02-27", "2012-02-28", "2012-02-29", "2012-03-01"}},
                      PeriodCase{"plainFebruary",
                                 "02/27/2011",
                                 "03/01/2011",
                                 {"2011-02-27", "2011-02-28", "2011-03-01"}},
                      // A text that is not a date is refused, also a blank one.
                      PeriodCase{"notADate", "03/10/2010", "soon", {}},
                      PeriodCase{"blanks", "  ", "03/12/2010", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// A period is listed whole, however long a real vacation runs: six weeks
// from November 20th reach December 31st, a leap year holds 366 days. A
// period longer than a year (only a damaged settings file holds one: Save
// refuses it) lists no day rather than a part of it.
TEST(VacationPeriods, ALongPeriodIsListedWholeAndALongerOneNotAtAll)
{
    VacationTexts texts;
    texts[0] = {"11/20/2010", "12/31/2010"};
    // Exactly 366 days, the longest period that is still listed.
    texts[1] = {"01/01/2012", "12/31/2012"};
    texts[2] = {"01/01/1905", "12/31/9999"};
    // Twelve days of December 2009 and the 365 of 2010 make 377, just over a year, so this one is
    // dropped as a whole.
    texts[3] = {"12/20/2009", "12/31/2010"};
    // An ordinary period after two refused ones shows that a refusal affects only its own block.
    texts[4] = {"03/01/2010", "03/02/2010"};
    const VacationPeriods p = expandVacationPeriods(texts);

    ASSERT_EQ(p.blocks[0].size(), 42);
    EXPECT_EQ(p.blocks[0].front(), velk::Date(2010, 11, 20));
    EXPECT_EQ(p.blocks[0].back(), velk::Date(2010, 12, 31));
    QStringList december;
    for (int d = 1; d <= 31; ++d)
        december.append(QStringLiteral("2010-12-%1").arg(d, 2, 10, QLatin1Char('0')));
    // November 20 to 30 takes the first 11 entries, so the remaining 31 must be December, day by
    // day.
    EXPECT_EQ(days(p.blocks[0]).mid(11), december);

    ASSERT_EQ(p.blocks[1].size(), 366);
    EXPECT_EQ(p.blocks[1].back(), velk::Date(2012, 12, 31));

    EXPECT_TRUE(p.blocks[2].isEmpty());
    EXPECT_TRUE(p.blocks[3].isEmpty());
    EXPECT_EQ(days(p.blocks[4]), (QStringList{"2010-03-01", "2010-03-02"}));
    EXPECT_EQ(p.allDays.size(), 42 + 366 + 2);
}

// What the pilot is paid for: a vacation from November 20th to December
// 31st covers every day of a December bid month, so a line that flies
// nothing in December is made up to 31 days of 3.75 hours.
TEST(VacationPeriods, ALongVacationCountsEveryDayOfTheBidMonth)
{
    prefsModule::myVacation1a = QStringLiteral("11/20/2010");
    prefsModule::myVacation1b = QStringLiteral("12/31/2010");
    Calendar calendar;
    // The texts are read during this call and the days are kept in shared lists, which is why the
    // settings can be cleared at once without changing what is computed below.
    calendar.VacationDates();
    prefsModule::myVacation1a.clear();
    prefsModule::myVacation1b.clear();

    velktest::LineSpec line;
    line.credit = QStringLiteral("07000");
    velktest::PackageFixture fixture({}, {line}, 2010, 12);
    fixture.month.loadProperties();
    const auto &lines = fixture.month.AllLines;
    const QList<scoring::VacationBlock> blocks = scoring::vacationBlocks();
    // The month and year have to agree with those of the fixture. The dates are computed before
    // the pay, as two separate steps on the same lines and blocks.
    scoring::computeVacationDates(lines, blocks, 12, 2010);
    double adjustment = 0;
    scoring::computeVacationPay(lines, blocks, 12, 2010, adjustment);
    // The lines hold their own results by now. Resetting before the checks means that a failing
    // ASSERT, which leaves the test early, cannot leave vacation days behind for other tests.
    VelkGlobals::resetToInitialValues();

    const Lines &l = *lines.first();
    // Of the 42 vacation days, only the 31 inside the bid month are kept; the 11 in November are
    // not counted.
    ASSERT_EQ(l.myVacationDates.size(), 31);
    EXPECT_EQ(l.myVacationDates.last().date(), QDate(2010, 12, 31));
    // 31 * 3.75 = 116.25. The amount is stored as negative here, yet it is added to the line's
    // 70.0 in the total below, which gives 186.25.
    EXPECT_DOUBLE_EQ(l.myVacationPay, -116.25);
    EXPECT_DOUBLE_EQ(l.myVacationLinePay, 70.0 + 116.25);
}

// The joined list is neither sorted by date nor freed of duplicates. March 20 and 21 precede March
// 5 because their period comes first, and March 21 appears again at the end because the fifth
// period names it too. Code that counts days from this list has to allow for that.
TEST(VacationPeriods, PeriodsJoinInPeriodOrderAndKeepSharedDaysTwice)
{
    VacationTexts texts;
    texts[0] = {"03/20/2010", "03/21/2010"};
    texts[2] = {"03/05/2010", "03/06/2010"};
    texts[4] = {"03/21/2010", "03/21/2010"};
    const VacationPeriods p = expandVacationPeriods(texts);
    EXPECT_TRUE(p.blocks[1].isEmpty());
    EXPECT_EQ(days(p.blocks[2]), (QStringList{"2010-03-05", "2010-03-06"}));
    EXPECT_EQ(days(p.allDays),
              (QStringList{"2010-03-20", "2010-03-21", "2010-03-05", "2010-03-06", "2010-03-21"}));
}

// Across the spring and autumn clock changes every day appears once, at
// midnight, whatever the zone.
TEST(VacationPeriods, DaylightSavingChangesNeitherRepeatNorSkipADay)
{
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/Chicago");
    // The C library takes over a changed TZ only when tzset is called, so it is needed after the
    // switch and again after the restore.
    tzset();
    const VacationPeriods spring = expandVacationPeriods(onlyFirst("03/12/2010", "03/16/2010"));
    const VacationPeriods autumn = expandVacationPeriods(onlyFirst("11/06/2010", "11/08/2010"));
    // A variable that was not set before is removed again rather than set to an empty value. This
    // happens before the checks, so they run in the original zone.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    EXPECT_EQ(days(spring.allDays),
              (QStringList{"2010-03-12", "2010-03-13", "2010-03-14", "2010-03-15", "2010-03-16"}));
    EXPECT_EQ(days(autumn.allDays), (QStringList{"2010-11-06", "2010-11-07", "2010-11-08"}));
    // Stepping by 24 hours would fail here: from midnight on March 14 it reaches 01:00 on the
    // 15th, and from midnight on November 7 it reaches 23:00 on that same day, which would list it
    // twice.
    for (const velk::Date &d : spring.allDays + autumn.allDays)
        EXPECT_EQ(d.time(), QTime(0, 0));
}

TEST(VacationPeriods, PublishingReplacesTheSharedListsEachTime)
{
    prefsModule::myVacation1a = QStringLiteral("03/20/2010");
    prefsModule::myVacation1b = QStringLiteral("03/22/2010");
    prefsModule::myVacation3a = QStringLiteral("03/01/2010");
    prefsModule::myVacation3b = QStringLiteral("03/01/2010");
    publishVacationPeriods(expandVacationPeriods(vacationTextsOfSettings()));
    // The second call repeats the first on purpose. If publishing appended, the first block would
    // hold six days instead of three.
    publishVacationPeriods(expandVacationPeriods(vacationTextsOfSettings()));
    EXPECT_EQ(VelkGlobals::vacationBlock1.size(), 3);
    EXPECT_TRUE(VelkGlobals::vacationBlock2.isEmpty());
    EXPECT_EQ(days(VelkGlobals::vacationBlock3), QStringList{"2010-03-01"});
    EXPECT_EQ(days(VelkGlobals::myVacationDates),
              (QStringList{"2010-03-20", "2010-03-21", "2010-03-22", "2010-03-01"}));

    // Removing one end of each period leaves a start without an end and an end without a start.
    // Neither lists a day, so publishing must also empty lists that were filled before.
    prefsModule::myVacation1b.clear();
    prefsModule::myVacation3a.clear();
    publishVacationPeriods(expandVacationPeriods(vacationTextsOfSettings()));
    EXPECT_TRUE(VelkGlobals::vacationBlock1.isEmpty());
    EXPECT_TRUE(VelkGlobals::myVacationDates.isEmpty());
    prefsModule::myVacation1a.clear();
    prefsModule::myVacation3b.clear();
}

} // namespace
