#include "pairinganswers.h"

#include "model/trips.h"

namespace pairinganswers {

DutyDay dutyDay(const Trips &trip, qint32 day)
{
    DutyDay d;
    d.report = answer([&] { return trip.reportTimeForDay(day); });
    d.release = answer([&] { return trip.releaseTimeForDay(day); });
    d.overnight = answer([&] { return trip.overnightForDay(day); });
    d.rest = answer([&] { return trip.crewRest(day); });
    d.block = answer([&] { return trip.flightTimeForDay(day); });
    d.duty = answer([&] { return trip.dutyTimeForDay(day); });
    // The pay list holds paid days only; a day past it has no pay to show.
    if (day >= 1 && day <= trip.myDayPay.size())
        d.pay = answer([&] { return trip.payForDay(day); });
    return d;
}

Totals totals(const Trips &trip)
{
    return {answer([&] { return trip.timeAwayFromBase(); }),
            answer([&] { return trip.tripFlightTime(); }), answer([&] { return trip.tripPay(); })};
}

} // namespace pairinganswers
