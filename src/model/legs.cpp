#include "model/legs.h"

#include "framework/textpool.h"
#include "framework/textvalue.h"
#include "model/timetexts.h"

using velk::midView;
using velk::valInt;

Legs::Legs(const QString &timeItem, const QString &nextItem, const QString &flight)
{
    velk::TextPool pool;
    *this = Legs(QStringView(timeItem), QStringView(nextItem), QStringView(flight), pool);
    // The leg keeps the next item it was given, sharing it.
    stopStart = nextItem;
}

Legs::Legs(QStringView timeItem, QStringView nextItem, QStringView flight, velk::TextPool &pool)
{
    newDay = pool.text(midView(timeItem, 6, 1));

    // A time field's first digit is not part of the leg's minute count.
    const qint32 dep = valInt(midView(timeItem, 2, 4));
    const qint32 arr = valInt(midView(timeItem, 8, 4));
    myDepartMinutes = dep;
    myArriveMinutes = arr;

    const qint64 block = qint64{arr} - dep;
    myFlightMinutes = velk::toInt32(block);
    flightTime = durationText(block);

    departTime = clockText(dep);
    arriveTime = clockText(arr);

    stopStart = nextItem.toString();
    const qint32 arrived = valInt(midView(nextItem, 2, 4));
    const qint32 nextDeparture = valInt(midView(nextItem, 8, 4));
    const qint64 ground = nextDeparture != 0 ? qint64{nextDeparture} - arrived : 0;
    // Under an hour the ground time has no leading zero (45, 5), unlike the
    // block time; none is no text at all, and a negative one is the plain
    // number.
    if (ground >= 10)
        groundTime = durationText(ground);
    else if (ground > 0)
        groundTime = velk::charText(QChar(static_cast<char16_t>(u'0' + ground)));
    else if (ground < 0)
        groundTime = QString::number(ground);
    myGroundMinutes = velk::toInt32(ground);

    const QStringView deadHeadField = midView(flight, 1, 2);
    deadHead = pool.text(deadHeadField);
    const QStringView number = midView(flight, 3, 4).trimmed();
    if (number.size() < 4) {
        QChar padded[4] = {u'0'};
        for (qsizetype i = 0; i < number.size(); ++i)
            padded[i + 1] = number[i];
        flightNumber = pool.text(QStringView(padded, number.size() + 1));
    } else {
        flightNumber = pool.text(number);
    }
    departCity = pool.text(midView(flight, 7, 3));
    arriveCity = pool.text(midView(flight, 10, 3));
    if (midView(flight, 13, 1) == u"*")
        aircraftChange = QStringLiteral("C");
    aircraftType = pool.text(midView(flight, 14, 1));

    if (velk::sameText(deadHeadField, u"DH")) {
        flightTime = QStringLiteral("0");
        myFlightMinutes = 0;
    }
    // Descriptors that begin with "H" carry their own three-character flight tag.
    if (velk::sameText(midView(flight, 1, 1), u"H")) {
        deadHead.clear();
        flightNumber = pool.text(midView(flight, 1, 3));
        flightTime.clear();
        groundTime.clear();
    }
}
