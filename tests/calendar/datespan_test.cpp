/*
 * Checks the two counts of cDateCount and the message that reports them. TotalDays works on the
 * exact time between the ends, WorkDays on calendar days, and DoDate reports both counts for whole
 * days. Each test sets the ends through span().
 */
#include <gtest/gtest.h>

#include "calendar/datespan.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

namespace {

cDateCount span(const velk::Date &from, const velk::Date &to)
{
    cDateCount c;
    c.startDate = from;
    c.endDate = to;
    return c;
}

// Noon to noon plus 36 hours is 1.5 days and gives 1. Going back 36 hours gives -1, not -2, and
// going back 12 hours gives 0.
TEST(DateSpan, TotalDaysDropsTheFractionTowardZero)
{
    const velk::Date noon(2010, 3, 1, 12);
    const std::pair<velk::Date, qint32> cases[] = {
        {noon, 0},
        {noon.addDays(30), 30},
        {noon.addSeconds(36 * 3600), 1},
        {noon.addSeconds(-12 * 3600), 0},
        {noon.addSeconds(-36 * 3600), -1},
    };
    for (const auto &[end, days] : cases)
        EXPECT_EQ(span(noon, end).TotalDays(), days) << end.sqlDateTime().toStdString();
}

// January 6, 2025 is a Monday. Up to Monday the 13th the 6th to the 10th count, which is 5; up to
// Friday the 10th only four days do. An end before the start gives 0, not a negative count.
TEST(DateSpan, WorkDaysCountWeekdaysFromTheStartButNotTheEnd)
{
    const velk::Date monday(2025, 1, 6);
    const std::pair<std::pair<velk::Date, velk::Date>, qint32> cases[] = {
        {{monday, velk::Date(2025, 1, 13)}, 5},
        {{monday, velk::Date(2025, 1, 10)}, 4},
        {{velk::Date(2025, 1, 11), velk::Date(2025, 1, 13)}, 0},
        {{monday, monday}, 0},
        {{monday, monday.addSeconds(23 * 3600)}, 0},
        {{velk::Date(2025, 1, 13), monday}, 0},
    };
    for (const auto &[ends, count] : cases)
        EXPECT_EQ(span(ends.first, ends.second).WorkDays(), count)
            << ends.first.sqlDate().toStdString() << " " << ends.second.sqlDate().toStdString();
}

TEST(DateSpan, DoDateReportsBothCountsForTheCalendarDays)
{
    velk::Messages::takeShown();
    // Only 6 days and 2 hours lie between these ends, yet the message must say 7, so the times
    // have to be dropped before counting.
    span(velk::Date(2025, 1, 6, 23, 0), velk::Date(2025, 1, 13, 1, 0)).DoDate();
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral(
        "The total number of dates between Mon, Jan 6, 2025 and Mon, Jan 13, 2025 is 7. "
        "The number of workdays in between is 5 and the time taken to calculate was ")))
        << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral(" seconds.")));
}

} // namespace
