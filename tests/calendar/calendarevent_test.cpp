/*
 * Checks how CalendarEventList orders, clears and searches its entries. The tests build entries
 * with entry(), pass them to AddEvent and read the outcome back as a list of summaries or by
 * index. Entries stand by start, and a new one goes in front of those that share its start. An
 * all-day entry loses its time of day before it is placed, so that time has no say in the order.
 */
#include <gtest/gtest.h>

#include "calendar/calendarevent.h"
#include "support/testsupport.h"

namespace {

// The end equals the start, so a test that needs a longer entry sets ToDate itself.
CalendarEvent entry(const QString &summary, const velk::Date &from, bool allDay = true)
{
    CalendarEvent e;
    e.Summary = summary;
    e.FromDate = from;
    e.ToDate = from;
    e.AllDayEvent = allDay;
    return e;
}

QStringList summaries(const CalendarEventList &list)
{
    QStringList out;
    for (const CalendarEvent &e : list.events())
        out.append(e.Summary);
    return out;
}

struct OrderCase
{
    const char *name;
    QList<std::pair<int, int>> added; // (day of March 2010, hour), all timed
    QStringList expected;
};

class AddEventOrder : public ::testing::TestWithParam<OrderCase>
{
};

// Entries are named by the order they are added. In the last case 5, 7, 7, 6, 7 grow the list as
// 1; 1 2; 1 3 2; 1 4 3 2; 1 4 5 3 2, because each goes in before the first entry that starts at
// the same time or later.
TEST_P(AddEventOrder, KeepsStartOrderWithNewestFirstAmongEqualStarts)
{
    CalendarEventList list;
    int n = 0;
    for (const auto &[day, hour] : GetParam().added)
        list.AddEvent(entry(QString::number(++n), velk::Date(2010, 3, day, hour), false));
    EXPECT_EQ(summaries(list), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddEventOrder,
    ::testing::Values(OrderCase{"sameStart", {{3, 0}, {3, 0}, {3, 0}}, {"3", "2", "1"}},
                      OrderCase{"earlierGoesFront", {{5, 0}, {6, 0}, {2, 0}}, {"3", "1", "2"}},
                      OrderCase{"laterGoesEnd", {{5, 0}, {6, 0}, {9, 0}}, {"1", "2", "3"}},
                      OrderCase{"beforeFirstEqualOrLater",
                                {{5, 0}, {7, 0}, {7, 0}, {6, 0}, {7, 0}},
                                {"1", "4", "5", "3", "2"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CalendarEventList, AllDayEntryMovesItsDatesToMidnight)
{
    CalendarEventList list;
    CalendarEvent e = entry("x", velk::Date(2010, 3, 3, 14, 35, 20));
    e.ToDate = velk::Date(2010, 3, 9, 7, 1, 2);
    list.AddEvent(e);
    EXPECT_EQ(list.at(0).FromDate, velk::Date(2010, 3, 3));
    EXPECT_EQ(list.at(0).ToDate, velk::Date(2010, 3, 9));
}

TEST(CalendarEventList, TimedEntrySortsByTheSecondBetweenAllDayAndLater)
{
    CalendarEventList list;
    // The 11:00 is dropped, so this entry sorts at midnight, ahead of the two at 8:00. Sorted by
    // the time given it would come last.
    list.AddEvent(entry("allday", velk::Date(2010, 3, 3, 11, 0)));
    list.AddEvent(entry("eight", velk::Date(2010, 3, 3, 8, 0), false));
    list.AddEvent(entry("new", velk::Date(2010, 3, 3, 8, 0), false));
    EXPECT_EQ(summaries(list), (QStringList{"allday", "new", "eight"}));
    EXPECT_EQ(list.at(1).FromDate, velk::Date(2010, 3, 3, 8, 0));
}

TEST(CalendarEventList, ClearThenAddLeavesOnlyThatEntry)
{
    CalendarEventList list;
    list.ClearEvents();
    EXPECT_TRUE(list.isEmpty());
    list.AddEvent(entry("a", velk::Date(2010, 3, 3)));
    list.AddEvent(entry("b", velk::Date(2010, 3, 4)));
    list.ClearEvents();
    list.AddEvent(entry("c", velk::Date(2010, 3, 5)));
    EXPECT_EQ(summaries(list), QStringList{"c"});
}

TEST(CalendarEventList, EventsOnADayIgnoreTheTimeOfDay)
{
    CalendarEventList list;
    list.AddEvent(entry("late", velk::Date(2010, 3, 3, 23, 59), false));
    list.AddEvent(entry("next", velk::Date(2010, 3, 4, 0, 0), false));
    list.AddEvent(entry("early", velk::Date(2010, 3, 3, 0, 1), false));
    list.AddEvent(entry("before", velk::Date(2010, 3, 2, 23, 59), false));
    // eventsOn answers indexes into the list, so the matches follow the list's order by start:
    // 0:01 before 23:59, although the later one was added first.
    QStringList onThird;
    for (qsizetype i : list.eventsOn(velk::Date(2010, 3, 3, 12)))
        onThird.append(list.at(i).Summary);
    EXPECT_EQ(onThird, (QStringList{"early", "late"}));
}

} // namespace
