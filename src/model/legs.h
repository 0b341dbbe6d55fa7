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
// The characters are kept as single bytes while they are all Latin-1, as in
// every sound package; a leg with any other character keeps its own copy of
// them in UTF-16.
class Legs final
{
public:
    // timeItem: the leg's departure and arrival time fields (12 characters);
    // nextItem: its arrival field and the next leg's departure field;
    // flight: the 15-character flight descriptor. Short texts read as empty;
    // characters past a field's length are not kept.
    Legs(QStringView timeItem, QStringView nextItem, QStringView flight);
    Legs(const Legs &other);
    Legs(Legs &&other) noexcept;
    Legs &operator=(const Legs &other);
    Legs &operator=(Legs &&other) noexcept;
    ~Legs();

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
    bool startsDutyDay() const { return m_startsDutyDay; }
    bool isDeadhead() const { return m_deadhead; }
    bool changesAircraft() const { return m_aircraftChange; }

    qint32 myDepartMinutes = 0; // from 00:00 of the pairing's first day
    qint32 myArriveMinutes = 0;
    qint32 myFlightMinutes = 0; // 0 for a deadhead leg
    qint32 myGroundMinutes = 0; // until the next departure; 0 for the last leg

private:
    // The short fields, in the order their characters are kept.
    enum Field : quint8 {
        StopStart,
        FlightNumber,
        DepartCity,
        ArriveCity,
        DeadHead,
        NewDay,
        AircraftType,
        kFields
    };
    // Each field's first character and its most characters.
    static constexpr quint8 kStart[kFields + 1] = {0, 12, 16, 19, 22, 24, 25, 26};
    static constexpr qsizetype kChars = kStart[kFields];

    // Takes every value of other as it is, the address of its UTF-16 copy
    // too, if any.
    void takeValues(const Legs &other) noexcept;
    // Keeps up to the field's most characters of text, as read: one step
    // for each field, with the field's place and size known.
    template <Field field> void assign(QStringView text);
    // The kept characters of a field, as read.
    QString text(Field field) const;
    quint8 size(Field field) const;
    void setSize(Field field, qsizetype size);
    // The characters in UTF-16 while the leg keeps them so; none otherwise.
    char16_t *wideChars() const;
    void setWideChars(char16_t *chars);
    // Turns the kept characters into their UTF-16 copy.
    void widen();

    // The fields' characters as Latin-1 bytes; while m_wide is set, the
    // first bytes hold the address of their UTF-16 copy instead.
    quint8 m_chars[kChars] = {};
    // Two fields' sizes a byte, the first field in the low half.
    quint8 m_sizes[(kFields + 1) / 2] = {};
    bool m_wide : 1 = false;
    bool m_startsDutyDay : 1 = false; // the new-day mark is "9"
    bool m_aircraftChange : 1 = false;
    bool m_deadhead : 1 = false; // the deadhead mark is "DH"
    // A descriptor that begins with "H" (a flight tag): no block or ground
    // time text.
    bool m_tagged : 1 = false;
};
