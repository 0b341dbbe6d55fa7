// The line statistics: duty dates, days off, trip mix, AM/PM, aircraft
// changes, legs, deadheads and time away from base.
#include <algorithm>

#include "model/bidmonth.h"
#include "model/bidmonthdates.h"
#include "model/lines.h"
#include "model/trips.h"
#include "text/textpool.h"
#include "text/textvalue.h"

// The first pairing alone decides. Without it, or when its value is neither 1 nor 2, myAMPM keeps
// what it held before.
void Lines::ampm()
{
    const Trips *first = tripAt(0);
    if (!first)
        return;
    if (first->myAMPM == 1)
        myAMPM = QStringLiteral("AM");
    else if (first->myAMPM == 2)
        myAMPM = QStringLiteral("PM");
}

// A line without pairings gets 0 days off, because workDays then answers the whole month.
void Lines::daysOff(const BidMonth &month)
{
    myDaysOffInteger = velk::daysOfBidMonth(month) - workDays(month);
}

// Adds up pairing lengths, not distinct dates, so a day covered by two pairings counts twice. A
// position without a linked pairing adds nothing.
qint32 Lines::workDays(const BidMonth &month) const
{
    const qint32 monthDays = velk::daysOfBidMonth(month);
    // A line without pairings counts as working every day of the month.
    if (myPairings.isEmpty())
        return monthDays;
    qint32 worked = 0;
    for (qsizetype i = 0; i < myPairings.size(); ++i) {
        const Trips *trip = tripAt(i);
        if (!trip)
            continue;
        // Start days count from 1. In a month of 30 days, a pairing of 5 days that starts on day
        // 28 fails 5 <= 2 and counts 30 - 28 + 1 = 3 days: 28, 29 and 30.
        const qint32 start = myPairDays[i];
        const qint32 length = trip->myTripLength;
        // Days that run into the next month are not counted.
        worked += length <= monthDays - start ? length : monthDays - start + 1;
    }
    return worked;
}

// Counts the pairings of 1, 2, 3 and 4 days and writes the counts in that order: two 3-day
// pairings and one 4-day pairing give "0021". Other lengths are left out.
void Lines::T234()
{
    qint32 counts[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < myPairings.size(); ++i) {
        const Trips *trip = tripAt(i);
        if (trip && trip->myTripLength >= 1 && trip->myTripLength <= 4)
            ++counts[trip->myTripLength - 1];
    }
    QString text;
    for (const qint32 count : counts)
        text += QString::number(count);
    // Every line keeps one: the program's shared copy.
    myT234 = velk::sharedShortText(text);
}

void Lines::aircraftChanges()
{
    qint32 changes = 0;
    for (const auto &trip : std::as_const(myTripsReference))
        changes += trip->aircraftChangeCount();
    myAircraftChanges = changes;
}

// Every pairing adds a start date, but only a linked one adds an end date and duty dates, so the
// start and end lists match by position only when all pairings are linked. Duty dates are not cut
// at the month's end as the count in workDays is.
void Lines::datesOfMonth(const BidMonth &month)
{
    myDatesOfMonth.clear();
    myPairingEndDates.clear();
    myPairingStartDates.clear();
    // Room for exactly the dates to come: a month's lines keep them.
    qsizetype days = 0;
    for (qsizetype i = 0; i < myPairings.size(); ++i) {
        if (const Trips *trip = tripAt(i))
            days += std::max(trip->myTripLength, 0);
    }
    myDatesOfMonth.reserve(days);
    myPairingStartDates.reserve(myPairings.size());
    myPairingEndDates.reserve(myTripsReference.size());
    for (qsizetype i = 0; i < myPairings.size(); ++i) {
        const velk::Date start = velk::bidMonthDay(month, myPairDays[i]);
        myPairingStartDates.append(start);
        const Trips *trip = tripAt(i);
        if (!trip)
            continue;
        const qint32 length = trip->myTripLength;
        // The start day is itself a duty day: 3 days from the 10th end on the 12th.
        myPairingEndDates.append(start.addDays(length - 1));
        for (qint32 k = 0; k < length; ++k)
            myDatesOfMonth.append(start.addDays(k));
    }
}

// Without linked pairings the earlier myLegs stays, whereas aircraftChanges and TAFB write 0.
void Lines::legs()
{
    if (myTripsReference.isEmpty())
        return;
    qint32 count = 0;
    for (const auto &trip : std::as_const(myTripsReference))
        count += trip->legCount();
    myLegs = count;
}

void Lines::maxLegs()
{
    if (myTripsReference.isEmpty())
        return;
    qint32 most = 0;
    for (const auto &trip : std::as_const(myTripsReference)) {
        trip->maxLegsPerDay();
        most = std::max(most, trip->myMaxLegsPerDay);
    }
    myMaxLegs = most;
}

void Lines::deadHeads()
{
    if (myTripsReference.isEmpty())
        return;
    myDeadheads = 0;
    for (const auto &trip : std::as_const(myTripsReference)) {
        trip->tripDeadheads();
        if (trip->myTripDeadheads > 0)
            myDeadheads += trip->myTripDeadheads;
    }
}

// Reads the results of daysOff and datesOfMonth, so both must have run. With 14 days off and 3
// vacation dates that fall on duty dates, the result is 17.
void Lines::daysOffVacation()
{
    qint32 onDuty = 0;
    for (const velk::Date &vacation : std::as_const(myVacationDates)) {
        const QDate day = vacation.date();
        for (const velk::Date &duty : std::as_const(myDatesOfMonth)) {
            if (duty.date() == day)
                ++onDuty;
        }
    }
    if (myDaysOffInteger > 0)
        myDaysOffVacation = myDaysOffInteger + onDuty;
}

void Lines::TAFB()
{
    float hours = 0;
    for (const auto &trip : std::as_const(myTripsReference))
        hours += trip->myTAFB;
    myLineTAFB = hours;
}
