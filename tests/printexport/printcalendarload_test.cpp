/*
 * Checks how a line's pairings are spread over dates for printing: as three all-day entries per
 * duty day, as one entry per leg, or as a dictionary of hotel keys by date. Each test builds a
 * small package, hands one of its lines and the month to a load, and compares what the load put
 * into the container. Calendar entries are mostly compared as strings in list order, so the order
 * within a date counts too. A load replaces the container's former content and returns an empty
 * string, or the name of a pairing it could not find.
 */
#include <gtest/gtest.h>

#include "calendar/calendarevent.h"
#include "model/packagefixture.h"
#include "printexport/printcalendarload.h"
#include "support/testsupport.h"

namespace {

using velktest::LegSpec;
using velktest::LineSpec;
using velktest::PackageFixture;
using velktest::threeDayTrip;
using velktest::TripSpec;

// Leg times are minutes after midnight: 360 to 480 prints as 0600 to 0800, and 540 to 660 as 0900
// to 1100.
TripSpec oneDay(const QString &name)
{
    TripSpec t;
    t.name = name;
    t.length = 1;
    t.dayPay = {"0600"};
    t.legs = {LegSpec{360, 480}, LegSpec{540, 660}};
    return t;
}

// "date pairing start summary" of every entry, in list order.
QStringList entries(const CalendarEventList &events)
{
    // Flattening to text lets a failed comparison print the whole list. The two checks inside the
    // loop cover what the text leaves out: the all-day flag, and a pairing date equal to the
    // entry's own date.
    QStringList out;
    for (const CalendarEvent &e : events.events()) {
        EXPECT_TRUE(e.AllDayEvent);
        EXPECT_EQ(e.pairingDate, e.FromDate);
        out.append(e.FromDate.sqlDate() + u' ' + e.pairing + u' ' + e.pairingStartDate.sqlDate() +
                   u'|' + e.Summary);
    }
    return out;
}

} // namespace

TEST(PrintCalendarLoad, DutyDaysListDepartureOvernightArrivalAndRunIntoTheNextYear)
{
    // The pairing starts on December 30 and runs three days, so its last day is January 1, 2011,
    // outside both the bid month and its year.
    PackageFixture package({threeDayTrip("A101")}, {LineSpec{7, u'H', {{"A101", 30}}}}, 2010, 12);
    CalendarEventList events;
    events.AddEvent(CalendarEvent{}); // a load empties what was there

    EXPECT_EQ(printcalendarload::loadDutyDays(*package.month.AllLines.at(0), package.month, events),
              QString());
    EXPECT_EQ(entries(events), (QStringList{
                                   "2010-12-30 A101 2010-12-30|0700",
                                   "2010-12-30 A101 2010-12-30| DFW",
                                   "2010-12-30 A101 2010-12-30|1200",
                                   "2010-12-31 A101 2010-12-30|0800",
                                   "2010-12-31 A101 2010-12-30| DFW",
                                   "2010-12-31 A101 2010-12-30|1000",
                                   "2011-01-01 A101 2010-12-30|0820",
                                   "2011-01-01 A101 2010-12-30| DFW",
                                   "2011-01-01 A101 2010-12-30|1020",
                               }));
    // A second load into the same calendar leaves one load's entries.
    printcalendarload::loadDutyDays(*package.month.AllLines.at(0), package.month, events);
    // Three days with three entries each; a load that only appended would leave 18.
    EXPECT_EQ(events.size(), 9);
}

