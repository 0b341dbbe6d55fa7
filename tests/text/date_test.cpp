/*
 * Checks a calendar date and time type from its fields through to its second count, texts and
 * weekday. Most tests build a date from plain numbers and compare its fields or SQL text; the
 * weekday sweep uses Qt's calendar as an independent reference. One test replaces the process-wide
 * clock and has to put it back.
 */
#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "text/clock.h"
#include "text/date.h"

using velk::Date;

TEST(Date, TotalSecondsCountWallClockFrom1904)
{
    EXPECT_EQ(Date(1904, 1, 1).totalSeconds(), 0);
    // One whole day is 86400 seconds, and the extra second makes 86401.
    EXPECT_EQ(Date(1904, 1, 2, 0, 0, 1).totalSeconds(), 86401);
    // 2001-01-01 is 35,430 days after 1904-01-01.
    EXPECT_EQ(Date(2001, 1, 1).totalSeconds(), 35430LL * 86400);
    const Date d = Date::fromTotalSeconds(Date(2010, 3, 7, 14, 5, 9).totalSeconds());
    EXPECT_EQ(d.year(), 2010);
    EXPECT_EQ(d.month(), 3);
    EXPECT_EQ(d.day(), 7);
    EXPECT_EQ(d.hour(), 14);
    EXPECT_EQ(d.minute(), 5);
    EXPECT_EQ(d.second(), 9);
}

TEST(Date, DayStepsAreCalendarDaysAcrossDaylightSavingChanges)
{
    // US daylight saving began on 2010-03-14 and ended on 2010-11-07.
    Date d(2010, 3, 13, 0, 0, 0);
    // Both steps must land on midnight. Adding 24 elapsed hours instead would reach 01:00 on the
    // 15th, as the 14th has only 23 hours.
    for (int expectedDay : {14, 15}) {
        d = d.addDays(1);
        EXPECT_EQ(d.day(), expectedDay);
        EXPECT_EQ(d.hour(), 0);
    }
    // The 7th has 25 hours, so 24 elapsed hours from its midnight would still be on the 7th.
    Date n(2010, 11, 6);
    n = n.addDays(1).addDays(1);
    EXPECT_EQ(n.sqlDate(), QStringLiteral("2010-11-08"));
}

TEST(Date, FieldsOutOfRangeCarryIntoTheNeighbouringUnit)
{
    // Month 0 is the December before, and month -11 lies twelve months before month 1, so it gives
    // January 2009.
    const struct
    {
        int y, m, d;
        const char *sql;
    } cases[] = {
        {2010, 13, 1, "2011-01-01"},  {2010, 0, 1, "2009-12-01"},  {2010, 1, 32, "2010-02-01"},
        {2010, 3, 0, "2010-02-28"},   {2008, 2, 30, "2008-03-01"}, {2010, 12, 31, "2010-12-31"},
        {2010, -11, 1, "2009-01-01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Date(c.y, c.m, c.d).sqlDate(), QString::fromLatin1(c.sql)) << c.sql;

    // 31 February 2010 lies three days past the 28th, hence 3 March; hour 25 then carries one more
    // day.
    Date d(2010, 1, 31);
    d.setMonth(2);
    EXPECT_EQ(d.sqlDate(), QStringLiteral("2010-03-03"));
    d.setHour(25);
    EXPECT_EQ(d.sqlDateTime(), QStringLiteral("2010-03-04 01:00:00"));
}

TEST(Date, DayOfWeekCountsFromSunday)
{
    EXPECT_EQ(Date(2010, 3, 7).dayOfWeek(), 1);  // a Sunday
    EXPECT_EQ(Date(2010, 3, 13).dayOfWeek(), 7); // a Saturday
    // 31 days of January, 28 of February and 7 of March make 66.
    EXPECT_EQ(Date(2010, 3, 7).dayOfYear(), 66);
}

TEST(Date, TextsAndParsing)
{
    const Date d(2010, 3, 7, 14, 5);
    EXPECT_EQ(d.shortDate(), QStringLiteral("3/7/10"));
    EXPECT_EQ(d.abbreviatedDate(), QStringLiteral("Sun, Mar 7, 2010"));
    EXPECT_EQ(d.longDate(), QStringLiteral("Sunday, March 7, 2010"));
    EXPECT_EQ(d.shortTime(), QStringLiteral("2:05 PM"));

    for (const char *text : {"3/7/2010", "3/7/10", "2010-03-07", "Mar 7, 2010", "March 7, 2010"}) {
        const auto parsed = Date::parse(QString::fromLatin1(text));
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(parsed->sqlDate(), QStringLiteral("2010-03-07")) << text;
    }
    // Parsing refuses 30 February, while the constructor carries such a day into March.
    for (const char *text : {"", "hello", "13/45/2010", "2010-02-30"})
        EXPECT_FALSE(Date::parse(QString::fromLatin1(text)).has_value()) << text;
}

TEST(Date, NowComesFromTheClock)
{
    velk::Clock::setSource([] { return QDateTime(QDate(2009, 12, 31), QTime(23, 59)); });
    const Date now = Date::now();
    // Cleared before the check, so that later tests in this process don't read the fixed time.
    velk::Clock::setSource({});
    EXPECT_EQ(now.sqlDateTime(), QStringLiteral("2009-12-31 23:59:00"));
}

// Qt numbers Monday 1 to Sunday 7; the remainder by 7 plus 1 turns Sunday into 1 and Saturday into
// 7.
TEST(Date, DayOfWeekOfEveryDayFromSundayOne)
{
    // Before and after the count's first day, across years and their ends.
    for (QDate day = QDate(1899, 12, 20); day <= QDate(1904, 1, 20); day = day.addDays(1))
        ASSERT_EQ(Date(day).dayOfWeek(), day.dayOfWeek() % 7 + 1) << day.toString().toStdString();
    for (QDate day = QDate(2009, 12, 25); day <= QDate(2011, 1, 8); day = day.addDays(1))
        ASSERT_EQ(Date(day, QTime(23, 59)).dayOfWeek(), day.dayOfWeek() % 7 + 1)
            << day.toString().toStdString();
}
