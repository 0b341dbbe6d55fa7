#pragma once

#include <QString>

#include "model/packagefixture.h"
#include "model/packagetext.h"

namespace velktest {

// Minutes of an hhmm clock value (1830 is 18 h 30 min).
inline int minutesOf(int hhmm)
{
    return hhmm / 100 * 60 + hhmm % 100;
}

// A pairing of `length` days with one leg a day, reporting day 1 at
// `report` (a brief of one hour before the first departure) and arriving
// at `arrive` on its last day. Each day pays `dayPay` (hhmm).
inline TripSpec commuteTrip(const QString &name, int report, int arrive, int length = 1,
                            const QString &dayPay = QStringLiteral("0500"))
{
    TripSpec trip;
    trip.name = name;
    trip.length = length;
    trip.briefTime = QStringLiteral("0100");
    trip.debriefTime = QStringLiteral("0030");
    trip.departTime = QStringLiteral("%1").arg(report + 100, 4, 10, QLatin1Char('0'));
    trip.arriveTime = QStringLiteral("%1").arg(arrive, 4, 10, QLatin1Char('0'));
    for (int d = 0; d < length; ++d) {
        LegSpec leg;
        leg.depart = d * 1440 + minutesOf(report) + 60;
        leg.arrive = d * 1440 + (d + 1 == length ? minutesOf(arrive) : minutesOf(report) + 180);
        if (leg.arrive <= leg.depart)
            leg.arrive = leg.depart + 30;
        leg.newDay = d > 0;
        trip.legs.append(leg);
        trip.dayPay.append(dayPay);
    }
    return trip;
}

} // namespace velktest
