/*
 * Builds pairing texts with the fixture's Pairing, parses them with Trips and checks what comes
 * out. The header supplies names, times and paid days, while the joined time and flight records
 * supply the legs. Duty-day queries work on those legs, except that reserve pairings answer most
 * of them from the header times. Trip totals are zero after parsing and are filled in by the calls
 * that compute them, so those calls must come before the fields are read. Incomplete texts must
 * lead to empty answers or OutOfBounds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/trips.h"
#include "support/testsupport.h"
#include "text/checked.h"
#include "tripsfixture.h"

using tripsfixture::descriptor;
using tripsfixture::field;
using tripsfixture::Pairing;

namespace {

// Three duty days: three legs, a deadhead after a 10:30 ground time, and two
// legs after a layover of 27 hours. The fifth descriptor runs over from the
// first flight record into the second.
Pairing threeDayPairing()
{
    Pairing p;
    p.name = QStringLiteral("C303");
    p.length = QStringLiteral("3");
    p.brief = QStringLiteral("0115");
    p.debrief = QStringLiteral("0020");
    // An entry is a three-character station and a pay in hours and minutes. The blank second entry
    // is unpaid, so the paid list has two items: 5:30 and 8:15.
    p.days = {QStringLiteral("BOS0530"), QStringLiteral("XXX    "), QStringLiteral("ORD 815")};
    // Fields alternate between departure and arrival, in minutes from midnight of the first day:
    // 1575 is 0215 on day 2 and 3420 is 0900 on day 3. The flag true marks the departure that
    // opens a new duty day.
    p.timeFields = {field(420),        field(530),  field(600),        field(700),
                    field(760),        field(945),  field(1575, true), field(1800),
                    field(3420, true), field(3500), field(3560),       field(3700)};
    p.descriptors = {
        descriptor(QStringLiteral("101"), QStringLiteral("ATL"), QStringLiteral("BOS")),
        descriptor(QStringLiteral("102"), QStringLiteral("BOS"), QStringLiteral("LGA")),
        descriptor(QStringLiteral("103"), QStringLiteral("LGA"), QStringLiteral("DCA"),
                   QStringLiteral("  "), QStringLiteral("*")),
        descriptor(QStringLiteral("104"), QStringLiteral("DCA"), QStringLiteral("ORD"),
                   QStringLiteral("DH")),
        descriptor(QStringLiteral("1105"), QStringLiteral("ORD"), QStringLiteral("MSP")),
        descriptor(QStringLiteral("106"), QStringLiteral("MSP"), QStringLiteral("ATL"))};
    return p;
}

// No time fields or descriptors are set, so the pairing has no legs and its report and release
// must come from the header: 0645 less 0100 is 0545, and 1730 plus 0030 is 1800.
Pairing reservePairing(const QString &name)
{
    Pairing p;
    p.name = name;
    p.length = QStringLiteral("3");
    p.departTime = QStringLiteral("0645");
    p.brief = QStringLiteral("0100");
    p.arriveTime = QStringLiteral("1730");
    p.debrief = QStringLiteral("0030");
    p.days = {QStringLiteral("ATL0400"), QStringLiteral("ATL0415")};
    return p;
}

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

TEST(Trips, HeaderFieldsOfTheFirstRecord)
{
    Pairing p = threeDayPairing();
    p.lineType = QStringLiteral("X");
    p.departTime = QStringLiteral("0630");
    p.arriveCity = QStringLiteral("MSP");
    p.ampm = QStringLiteral("2");
    const Trips t(p.text());

    EXPECT_EQ(t.Trip(), QStringLiteral("C303"));
    EXPECT_EQ(t.myTripLineType, QStringLiteral("X"));
    EXPECT_EQ(t.myTripLength, 3);
    EXPECT_EQ(t.DepartCity(), QStringLiteral("ATL"));
    // Header times are plain numbers, so 0630 becomes 630. They come from the header alone: the
    // first leg of this pairing leaves at 0700.
    EXPECT_EQ(t.DepartTime(), 630);
    EXPECT_EQ(t.ArriveCity(), QStringLiteral("MSP"));
    EXPECT_EQ(t.ArriveTime(), 1815);
    EXPECT_EQ(t.myAMPM, 2);
    EXPECT_EQ(t.myTripFlightTime, 512);
    EXPECT_EQ(t.myStartFltNumber, QStringLiteral("1234"));
    EXPECT_EQ(t.myEndFltNumber, QStringLiteral("5678"));
    EXPECT_EQ(t.myBriefTime, QStringLiteral("0115"));
    EXPECT_EQ(t.myDebriefTime, QStringLiteral("0020"));
    EXPECT_EQ(t.timeAwayFromBase(), QStringLiteral("5610"));
    EXPECT_EQ(t.operator_convert(), QString());
    // Totals stay zero until dutyTimeForTrip, allTripPay, maxLegsPerDay and tripDeadheads are
    // called; parsing does not fill them.
    EXPECT_EQ(t.myTripDutyTime, 0.0f);
    EXPECT_EQ(t.myTripPay, 0.0f);
    EXPECT_EQ(t.myMaxLegsPerDay, 0);
    EXPECT_EQ(t.myTripDeadheads, 0);
}

TEST(Trips, MorningCodeOneIsAmAnythingElsePm)
{
    const struct
    {
        const char *code;
        const char *text;
    } cases[] = {{"1", "AM"}, {"2", "PM"}, {"0", "PM"}, {" ", "PM"}, {"x", "PM"}};
    for (const auto &c : cases) {
        Pairing p;
        p.ampm = str(c.code);
        EXPECT_EQ(Trips(p.text()).tripAMPM(), str(c.text)) << c.code;
    }
}

TEST(Trips, DayEntriesKeepPaidDaysOnly)
{
    // An entry with zero or blank pay is dropped together with its station, which keeps both lists
    // in step and moves later entries forward: LAX, the third entry, ends up at index 0. A blank
    // station with pay is kept. 0045 is 45 minutes, so 0.75.
    const struct
    {
        QStringList entries;
        QStringList stations;
        QList<double> pays;
    } cases[] = {
        {{str("BOS0530")}, {str("BOS")}, {5.5}},
        {{str("BOS 530")}, {str("BOS")}, {5.5}},
        {{str("DCA0000"), str("MSP    "), str("LAX0045")}, {str("LAX")}, {0.75}},
        {{str("AB 1000"), str("   0115")}, {str("AB "), str("   ")}, {10.0, 1.25}},
        {{}, {}, {}},
        {QStringList(10, str("ORD0100")), QStringList(10, str("ORD")), QList<double>(10, 1.0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entries.join(u'|').toStdString());
        Pairing p;
        p.days = c.entries;
        const Trips t(p.text());
        EXPECT_EQ(t.myOvernightCitys, c.stations);
        // Equal sizes are required before the loop indexes both lists.
        ASSERT_EQ(t.myDayPay.size(), c.pays.size());
        for (qsizetype i = 0; i < c.pays.size(); ++i)
            EXPECT_DOUBLE_EQ(t.myDayPay[i], c.pays[i]);
    }
}

TEST(Trips, TimeAwayFromBaseRunsFromAnHourBeforeToHalfAnHourAfter)
{
    Pairing p;
    p.timeFields = {field(420), field(530), field(1000), field(1530)};
    p.descriptors = {descriptor(str("1"), str("ATL"), str("BOS")),
                     descriptor(str("2"), str("BOS"), str("ATL"))};
    const Trips twoLegs(p.text());
    // From 420 to 1530 is 1110 minutes; with 60 before and 30 after that makes 1200, or 20 hours.
    EXPECT_FLOAT_EQ(twoLegs.myTAFB, 20.0f);
    EXPECT_EQ(twoLegs.timeAwayFromBase(), QStringLiteral("2000"));

    const Trips threeDays(threeDayPairing().text());
    EXPECT_FLOAT_EQ(threeDays.myTAFB, 3370.0f / 60.0f);
    EXPECT_EQ(threeDays.timeAwayFromBase(), QStringLiteral("5610"));

    // Without time records the pairing still counts its fixed 90 minutes.
    const Trips noTimes(Pairing().text());
    EXPECT_FLOAT_EQ(noTimes.myTAFB, 1.5f);
    EXPECT_EQ(noTimes.timeAwayFromBase(), QStringLiteral("130"));
}

// The first five and the last four characters left after every blank
// followed by "0" is dropped, whatever fields they come from.
TEST(Trips, TimeAwayFromBaseReadsTheTimeTextWithoutItsBlankZeros)
{
    // In the first case dropping the blank zero leaves 004200530 and a closing blank. The first
    // five characters give 420 and the last four, blank included, give 530, so 530 - 420 + 90 =
    // 200 minutes, or 320. In the fourth case two drops leave 4200530 and a blank, so the start
    // reads as 42005 and the result is -41385 minutes, or -68945.
    const struct
    {
        const char *timeText;
        qint64 minutes;
        const char *text;
    } cases[] = {
        {"00420 00530 ", 200, "320"},
        // A blank before another digit stays, and so does a mark.
        {"00420 10600 ", 270, "430"},
        {"00420900545 ", 215, "335"},
        // A blank zero at the start pulls the next field into the first five.
        {" 0420 00530 ", 560 - 42005 + 60, "-68945"},
        {"00045 ", 90, "130"},
        // A lone zero after the last field is dropped with its blank.
        {"00420 01530 0", 1200, "2000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timeText);
        Pairing p;
        p.timeFields = {str(c.timeText)};
        const Trips t(p.text());
        EXPECT_FLOAT_EQ(t.myTAFB, static_cast<float>(static_cast<double>(c.minutes) / 60.0));
        EXPECT_EQ(t.timeAwayFromBase(), str(c.text));
    }
}

TEST(Trips, LegsAreCutFromTheJoinedTimeAndFlightRecords)
{
    const Pairing p = threeDayPairing();
    ASSERT_EQ(p.records().size(), 6); // three header records, one time, two flight
    const Trips t(p.text());
    ASSERT_EQ(t.legCount(), 6);

    // Ground time runs from a leg's arrival to the next departure, also across a layover: 1575 -
    // 945 = 630 for the third leg. The last leg has no successor and gets 0. The new-day mark sits
    // on the leg that opens the day, not on the one that closes the day before.
    const struct
    {
        const char *number;
        const char *from;
        const char *to;
        qint32 depart;
        qint32 arrive;
        qint32 ground;
        const char *newDay;
    } legs[] = {
        {"0101", "ATL", "BOS", 420, 530, 70, " "},   {"0102", "BOS", "LGA", 600, 700, 60, " "},
        {"0103", "LGA", "DCA", 760, 945, 630, " "},  {"0104", "DCA", "ORD", 1575, 1800, 1620, "9"},
        {"1105", "ORD", "MSP", 3420, 3500, 60, "9"}, {"0106", "MSP", "ATL", 3560, 3700, 0, " "},
    };
    for (qsizetype i = 0; i < t.myLegs.size(); ++i) {
        SCOPED_TRACE(i);
        const Legs &leg = t.myLegs[i];
        EXPECT_EQ(leg.flightNumber(), str(legs[i].number));
        EXPECT_EQ(leg.departCity(), str(legs[i].from));
        EXPECT_EQ(leg.arriveCity(), str(legs[i].to));
        EXPECT_EQ(leg.myDepartMinutes, legs[i].depart);
        EXPECT_EQ(leg.myArriveMinutes, legs[i].arrive);
        EXPECT_EQ(leg.myGroundMinutes, legs[i].ground);
        EXPECT_EQ(leg.newDay(), str(legs[i].newDay));
    }
    // The star given to the third descriptor is reported as C.
    EXPECT_EQ(t.myLegs[2].aircraftChange(), QStringLiteral("C"));
    EXPECT_EQ(t.myLegs[3].deadHead(), QStringLiteral("DH"));
}

TEST(Trips, ABlankDescriptorEndsTheLegs)
{
    Pairing p = threeDayPairing();
    // Reading stops at the first blank descriptor, so the four filled ones behind it are not
    // reached and one leg remains.
    p.descriptors[1] = QString(15, u' ');
    EXPECT_EQ(Trips(p.text()).legCount(), 1);

    p.descriptors.clear();
    const Trips noFlights(p.text());
    EXPECT_EQ(noFlights.legCount(), 0);
    // The time text is still read: the time away from base is the three days'.
    EXPECT_EQ(noFlights.timeAwayFromBase(), QStringLiteral("5610"));

    // More descriptors than time fields: the extra legs get empty times.
    Pairing shortTimes = threeDayPairing();
    // The two fields cover only the first leg. The number of legs follows the descriptors, so the
    // other five keep their cities and get zero times.
    shortTimes.timeFields = {field(420), field(530)};
    const Trips t(shortTimes.text());
    ASSERT_EQ(t.legCount(), 6);
    EXPECT_EQ(t.myLegs[0].myArriveMinutes, 530);
    EXPECT_EQ(t.myLegs[5].myDepartMinutes, 0);
    EXPECT_EQ(t.myLegs[5].departCity(), QStringLiteral("MSP"));
}

TEST(Trips, DutyDayQueries)
{
    const Trips t(threeDayPairing().text());
    // Report and release use the brief and debrief fields, but duty adds fixed amounts to the span
    // of the legs: 90 minutes on day 1 and 60 on later days. Day 1 gives 945 - 420 + 90 = 615, or
    // 1015, although 0545 to 1605 is 620 minutes. Rest is ground time less 60: 630 - 60 = 570, or
    // 930. Flight minutes sum the legs without ground time: 110 + 100 + 185 = 395.
    const struct
    {
        qint32 day;
        const char *report;
        const char *depart;
        const char *release;
        const char *arrive;
        const char *duty;
        float dutyHours;
        const char *rest;
        qint32 flightMinutes;
        const char *flightTime;
    } cases[] = {
        // Day 1 reports at the brief time; later days 30 minutes before.
        {1, "0545", "0700", "1605", "1545", "1015", 10.25f, "930", 395, "635"},
        // A deadhead day flies nothing; a 27-hour layover is a 26-hour rest.
        {2, "0145", "0215", "0620", "0600", "445", 4.75f, "2600", 0, "00"},
        {3, "0830", "0900", "1400", "1340", "540", 340.0f / 60.0f, "", 220, "340"},
        // Past the last duty day: releases are the last day's, duty runs from midnight.
        {4, "", "", "1400", "1340", "6210", 3730.0f / 60.0f, "", 0, "00"},
        {9, "", "", "1400", "1340", "6210", 3730.0f / 60.0f, "", 0, "00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(t.reportTimeForDay(c.day), str(c.report));
        EXPECT_EQ(t.departTimeForDay(c.day), str(c.depart));
        EXPECT_EQ(t.releaseTimeForDay(c.day), str(c.release));
        EXPECT_EQ(t.arriveTimeForDay(c.day), str(c.arrive));
        EXPECT_EQ(t.dutyTimeForDay(c.day), str(c.duty));
        EXPECT_FLOAT_EQ(t.dutyTimeForDay2(c.day), c.dutyHours);
        EXPECT_EQ(t.crewRest(c.day), str(c.rest));
        EXPECT_EQ(t.flightMinutesForDay(c.day), c.flightMinutes);
        EXPECT_EQ(t.flightTimeForDay(c.day), str(c.flightTime));
    }
}

TEST(Trips, DayZeroRaisesOutOfBounds)
{
    // Days count from 1. When legs exist, report, departure and flight minutes answer day 0 with
    // empty values, while the other five queries raise, so a caller has to rule out day 0 or catch
    // the exception.
    const Trips t(threeDayPairing().text());
    EXPECT_EQ(t.reportTimeForDay(0), QString());
    EXPECT_EQ(t.departTimeForDay(0), QString());
    EXPECT_EQ(t.flightMinutesForDay(0), 0);
    EXPECT_THROW(t.releaseTimeForDay(0), velk::OutOfBounds);
    EXPECT_THROW(t.arriveTimeForDay(0), velk::OutOfBounds);
    EXPECT_THROW(t.crewRest(0), velk::OutOfBounds);
    EXPECT_THROW(t.dutyTimeForDay(0), velk::OutOfBounds);
    EXPECT_THROW(t.dutyTimeForDay2(0), velk::OutOfBounds);
}

// A pairing whose flight records are missing answers as one without duty
// days, so that the lines holding it can still be computed.
TEST(Trips, APairingWithoutFlightRecordsHasNoDutyDays)
{
    Trips noLegs(Pairing().text());
    ASSERT_EQ(noLegs.legCount(), 0);
    EXPECT_TRUE(noLegs.isDamaged());
    // Days 0 and -1 are answered here as well: without legs no query raises, unlike day 0 of a
    // pairing that has legs.
    for (const qint32 day : {1, 2, 0, -1}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(noLegs.reportTimeForDay(day), QString());
        EXPECT_EQ(noLegs.departTimeForDay(day), QString());
        EXPECT_EQ(noLegs.releaseTimeForDay(day), QString());
        EXPECT_EQ(noLegs.arriveTimeForDay(day), QString());
        EXPECT_EQ(noLegs.dutyTimeForDay(day), QString());
        EXPECT_EQ(noLegs.dutyTimeForDay2(day), 0.0f);
        EXPECT_EQ(noLegs.crewRest(day), QString());
        EXPECT_EQ(noLegs.flightMinutesForDay(day), 0);
    }
    EXPECT_EQ(noLegs.dutyTimeForTrip(), 0.0f);

    EXPECT_FALSE(Trips(threeDayPairing().text()).isDamaged());
    // A reserve pairing has no legs either, but that is its normal form and does not count as
    // damage.
    EXPECT_FALSE(Trips(reservePairing(str("RW01")).text()).isDamaged());
}

TEST(Trips, AFirstLegMarkedAsANewDayLeavesDayOneWithoutDuty)
{
    // A damaged file: the first leg opens a new duty day, so day 1 has no leg.
    Pairing p;
    p.length = QStringLiteral("2");
    // 1860 is 0700 on the second day, and the mark puts the only leg into duty day 2.
    p.timeFields = {field(1860, true), field(1980)};
    p.descriptors = {
        descriptor(QStringLiteral("101"), QStringLiteral("ATL"), QStringLiteral("BOS"))};
    const Trips t(p.text());
    ASSERT_EQ(t.legCount(), 1);
    EXPECT_EQ(t.releaseTimeForDay(1), QString());
    EXPECT_EQ(t.crewRest(1), QString());
    // Only the absence of an exception is required for day 1; the duty value itself is left open.
    EXPECT_NO_THROW(t.dutyTimeForDay(1));
    EXPECT_NO_THROW(t.dutyTimeForDay2(1));
    EXPECT_FALSE(t.releaseTimeForDay(2).isEmpty());
}

TEST(Trips, DaysWithoutAPaidEntryHaveNoStationAndNoPay)
{
    const Trips t(threeDayPairing().text());
    // The day indexes the paid entries, not the calendar: day 2 is ORD, the third entry of the
    // pairing, because the unpaid one was dropped. 8.25 is shown as 8.3, and a value below one has
    // no leading zero. Days outside the paid list, negative ones included, give an empty station
    // and .0.
    const struct
    {
        qint32 day;
        const char *overnight;
        const char *pay;
    } cases[] = {
        {1, "BOS", "5.5"}, {2, "ORD", "8.3"}, {3, "", ".0"}, {0, "", ".0"}, {-5, "", ".0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(t.overnightForDay(c.day), str(c.overnight));
        EXPECT_EQ(t.payForDay(c.day), str(c.pay));
    }

    const Trips unpaid(Pairing().text());
    EXPECT_EQ(unpaid.overnightForDay(1), QString());
    EXPECT_EQ(unpaid.payForDay(1), QStringLiteral(".0"));
}

TEST(Trips, ReservePairingsAnswerFromTheirFixedTimes)
{
    for (const char *name : {"RW01", "rx01", "RY02", "Rz03"}) {
        SCOPED_TRACE(name);
        Trips t(reservePairing(str(name)).text());
        ASSERT_EQ(t.legCount(), 0);
        // The day makes no difference to these answers, not even day 7 of a three-day pairing.
        for (const qint32 day : {1, 2, 7}) {
            EXPECT_EQ(t.reportTimeForDay(day), QStringLiteral("0545"));
            EXPECT_EQ(t.releaseTimeForDay(day), QStringLiteral("1800"));
            EXPECT_EQ(t.dutyTimeForDay(day), QStringLiteral("1215"));
            // The numeric duty is zero although the text says 1215, so the trip's duty total below
            // is zero too.
            EXPECT_EQ(t.dutyTimeForDay2(day), 0.0f);
            EXPECT_EQ(t.crewRest(day), QStringLiteral("900"));
            EXPECT_EQ(t.flightTimeForDay(day), QString());
        }
        // Leg and paid-day queries make no exception for reserve pairings:
        // without legs there is no departure or arrival.
        EXPECT_EQ(t.departTimeForDay(1), QString());
        EXPECT_EQ(t.arriveTimeForDay(1), QString());
        // Overnight and pay still come from the paid entries: 0415 is 4.25, shown as 4.3, and 4 +
        // 4.25 gives the total of 8.25.
        EXPECT_EQ(t.overnightForDay(2), QStringLiteral("ATL"));
        EXPECT_EQ(t.payForDay(2), QStringLiteral("4.3"));

        EXPECT_EQ(t.tripFlightTime(), QString());
        EXPECT_EQ(t.timeAwayFromBase(), QString());
        // The stored number keeps the fixed 90 minutes even though the text for a reserve pairing
        // is empty.
        EXPECT_FLOAT_EQ(t.myTAFB, 1.5f);
        EXPECT_EQ(t.dutyTimeForTrip(), 0.0f);
        EXPECT_EQ(t.tripPay(), QStringLiteral("8.3"));
        EXPECT_FLOAT_EQ(t.allTripPay(), 8.25f);
    }
    // The reserve mark is the second character only.
    EXPECT_EQ(Trips(reservePairing(str("WA01")).text()).crewRest(1), QString());
}

// An afternoon reserve is released after midnight: its duty runs into the
// next day and is never negative.
TEST(Trips, ReserveDutyOfMorningAndAfternoonReserves)
{
    // Duty is release less report, and a day is added when the release is not later on the clock.
    // The second case runs from 1130 to 0230: 150 + 1440 - 690 = 900 minutes, or 1500. Here the
    // brief and debrief fields do count, unlike in the duty of flown days.
    const struct
    {
        const char *depart, *brief, *arrive, *debrief;
        const char *report, *release, *duty;
    } cases[] = {
        {"0645", "0100", "1730", "0030", "0545", "1800", "1215"}, // morning
        {"1230", "0100", "0200", "0030", "1130", "0230", "1500"}, // afternoon
        {"2300", "0000", "2330", "0030", "2300", "0000", "100"},  // release at midnight
        {"0500", "0100", "0500", "0000", "0400", "0500", "100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depart);
        Pairing p = reservePairing(str("RX07"));
        p.departTime = str(c.depart);
        p.brief = str(c.brief);
        p.arriveTime = str(c.arrive);
        p.debrief = str(c.debrief);
        const Trips t(p.text());
        for (const qint32 day : {1, 3}) {
            EXPECT_EQ(t.reportTimeForDay(day), str(c.report));
            EXPECT_EQ(t.releaseTimeForDay(day), str(c.release));
            EXPECT_EQ(t.dutyTimeForDay(day), str(c.duty));
        }
    }
}

TEST(Trips, FlightTimeOfTheRecordAsPlainNumber)
{
    // The digits are read as one number and written without padding, so 0045 becomes 45 and a
    // blank field 0.
    const struct
    {
        const char *field;
        const char *text;
    } cases[] = {{"0512", "512"}, {"0045", "45"}, {"1230", "1230"}, {"    ", "0"}};
    for (const auto &c : cases) {
        Pairing p;
        p.flightTime = str(c.field);
        EXPECT_EQ(Trips(p.text()).tripFlightTime(), str(c.text)) << c.field;
    }
}

TEST(Trips, TotalsAreStoredAndRepeatable)
{
    Trips t(threeDayPairing().text());
    // The second round shows that a call computes its total afresh; adding to the stored value
    // would double it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_FLOAT_EQ(t.dutyTimeForTrip(), 10.25f + 4.75f + 340.0f / 60.0f);
        EXPECT_FLOAT_EQ(t.myTripDutyTime, 10.25f + 4.75f + 340.0f / 60.0f);
        EXPECT_FLOAT_EQ(t.allTripPay(), 13.75f);
        EXPECT_FLOAT_EQ(t.myTripPay, 13.75f);
        EXPECT_EQ(t.tripPay(), QStringLiteral("13.8"));
        // This call and tripDeadheads leave their results in fields, which are read afterwards.
        t.maxLegsPerDay();
        EXPECT_EQ(t.myMaxLegsPerDay, 3);
        t.tripDeadheads();
        EXPECT_EQ(t.myTripDeadheads, 1);
    }

    // The duty total counts days 1 to the pairing's length, whatever the legs say.
    Pairing longer = threeDayPairing();
    // Day 4 has no legs, so it adds what dutyTimeForDay2 answers past the last duty day: 3730
    // minutes, counted from the first midnight.
    longer.length = QStringLiteral("4");
    EXPECT_FLOAT_EQ(Trips(longer.text()).dutyTimeForTrip(),
                    10.25f + 4.75f + 340.0f / 60.0f + 3730.0f / 60.0f);

    Trips unpaid(Pairing().text());
    EXPECT_EQ(unpaid.allTripPay(), 0.0f);
    EXPECT_EQ(unpaid.tripPay(), QStringLiteral(".0"));
    unpaid.maxLegsPerDay();
    unpaid.tripDeadheads();
    EXPECT_EQ(unpaid.myMaxLegsPerDay, 0);
    EXPECT_EQ(unpaid.myTripDeadheads, 0);
}

TEST(Trips, MostLegsInADutyDayAndDeadheadCount)
{
    // The first case has days of 3, 1 and 4 legs. The longest is the last one, which no further
    // mark closes, so it must be counted at the end of the list too. Deadhead legs count as legs
    // of their day.
    const struct
    {
        QList<bool> newDays;
        QList<bool> deadheads;
        qint32 most;
        qint32 deadheadCount;
    } cases[] = {
        {{false, false, false, true, true, false, false, false},
         {true, false, false, false, false, false, false, true},
         4,
         2},
        {{false, false}, {false, false}, 2, 0},
        {{false, true, false, true, false}, {true, false, true, false, false}, 2, 2},
    };
    for (const auto &c : cases) {
        Pairing p;
        for (qsizetype i = 0; i < c.newDays.size(); ++i) {
            // All departures fall within the first calendar day, so only the marks divide the legs
            // into duty days.
            p.timeFields << field(static_cast<int>(100 * i), c.newDays[i])
                         << field(static_cast<int>(100 * i + 50));
            // The lower-case dh must be counted like DH.
            p.descriptors << descriptor(QString::number(i + 1), str("ATL"), str("BOS"),
                                        c.deadheads[i] ? str("dh") : str("  "));
        }
        Trips t(p.text());
        ASSERT_EQ(t.legCount(), c.newDays.size());
        t.maxLegsPerDay();
        t.tripDeadheads();
        // A repeated call must leave the count as it was.
        t.tripDeadheads();
        EXPECT_EQ(t.myMaxLegsPerDay, c.most);
        EXPECT_EQ(t.myTripDeadheads, c.deadheadCount);
    }
}

TEST(Trips, ClockAndDurationTextsPastTheFifthDay)
{
    Pairing p;
    p.length = QStringLiteral("6");
    // Duty days follow the marks, not the calendar: the second leg is duty day 2 although 7300
    // lies in the sixth day. The clock texts drop the five full days, which leaves minute 100, or
    // 0140.
    p.timeFields = {field(420), field(530), field(7300, true), field(7400)};
    p.descriptors = {descriptor(str("1"), str("ATL"), str("BOS")),
                     descriptor(str("2"), str("BOS"), str("ATL"))};
    const Trips t(p.text());
    EXPECT_EQ(t.departTimeForDay(2), QStringLiteral("0140"));
    EXPECT_EQ(t.reportTimeForDay(2), QStringLiteral("0110"));
    EXPECT_EQ(t.arriveTimeForDay(2), QStringLiteral("0320"));
    EXPECT_EQ(t.releaseTimeForDay(2), QStringLiteral("0350"));
    // 6770 minutes on the ground less the hour of release and report.
    EXPECT_EQ(t.crewRest(1), QStringLiteral("11150"));

    // A report before the first midnight tells the evening before.
    Pairing early;
    early.brief = QStringLiteral("0100");
    // The report is 20 - 60 = -40, which wraps to 2320. Duty is not affected by the wrap: 130 - 20
    // + 90 = 200 minutes, or 320.
    early.timeFields = {field(20), field(130)};
    early.descriptors = {descriptor(str("1"), str("ATL"), str("BOS"))};
    const Trips e(early.text());
    EXPECT_EQ(e.reportTimeForDay(1), QStringLiteral("2320"));
    EXPECT_EQ(e.dutyTimeForDay(1), QStringLiteral("320"));
}

// Cutting a pairing anywhere (a truncated file) gives empty texts and zeros;
// a query either answers or raises OutOfBounds, never reads out of range.
TEST(Trips, TruncatedPairingTextsNeverReadOutOfRange)
{
    const QString full = threeDayPairing().text();
    // The first round parses an empty text and the last one the whole pairing, so both ends are
    // covered.
    for (qsizetype cut = 0; cut <= full.size(); ++cut) {
        Trips t(full.left(cut));
        EXPECT_LE(t.legCount(), 6);
        // Station and pay must be added or dropped together even when the cut falls inside a day
        // entry.
        EXPECT_EQ(t.myOvernightCitys.size(), t.myDayPay.size());
        tripsfixture::askEverything(t);
    }
}
