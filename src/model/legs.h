#pragma once

#include <QString>
#include <QStringView>

// One flight leg of a pairing, cut from the pairing's time text and flight
// text. Every value is derived once by the constructor; nothing changes a leg
// afterwards.
//
// A leg is a plain value: its short fields are kept as characters in the leg
// itself and its texts are made when asked for, so that reading a package
// makes no string and takes no reference per leg (a month has tens of
// thousands of legs, and only the windows that show a pairing read the texts).
class Legs final
{
public:
    // timeItem: the leg's departure and arrival time fields (12 characters);
    // nextItem: its arrival field and the next leg's departure field;
    // flight: the 15-character flight descriptor. Short texts read as empty;
    // characters past a field's length are not kept.
    Legs(QStringView timeItem, QStringView nextItem, QStringView flight);

    QString departTime() const; // HHMM, time of day
    QString arriveTime() const; // HHMM, time of day
    QString groundTime() const; // ground time after the leg, hours and minutes
    QString departCity() const;
    QString arriveCity() const;
    QString deadHead() const;   // "DH" for a deadhead leg
    QString newDay() const;     // "9" when the leg begins a duty day after the first
    QString flightTime() const; // block time, hours and minutes
    QString aircraftType() const;
    QString aircraftChange() const; // "C" when the aircraft changes
    QString flightNumber() const;
    // The next item as received. (The time item and the descriptor are not
    // kept: nothing reads them again.)
    QString stopStart() const;

    // The marks as the pairing's day and total counts test them, without a
    // text.
    bool startsDutyDay() const { return m_newDay.size == 1 && m_newDay.chars[0] == u'9'; }
    bool isDeadhead() const { return m_deadhead; }
    bool changesAircraft() const { return m_aircraftChange; }

    qint32 myDepartMinutes = 0; // from 00:00 of the pairing's first day
    qint32 myArriveMinutes = 0;
    qint32 myFlightMinutes = 0; // 0 for a deadhead leg
    qint32 myGroundMinutes = 0; // until the next departure; 0 for the last leg

private:
    // Up to N characters of a field, as read.
    template <qsizetype N> struct Field
    {
        char16_t chars[N] = {};
        quint8 size = 0;

        void assign(QStringView text);
        QStringView view() const { return QStringView(chars, size); }
        QString text() const;
    };

    // The ground minutes as found: a damaged file's may lie beyond the 32
    // bits of myGroundMinutes, and the text shows them all.
    qint64 m_groundMinutes = 0;
    Field<12> m_stopStart;
    Field<4> m_flightNumber;
    Field<3> m_departCity;
    Field<3> m_arriveCity;
    Field<2> m_deadHead;
    Field<1> m_newDay;
    Field<1> m_aircraftType;
    bool m_aircraftChange = false;
    bool m_deadhead = false; // the deadhead mark is "DH"
    // A descriptor that begins with "H" (a flight tag): no block or ground
    // time text.
    bool m_tagged = false;
};
