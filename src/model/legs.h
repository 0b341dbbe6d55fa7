#pragma once

#include <QString>
#include <QStringView>

namespace velk {
class TextPool;
}

// One flight leg of a pairing, cut from the pairing's time text and flight
// text. Every value is derived once by the constructor; nothing changes a leg
// afterwards.
class Legs final
{
public:
    // timeItem: the leg's departure and arrival time fields (12 characters);
    // nextItem: its arrival field and the next leg's departure field;
    // flight: the 15-character flight descriptor. Short texts read as empty.
    Legs(const QString &timeItem, const QString &nextItem, const QString &flight);
    // The same, cut from views into a pairing's texts; the short texts that
    // repeat across a package (stations, flight numbers, marks) are shared
    // through pool.
    Legs(QStringView timeItem, QStringView nextItem, QStringView flight, velk::TextPool &pool);

    QString departTime; // HHMM, time of day
    QString arriveTime; // HHMM, time of day
    QString groundTime; // ground time after the leg, hours and minutes
    QString departCity;
    QString arriveCity;
    QString deadHead;   // "DH" for a deadhead leg
    QString newDay;     // "9" when the leg begins a duty day after the first
    QString flightTime; // block time, hours and minutes
    QString aircraftType;
    QString aircraftChange; // "C" when the aircraft changes
    QString flightNumber;
    // The next item as received. (The time item and the descriptor are not
    // kept: nothing reads them again, and a copy of each was a third of the
    // cost of reading a package.)
    QString stopStart;
    qint32 myDepartMinutes = 0; // from 00:00 of the pairing's first day
    qint32 myArriveMinutes = 0;
    qint32 myFlightMinutes = 0; // 0 for a deadhead leg
    qint32 myGroundMinutes = 0; // until the next departure; 0 for the last leg
};
