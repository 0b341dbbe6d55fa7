/*
 * Checks how a bid line becomes calendar entries and export lists, and how a pressed day leads
 * back to its pairing. A PackageFixture builds the month, its pairings and its lines;
 * fillLineCalendar walks the line's pairings, adds three entries for each day and appends one item
 * per day to the three export lists. Those lists belong together by index, so they must stay
 * equally long. pairingOnDay then reads the entries that were filled in.
 */
#include <gtest/gtest.h>

#include "calendar/calendarevent.h"
#include "calendar/linecalendar.h"
#include "model/packagefixture.h"
#include "support/testsupport.h"

namespace {

using velktest::LegSpec;
using velktest::LineSpec;
using velktest::threeDayTrip;
using velktest::TripSpec;

// What one run leaves behind. The missing text names the pairing that could not be found and is
// empty when the run got through the line.
struct Filled
{
    CalendarEventList events;
    LineCalendarExport out;
    QString missing;
};

// The current time is fixed, since it ends up in the entries as their ToDate and would otherwise
// change from run to run.
Filled fill(const Lines &line, const BidMonth &month, const HotelSource &hotels = {})
{
    Filled f;
    f.missing =
        fillLineCalendar(line, month, hotels, velk::Date(2010, 11, 20, 15, 0), f.events, f.out);
    return f;
}

// The date goes in front so that a comparison also catches an entry on the wrong day. A station
// has a leading space of its own and therefore shows two.
QStringList summaries(const CalendarEventList &events)
{
    QStringList out;
    for (const CalendarEvent &e : events.events())
        out.append(e.FromDate.sqlDate() + u' ' + e.Summary);
    return out;
}

TEST(LineCalendar, MonthEndPairingWithAHotelFillsEntriesAndExport)
{
    // December: a pairing from the 30th runs into January 1 of the next year.
    velktest::PackageFixture package({threeDayTrip("A101")}, {LineSpec{7, u'H', {{"A101", 30}}}},
                                     2010, 12);
    velk::CaseInsensitiveDict<QString> data, list;
    // The key is the pairing name with the month and day it starts, 12 and 30. Field 1 belongs to
    // the first night and leads to the Westin text; field 2 is 12, which the list does not hold,
    // so the second night reports no data.
    data.setValue("A1011230", "11,12");
    list.setValue("11", "Westin Airport (555-0100) trans hotel van");
    const HotelSource hotels{&data, &list, true};
    const Filled f = fill(*package.month.AllLines.at(0), package.month, hotels);
    EXPECT_TRUE(f.missing.isEmpty());
    // Each day's cell lists start, station, end.
    EXPECT_EQ(summaries(f.events),
              (QStringList{"2010-12-30 0700", "2010-12-30  DFW", "2010-12-30 1200",
                           "2010-12-31 0800", "2010-12-31  DFW", "2010-12-31 1000",
                           "2011-01-01 0820", "2011-01-01  DFW", "2011-01-01 1020"}));
    for (const CalendarEvent &e : f.events.events()) {
        EXPECT_TRUE(e.AllDayEvent);
        EXPECT_EQ(e.pairing, QStringLiteral("A101"));
        EXPECT_EQ(e.pairingDate, e.FromDate);
        EXPECT_EQ(e.pairingStartDate, velk::Date(2010, 12, 30));
        // The end is the day of the run with its 15:00 dropped, not the day of the entry, so it
        // can lie before the start.
        EXPECT_EQ(e.ToDate, velk::Date(2010, 11, 20));
    }
    EXPECT_EQ(f.out.iCalSummary, (QStringList{"DFW", "DFW", "DFW"}));
    EXPECT_EQ(f.out.iCalEventDate,
              (QList<velk::Date>{velk::Date(2010, 12, 30), velk::Date(2010, 12, 31),
                                 velk::Date(2011, 1, 1)}));
    // A description holds the report time on the first day, a line for each leg and then the
    // hotel. The hotel text stops before trans, and the last day has no hotel line because no
    // night follows it.
    EXPECT_EQ(f.out.iCalDescription,
              (QStringList{"Report 0600\n0100 ATL 0700 DFW 0900 7 \n0101 ATL 1000 DFW 1200 7 C\n"
                           "Westin Airport (555-0100)",
                           "0102 ATL 0800 DFW 1000 7 \nNo Hotel Data Available",
                           "0103 ATL 0820 DFW 1020 7 \n"}));
}

// With the setting off or no dictionaries there is no text. With both present, a night past the
// key's fields, a number not in the list and an unknown key give the same notice. The key is found
// in either case, and a text that begins with trans is kept whole.
TEST(LineCalendar, HotelTextsFollowTheSettingAndTheData)
{
    velk::CaseInsensitiveDict<QString> data, list;
    data.setValue("A1010305", "1,2");
    list.setValue("1", "trans first");
    const std::tuple<HotelSource, qint32, const char *> cases[] = {
        {HotelSource{&data, &list, false}, 1, ""},
        {HotelSource{nullptr, nullptr, true}, 1, ""},
        {HotelSource{&data, &list, true}, 1, "trans first"},
        {HotelSource{&data, &list, true}, 2, "No Hotel Data Available"},
        {HotelSource{&data, &list, true}, 3, "No Hotel Data Available"},
    };
    for (const auto &[hotels, night, expected] : cases)
        EXPECT_EQ(hotels.hotelText("a1010305", night), QString::fromLatin1(expected)) << night;
    const HotelSource shown{&data, &list, true};
    EXPECT_EQ(shown.hotelText("B2020305", 1), QStringLiteral("No Hotel Data Available"));
}

TEST(LineCalendar, ReserveLineShowsReportAndReleaseTimes)
{
    TripSpec reserve;
    reserve.name = "AW01";
    reserve.length = 1;
    reserve.dayPay = {"0400"};
    reserve.departTime = "0500";
    reserve.arriveTime = "1700";
    velktest::PackageFixture package({reserve}, {LineSpec{3, u'R', {{"AW01", 4}}}}, 2010, 3);
    const Lines &line = *package.month.AllLines.at(0);
    const Trips &trip = *package.month.AllTrips.value("AW01");
    const Filled f = fill(line, package.month);
    // A reserve line has no flights to show, so the entries around the station carry the report
    // and release times instead of departure and arrival.
    EXPECT_EQ(summaries(f.events),
              (QStringList{"2010-03-04 " + trip.reportTimeForDay(1), "2010-03-04  DFW",
                           "2010-03-04 " + trip.releaseTimeForDay(1)}));
    // If report and departure were equal, the comparison above could not tell which of them was
    // used.
    EXPECT_NE(trip.reportTimeForDay(1), trip.departTimeForDay(1));
}

TEST(LineCalendar, MissingPairingStopsAndKeepsWhatCameBefore)
{
    velktest::PackageFixture package({threeDayTrip("A101"), threeDayTrip("B202")},
                                     {LineSpec{1, u'H', {{"A101", 2}, {"B202", 10}}}}, 2010, 3);
    package.month.AllTrips.remove("B202");
    const Filled f = fill(*package.month.AllLines.at(0), package.month);
    // The first pairing has already given 3 days of 3 entries and 3 export items when B202 is not
    // found. They stay, so a caller has to look at the returned name to know that the line is
    // incomplete.
    EXPECT_EQ(f.missing, QStringLiteral("B202"));
    EXPECT_EQ(f.events.size(), 9);
    EXPECT_EQ(f.out.iCalSummary.size(), 3);
}

TEST(LineCalendar, ExportListsStayParallelWhenDutyDaysAndDaysDiffer)
{
    // Two duty days in a pairing of three days, and three in one of one;
    // the first also lists a station for its first day only.
    TripSpec longer = threeDayTrip("A101");
    longer.legs.removeLast();
    longer.dayPay = {"0500"};
    TripSpec shorter = threeDayTrip("B202");
    shorter.length = 1;
    velktest::PackageFixture package({longer, shorter},
                                     {LineSpec{1, u'H', {{"A101", 2}, {"B202", 10}}}}, 2010, 3);
    const Filled f = fill(*package.month.AllLines.at(0), package.month);
    // Three days of A101 and one of B202. The number of days decides the length of the lists, not
    // the number of duty days.
    ASSERT_EQ(f.out.iCalSummary.size(), 4);
    EXPECT_EQ(f.out.iCalEventDate.size(), 4);
    ASSERT_EQ(f.out.iCalDescription.size(), 4);
    // The blanks hold the places of A101's second and third day. Left out, they would move B202's
    // station onto a day of A101.
    EXPECT_EQ(f.out.iCalSummary, (QStringList{"DFW", "", "", "DFW"}));
    EXPECT_TRUE(f.out.iCalDescription[2].isEmpty());
    // The extra duty days of the short pairing join its one day.
    EXPECT_TRUE(f.out.iCalDescription[3].startsWith(QStringLiteral("Report ")));
    EXPECT_TRUE(f.out.iCalDescription[3].endsWith(QStringLiteral("0103 ATL 0820 DFW 1020 7 \n")));
}

TEST(PairingOnDay, TheLastEntryOfThePressedDayNamesThePairing)
{
    // A pairing that ends on the 3rd and one that starts that day: the
    // ending one's entries stand last that day (entries of one start stand
    // newest first). The next month's first day lies in the trailing cells.
    velktest::PackageFixture package(
        {threeDayTrip("A101"), threeDayTrip("B202"), threeDayTrip("C303")},
        {LineSpec{1, u'H', {{"A101", 1}, {"B202", 3}, {"C303", 30}}}}, 2010, 12);
    const Filled f = fill(*package.month.AllLines.at(0), package.month);
    const velk::Date now(2010, 11, 20, 15, 0);
    struct Case
    {
        velk::Date pressed;
        const char *pairing;
        velk::Date start;
    };
    // On December 3 both A101 and B202 have entries. A101 was added first, so its entries stand
    // last that day and it is the one found. January 1 belongs to the following year although
    // December 2010 is on show. A day without entries gives no pairing and a start made of that
    // day and the current time.
    const Case cases[] = {
        {velk::Date(2010, 12, 2, 10), "A101", velk::Date(2010, 12, 1)},
        {velk::Date(2010, 12, 3, 10), "A101", velk::Date(2010, 12, 1)},
        // The year of the press plays no part.
        {velk::Date(1999, 12, 4, 10), "B202", velk::Date(2010, 12, 3)},
        {velk::Date(2011, 1, 1, 10), "C303", velk::Date(2010, 12, 30)},
        {velk::Date(2010, 12, 20, 10), "", velk::Date(2010, 12, 20, 15, 0)},
    };
    for (const Case &c : cases) {
        // The month and year on show are passed along, because the year of the found day comes
        // from them and not from the press: December 4, 1999 is looked up as December 4, 2010.
        const PairingOnDay found = pairingOnDay(f.events, c.pressed, 12, 2010, now);
        EXPECT_EQ(found.pairing, QString::fromLatin1(c.pairing))
            << c.pressed.sqlDate().toStdString();
        EXPECT_EQ(found.start, c.start) << c.pressed.sqlDate().toStdString();
    }
}

} // namespace
