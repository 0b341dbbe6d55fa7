#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include "model/legs.h"

namespace velk {
class TextPool;
}

// One pairing of the bid month, built from the joined records of one pairing
// of the pairings file. It answers the per-day questions (report, release,
// duty, rest, flying, overnight, pay) and the pairing totals.
//
// The pairing's text is read, not kept: a month of thousands of pairings
// would hold its pairings file a second time for nothing.
class Trips final
{
public:
    explicit Trips(QStringView tripsData);
    // The same, sharing the short texts that repeat across a package through
    // pool.
    Trips(QStringView tripsData, velk::TextPool &pool);

    QString operator_convert() const;
    QString Trip() const;
    QString ArriveCity() const;
    QString tripAMPM() const;
    QString DepartCity() const;
    qint32 DepartTime() const;
    qint32 ArriveTime() const;
    qint32 legCount() const;

    // Duty days are told by the legs' new-day marks, numbered from 1. A
    // pairing without legs has no duty days: its leg-based answers are empty
    // texts and 0. Release, arrival, rest and duty raise velk::OutOfBounds
    // for day 0. Reserve pairings answer report, release, duty, rest and
    // flying from fixed times.
    QString reportTimeForDay(qint32 n) const;
    // The station and pay lists hold paid days only: a day without an entry
    // answers "" and the pay text of 0.
    QString overnightForDay(qint32 n) const;
    QString payForDay(qint32 n) const;
    QString tripFlightTime() const;
    QString releaseTimeForDay(qint32 n) const;
    QString dutyTimeForDay(qint32 n) const;
    QString crewRest(qint32 n) const;
    QString timeAwayFromBase() const;

protected:
    static QString MinsToHrsAndMinutes4(qint64 m);

public:
    QString tripPay() const;
    QString flightTimeForDay(qint32 n) const;

protected:
    static QString MinsToHrsAndMinutes3(qint64 m);

public:
    QString departTimeForDay(qint32 n) const;
    QString arriveTimeForDay(qint32 n) const;
    qint32 flightMinutesForDay(qint32 n) const;

protected:
    static qint32 stringToMinutes(const QString &text);

public:
    float dutyTimeForTrip();
    float dutyTimeForDay2(qint32 n) const;
    float allTripPay();
    void maxLegsPerDay();
    void tripDeadheads();

    // A reserve pairing's name has W, X, Y or Z as its second character.
    bool isReserve() const { return m_reserve; }
    // A pairing that is not a reserve pairing and has no flight records.
    bool isDamaged() const;
    // The legs with an aircraft change ("C").
    qint32 aircraftChangeCount() const { return m_aircraftChanges; }

    QString myTrip;
    QString myTripLineType;
    qint32 myDepartTime = 0; // HHMM read as a number: 0630 is 630
    qint32 myTripFlightTime = 0;
    QString myDepartCity;
    QString myArriveCity;
    QString myStartFltNumber;
    QString myEndFltNumber;

protected:
    QString myType6Data;

public:
    // The values every computation over the month reads, side by side and
    // next to the day tables below, so that a pass over a month's lines
    // touches few memory lines per pairing.
    QList<Legs> myLegs;
    QStringList myOvernightCitys; // one per paid day
    QList<double> myDayPay;       // decimal hours, parallel to myOvernightCitys
    QString myBriefTime;
    QString myDebriefTime;
    qint32 myTripLength = 0;
    qint32 myArriveTime = 0;
    qint32 myAMPM = 0; // 1 morning, 2 afternoon
    float myTAFB = 0;
    float myTripDutyTime = 0;
    float myTripPay = 0;
    qint32 myMaxLegsPerDay = 0;
    qint32 myTripDeadheads = 0;

private:
    void read(QStringView p, velk::TextPool &pool);
    // The duty days of the legs and the legs' totals, found once the legs
    // are built (legs never change afterwards).
    void findDays();
    // The index of the leg before the first leg of duty day n + 1 (-1 for
    // day 0 when the first leg opens no day), or none when the legs run out
    // first.
    std::optional<qsizetype> lastLegIndex(qint32 n) const;
    // Minutes from 60 before the first departure to 30 after the last
    // arrival, as the pairing's time text gives them.
    static qint64 tafbMinutes(QStringView timeText);
    // Index of the first leg of day n, or -1 when there is no day n.
    qsizetype firstLegOfDay(qint32 n) const;
    // The last leg of day n; the pairing's last leg when the legs run out
    // first; none without legs.
    const Legs *lastLegOfDay(qint32 n) const;
    qint64 reserveReportMinutes() const;
    qint64 reserveReleaseMinutes() const;
    qint64 reserveDutyMinutes() const;
    qint64 dutyMinutesForDay(qint32 n) const;
    // The same, found from the legs.
    qint64 dutyMinutesOfLegs(qint32 n) const;
    // The paid days' pay added first to last in double precision.
    double dayPaySum() const;
    // The legs marked as opening a duty day after the first.
    qsizetype markCount() const { return m_days.isEmpty() ? 0 : m_days.size() - 1; }

    // What the legs' new-day marks make of each duty day, found once: entry
    // k (from 0) is day k + 1. The marks number one less than the entries
    // (a pairing without legs has one entry of nothing).
    struct DutyDay
    {
        qint32 nextStart = 0;     // the leg that opens the next day (the marked leg)
        qint32 flightMinutes = 0; // of the legs from the day's mark to the next
        qint64 dutyMinutes = 0;   // 0 without legs
    };
    QVarLengthArray<DutyDay, 4> m_days;
    // The duty minutes of every day after the last one the marks open.
    qint64 m_dutyBeyond = 0;
    // From 60 minutes before the first departure to 30 after the last
    // arrival, as the time text gives them.
    qint64 m_tafbMinutes = 0;
    qint32 m_mostLegsInADay = 0;
    qint32 m_deadheads = 0;
    qint32 m_aircraftChanges = 0;
    bool m_reserve = false;
};

using TripsRef = std::shared_ptr<Trips>;
