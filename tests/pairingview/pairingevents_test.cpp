// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "pairingfixtures.h"
#include "pairingview/pairingevents.h"

using pairingevents::CalendarCheck;
using namespace pairingfixtures;

// The fixture's three paid-day entries, BOS0530, DEN0630 and ATL0400, give three summaries, and
// the dates count up from the start date by calendar day, so a start on 30 January puts the third
// event on 1 February.
TEST(PairingEvents, OnePerPaidDayOnConsecutiveDaysAcrossTheMonthEnd)
{
    const auto trip = read(monthEndPairing());
    const pairingevents::Events events = pairingevents::build(*trip, velk::Date(2010, 1, 30));
    EXPECT_EQ(events.summaries, (QStringList{str("BOS"), str("DEN"), str("ATL")}));
    EXPECT_EQ(events.dates, (QList<velk::Date>{velk::Date(2010, 1, 30), velk::Date(2010, 1, 31),
                                               velk::Date(2010, 2, 1)}));
    // Across the spring daylight-saving change every day comes once.
    const pairingevents::Events spring = pairingevents::build(*trip, velk::Date(2010, 3, 13));
    EXPECT_EQ(spring.dates, (QList<velk::Date>{velk::Date(2010, 3, 13), velk::Date(2010, 3, 14),
                                               velk::Date(2010, 3, 15)}));
    // The count follows the paid-day entries, not the duty days: this pairing flies on three days
    // but has one entry, so it gives one event.
    EXPECT_TRUE(
        pairingevents::build(*read(unpaidDayPairing()), velk::Date(2010, 1, 30)).summaries.size() ==
        1);
}

TEST(PairingEvents, SummariesAndDescriptionsArePairedByDay)
{
    const velk::Date d1(2010, 3, 31);
    const velk::Date d2(2010, 4, 1);
    const velk::Date d3(2010, 4, 2);
    // Summaries and dates have equal lengths in each case; only the number of descriptions differs
    // from them.
    const struct
    {
        const char *name;
        QStringList summaries;
        QList<velk::Date> dates;
        QStringList descriptions;
        QStringList expected; // summary|description per event
    } cases[] = {
        {"as many days as paid days",
         {str("BOS"), str("DEN")},
         {d1, d2},
         {str("day 1"), str("day 2")},
         {str("BOS|day 1"), str("DEN|day 2")}},
        // A reserve pairing: three paid days, one description.
        {"more paid days than descriptions",
         {str("ATL"), str("ATL"), str("ATL")},
         {d1, d2, d3},
         {str("only")},
         {str("ATL|only"), str("ATL|"), str("ATL|")}},
        {"more descriptions than paid days",
         {str("BOS")},
         {d1},
         {str("day 1"), str("day 2"), str("day 3")},
         {str("BOS|day 1")}},
        {"no paid day", {}, {}, {str("day 1")}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The summaries set the number of events. Three of them with one description give three
        // events, the last two with an empty description, while one summary with three
        // descriptions drops the second and third.
        const QList<pairingevents::PairingEvent> events =
            pairingevents::pairByDay(c.summaries, c.dates, c.descriptions);
        QStringList got;
        for (qsizetype i = 0; i < events.size(); ++i) {
            got.append(events[i].summary + u'|' + events[i].description);
            // at() needs a valid index, so this line also relies on there being no more events
            // than dates.
            EXPECT_EQ(events[i].date, c.dates.at(i));
        }
        EXPECT_EQ(got, c.expected);
    }
}

// A Calendars folder in the data root is enough for Export, even when empty. Failing that, the
// iCal folder decides: two items in Sources give Export, one item or no Sources gives NoCalendars.
// With neither folder the answer is Nothing.
TEST(PairingEvents, CalendarCheckLooksForACalendarStore)
{
    const struct
    {
        const char *name;
        QStringList folders; // made under a fresh library folder
        int sourceItems;     // items in Application Support/iCal/Sources, -1: no Sources
        CalendarCheck expected;
    } cases[] = {
        {"empty Calendars folder in the data root",
         {str("Velk/Calendars")},
         -1,
         CalendarCheck::Export},
        {"Calendars in another letter case", {str("Velk/calendars")}, -1, CalendarCheck::Export},
        {"nothing at all", {str("Velk")}, -1, CalendarCheck::Nothing},
        {"iCal without Sources", {str("Application Support/iCal")}, -1, CalendarCheck::NoCalendars},
        {"one source", {str("Application Support/iCal")}, 1, CalendarCheck::NoCalendars},
        {"two sources", {str("Application Support/iCal")}, 2, CalendarCheck::Export},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round and removed at its end, so folders of one case cannot decide the
        // result of the next.
        QTemporaryDir library;
        ASSERT_TRUE(library.isValid());
        for (const QString &folder : c.folders)
            ASSERT_TRUE(QDir(library.path()).mkpath(folder));
        // With -1 the Sources folder itself is not made, which is a different state from a Sources
        // folder without items.
        if (c.sourceItems >= 0) {
            const QString sources = library.path() + str("/Application Support/iCal/Sources");
            ASSERT_TRUE(QDir().mkpath(sources));
            for (int i = 0; i < c.sourceItems; ++i)
                ASSERT_TRUE(QDir(sources).mkdir(QString::number(i) + str(".calendar")));
        }
        // The data root is the Velk folder inside the same library, so both places searched lie
        // under the temporary folder.
        EXPECT_EQ(pairingevents::checkCalendars(library.path() + str("/Velk"), library.path()),
                  c.expected);
    }
}
