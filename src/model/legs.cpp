#include "model/legs.h"

#include "framework/textvalue.h"
#include "model/timetexts.h"

using velk::mid;
using velk::valInt;

Legs::Legs(const QString &timeItem, const QString &nextItem, const QString &flight)
{
    departArrive = timeItem;
    newDay = mid(timeItem, 6, 1);

    // A time field's first digit is not part of the leg's minute count.
    const qint32 dep = valInt(mid(timeItem, 2, 4));
    const qint32 arr = valInt(mid(timeItem, 8, 4));
    myDepartMinutes = dep;
    myArriveMinutes = arr;

    const qint64 block = qint64{arr} - dep;
    myFlightMinutes = velk::toInt32(block);
    flightTime = durationText(block);

    departTime = clockText(dep);
    arriveTime = clockText(arr);

    stopStart = nextItem;
    const qint32 arrived = valInt(mid(nextItem, 2, 4));
    const qint32 nextDeparture = valInt(mid(nextItem, 8, 4));
    const qint64 ground = nextDeparture != 0 ? qint64{nextDeparture} - arrived : 0;
    // Under an hour the ground time has no leading zero (45, 5), unlike the block time.
    groundTime =
        ground < 60 ? velk::format(static_cast<double>(ground), u"#") : durationText(ground);
    myGroundMinutes = velk::toInt32(ground);

    legFlight = flight;
    deadHead = mid(flight, 1, 2);
    flightNumber = mid(flight, 3, 4).trimmed();
    if (flightNumber.size() < 4)
        flightNumber.prepend(u'0');
    departCity = mid(flight, 7, 3);
    arriveCity = mid(flight, 10, 3);
    if (mid(flight, 13, 1) == u"*")
        aircraftChange = QStringLiteral("C");
    aircraftType = mid(flight, 14, 1);

    if (velk::sameText(deadHead, u"DH")) {
        flightTime = QStringLiteral("0");
        myFlightMinutes = 0;
    }
    // Descriptors that begin with "H" carry their own three-character flight tag.
    if (velk::sameText(mid(flight, 1, 1), u"H")) {
        deadHead.clear();
        flightNumber = mid(flight, 1, 3);
        flightTime.clear();
        groundTime.clear();
    }
}
