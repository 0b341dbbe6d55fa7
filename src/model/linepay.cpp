// The line pay rates, the pay carried into the next month and the pay of
// each duty date.
#include "model/bidmonth.h"
#include "model/bidmonthdates.h"
#include "model/lines.h"
#include "model/trips.h"

namespace {

// The pay of day k (from 0) of a pairing; a day without a pay entry pays 0.
double dayPay(const Trips &trip, qint32 k)
{
    return k >= 0 && k < trip.myDayPay.size() ? trip.myDayPay[k] : 0.0;
}

} // namespace

void Lines::payPerDay(const BidMonth &month)
{
    const qint32 worked = workDays(month);
    if (worked != 0)
        myPayPerDay = static_cast<float>(myPay / worked);
}

void Lines::payPerTAFB()
{
    float pay = 0;
    float hours = 0;
    for (const auto &trip : std::as_const(myTripsReference)) {
        hours += trip->myTAFB;
        pay += trip->allTripPay();
    }
    if (hours != 0)
        myPayPerTAFB = static_cast<float>(static_cast<double>(pay) / hours);
}

void Lines::payPerDutyDay(const BidMonth &month)
{
    float dutyHours = 0;
    // Only the last pairing can reach into the next month; the others count whole.
    for (qsizetype i = 0; i + 1 < myTripsReference.size(); ++i)
        dutyHours += myTripsReference[i]->dutyTimeForTrip();
    if (!myPairingStartDates.isEmpty() && !myTripsReference.isEmpty()) {
        const Trips &last = *myTripsReference.last();
        const qint32 start = myPairingStartDates.last().day();
        const qint32 monthDays = velk::daysOfBidMonth(month);
        for (qint32 k = 1; k <= last.myTripLength; ++k) {
            if (start + k - 1 <= monthDays)
                dutyHours += last.dutyTimeForDay2(k);
        }
    }
    if (dutyHours != 0)
        myPayPerDutyDay = static_cast<float>(myPay / dutyHours);
}

void Lines::payPerHour()
{
    const auto hours =
        static_cast<float>(myFlightMinutes / 60 + static_cast<double>(myFlightMinutes % 60) / 60);
    if (hours != 0)
        myPayPerHour = static_cast<float>(myPay / hours);
}

void Lines::carryOutPay()
{
    if (myTripsReference.isEmpty() || myPairingStartDates.isEmpty())
        return;
    const Trips &last = *myTripsReference.last();
    const QDate start = myPairingStartDates.last().date();
    myCarryOutPay = 0;
    for (qint32 k = 0; k < last.myTripLength; ++k) {
        const QDate day = start.addDays(k);
        if (day.month() != start.month() || day.year() != start.year())
            myCarryOutPay += dayPay(last, k);
    }
}

void Lines::datePay()
{
    if (myTripsReference.isEmpty())
        return;
    // The pay of every duty date, pairing by pairing as datesOfMonth laid
    // the dates out, each day taking its own pairing's entry; dates past the
    // pairings' days pay 0.
    // The line's table from the last pass is filled again in its own room.
    if (!myDatePay)
        myDatePay.emplace();
    DatePay &byDate = *myDatePay;
    byDate.clear();
    byDate.reserve(myDatesOfMonth.size());
    qsizetype i = 0;
    for (const auto &trip : std::as_const(myTripsReference)) {
        for (qint32 k = 0; k < trip->myTripLength && i < myDatesOfMonth.size(); ++k, ++i)
            byDate.insert(myDatesOfMonth[i].date(), dayPay(*trip, k));
    }
    for (; i < myDatesOfMonth.size(); ++i)
        byDate.insert(myDatesOfMonth[i].date(), 0.0);
}