TEST(PrintCalendarLoad, TheLaterPairingOfASharedDateStandsFirst)
{
    // A101 covers March 4 to 6 and B202 only March 6, so the 6th is the one date they share.
    PackageFixture package({threeDayTrip("A101"), oneDay("B202")},
                           {LineSpec{7, u'H', {{"A101", 4}, {"B202", 6}}}}, 2010, 3);
    CalendarEventList days;
    printcalendarload::loadDutyDays(*package.month.AllLines.at(0), package.month, days);
    // The filter keeps list order, so this also proves that a pairing's three texts stay together
    // and are not mixed with the other's.
    const QStringList sixth = entries(days).filter(QStringLiteral("2010-03-06 "));
    EXPECT_EQ(sixth, (QStringList{
                         "2010-03-06 B202 2010-03-06|0600",
                         "2010-03-06 B202 2010-03-06| DFW",
                         "2010-03-06 B202 2010-03-06|1100",
                         "2010-03-06 A101 2010-03-04|0820",
                         "2010-03-06 A101 2010-03-04| DFW",
                         "2010-03-06 A101 2010-03-04|1020",
                     }));

    // The leading number runs on through a pairing's legs: A101 uses 0100 and 0101 on its first
    // day and 0102 on its second, so 0103 is left for the 6th.
    CalendarEventList legs;
    printcalendarload::loadLegs(*package.month.AllLines.at(0), package.month, legs);
    EXPECT_EQ(entries(legs).filter(QStringLiteral("2010-03-06 ")),
              (QStringList{
                  "2010-03-06 B202 2010-03-06|0100ATL0600DFW0800",
                  "2010-03-06 B202 2010-03-06|0101ATL0900DFW1100",
                  "2010-03-06 A101 2010-03-04|0103ATL0820DFW1020",
              }));
}

TEST(PrintCalendarLoad, LegsAreDatedBackFromThePairingsLastDay)
{
    // Day 2 of "C303" has no leg: its first day's legs fall a day late.
    TripSpec gap = threeDayTrip("C303");
    // Legs 0 and 1 fly on the first day, 2 on the second and 3 on the third. With leg 2 gone, one
    // day change remains: the last leg takes December 12, and stepping back once puts the first
    // two on the 11th, not the 10th.
    gap.legs.removeAt(2);
    // More day marks than days: the first legs fall before the start.
    TripSpec extra = oneDay("D404");
    // The pairing's only day is December 1, which the last leg takes; its day mark then sends the
    // leg before it back to November 30.
    extra.legs.last().newDay = true;
    PackageFixture package({threeDayTrip("A101"), gap, extra},
                           {LineSpec{7, u'H', {{"A101", 30}}}, LineSpec{8, u'H', {{"C303", 10}}},
                            LineSpec{9, u'H', {{"D404", 1}}}},
                           2010, 12);
    CalendarEventList events;

    printcalendarload::loadLegs(*package.month.AllLines.at(0), package.month, events);
    EXPECT_EQ(entries(events), (QStringList{
                                   "2010-12-30 A101 2010-12-30|0100ATL0700DFW0900",
                                   "2010-12-30 A101 2010-12-30|0101ATL1000DFW1200",
                                   "2010-12-31 A101 2010-12-30|0102ATL0800DFW1000",
                                   "2011-01-01 A101 2010-12-30|0103ATL0820DFW1020",
                               }));

    // The list still holds the first line's legs here, so the exact comparison also shows that
    // they were cleared.
    printcalendarload::loadLegs(*package.month.AllLines.at(1), package.month, events);
    EXPECT_EQ(entries(events), (QStringList{
                                   "2010-12-11 C303 2010-12-10|0100ATL0700DFW0900",
                                   "2010-12-11 C303 2010-12-10|0101ATL1000DFW1200",
                                   "2010-12-12 C303 2010-12-10|0102ATL0820DFW1020",
                               }));

    printcalendarload::loadLegs(*package.month.AllLines.at(2), package.month, events);
    EXPECT_EQ(entries(events), (QStringList{
                                   "2010-11-30 D404 2010-12-01|0100ATL0600DFW0800",
                                   "2010-12-01 D404 2010-12-01|0101ATL0900DFW1100",
                               }));
}

TEST(PrintCalendarLoad, HotelKeysNameEachDayOfTheLinesPairings)
{
    PackageFixture package({threeDayTrip("1234"), oneDay("B202")},
                           {LineSpec{7, u'H', {{"1234", 30}}},
                            LineSpec{9, u'H', {{"1234", 4}, {"B202", 6}}}, LineSpec{10, u'R', {}}},
                           2010, 5);
    velk::CaseInsensitiveDict<QString> keys;
    // The dictionary is keyed by the short date text, so the expected keys are made with the same
    // call.
    const auto key = [](int month, int day) { return velk::Date(2010, month, day).shortDate(); };

    EXPECT_EQ(printcalendarload::loadHotelKeys(*package.month.AllLines.at(0), package.month, keys),
              QString());
    EXPECT_EQ(keys.count(), 3);
    // The value is the pairing's name, the month and day it starts on, a comma and the day within
    // the pairing: 1234, 05 and 30, then 1.
    EXPECT_EQ(keys.value(key(5, 30)), "12340530,1");
    EXPECT_EQ(keys.value(key(5, 31)), "12340530,2");
    // The key keeps the bid month and start day in the next month too.
    EXPECT_EQ(keys.value(key(6, 1)), "12340530,3");

    // A date two pairings cover holds the later one.
    printcalendarload::loadHotelKeys(*package.month.AllLines.at(1), package.month, keys);
    // Four pairing days give three keys: May 6 is day 3 of 1234 and day 1 of B202, and the later
    // pairing's value replaces the earlier one.
    EXPECT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.value(key(5, 5)), "12340504,2");
    EXPECT_EQ(keys.value(key(5, 6)), "B2020506,1");

    // A line without pairings still empties the dictionary.
    printcalendarload::loadHotelKeys(*package.month.AllLines.at(2), package.month, keys);
    EXPECT_EQ(keys.count(), 0);
}

TEST(PrintCalendarLoad, AMissingPairingStopsTheLoadAndKeepsWhatCameBefore)
{
    // B202 is taken out of the month's trips while the line still lists it, between two pairings
    // that can be found.
    PackageFixture package({oneDay("A101"), oneDay("B202"), oneDay("C303")},
                           {LineSpec{7, u'H', {{"A101", 3}, {"B202", 5}, {"C303", 8}}}}, 2010, 3);
    package.month.AllTrips.remove(QStringLiteral("B202"));
    const Lines &line = *package.month.AllLines.at(0);

    CalendarEventList days;
    EXPECT_EQ(printcalendarload::loadDutyDays(line, package.month, days), "B202");
    // Only A101 was loaded: one day gives three duty entries, two legs and one hotel key. C303
    // adds nothing, although it exists, because the load ends at B202.
    EXPECT_EQ(days.size(), 3);
    CalendarEventList legs;
    EXPECT_EQ(printcalendarload::loadLegs(line, package.month, legs), "B202");
    EXPECT_EQ(legs.size(), 2);
    velk::CaseInsensitiveDict<QString> keys;
    EXPECT_EQ(printcalendarload::loadHotelKeys(line, package.month, keys), "B202");
    EXPECT_EQ(keys.count(), 1);
    for (const CalendarEvent &e : days.events() + legs.events())
        EXPECT_EQ(e.pairing, "A101");
}

TEST(PrintCalendarLoad, ADayWithoutLegsOrOvernightGetsEmptyTexts)
{
    // Two days long with no legs at all, so neither day has a departure or arrival time to show.
    TripSpec bare = oneDay("F606");
    bare.length = 2;
    bare.legs.clear();
    PackageFixture package({bare}, {LineSpec{7, u'R', {{"F606", 9}}}}, 2010, 3);
    CalendarEventList events;
    EXPECT_EQ(printcalendarload::loadDutyDays(*package.month.AllLines.at(0), package.month, events),
              QString());
    // Each day keeps its three entries even when the texts are empty; the middle one always starts
    // with a space, which is all that is left of it on the second day.
    EXPECT_EQ(entries(events), (QStringList{
                                   "2010-03-09 F606 2010-03-09|",
                                   "2010-03-09 F606 2010-03-09| DFW",
                                   "2010-03-09 F606 2010-03-09|",
                                   "2010-03-10 F606 2010-03-09|",
                                   "2010-03-10 F606 2010-03-09| ",
                                   "2010-03-10 F606 2010-03-09|",
                               }));
    // The six duty entries are cleared even though there is no leg to put in their place.
    printcalendarload::loadLegs(*package.month.AllLines.at(0), package.month, events);
    EXPECT_TRUE(events.isEmpty());
}
