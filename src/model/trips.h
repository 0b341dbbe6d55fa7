#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "model/legs.h"

namespace velk {
class TextPool;
}

// One pairing of the bid month, built from the joined records of one pairing
// of the pairings file. It answers the per-day questions (report, release,
// duty, rest, flying, overnight, pay) and the pairing totals.
class Trips final
{
public:
    explicit Trips(const QString &tripsData);
    // The same, sharing the short texts that repeat across a package through
    // pool.
    Trips(const QString &tripsData, velk::TextPool &pool);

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
    bool isReserve() const;
    // A pairing that is not a reserve pairing and has no flight records.
    bool isDamaged() const;

    QString myTripsData;
    QString myTrip;
    QString myTripLineType;
    qint32 myTripLength = 0;
    qint32 myDepartTime = 0; // HHMM read as a number: 0630 is 630
    QString myDepartCity;
    QString myArriveCity;
    qint32 myArriveTime = 0;
    qint32 myAMPM = 0; // 1 morning, 2 afternoon
    qint32 myTripFlightTime = 0;
    QString myStartFltNumber;
    QString myEndFltNumber;
    QStringList myOvernightCitys; // one per paid day
    QList<double> myDayPay;       // decimal hours, parallel to myOvernightCitys

protected:
    QString myType6Data;

public:
    QList<Legs> myLegs;
    QString myType5Data; // the time text
    QString myBriefTime;
    QString myDebriefTime;
    float myTAFB = 0;
    float myTripDutyTime = 0;
    float myTripPay = 0;
    qint32 myMaxLegsPerDay = 0;
    qint32 myTripDeadheads = 0;

private:
    void read(velk::TextPool &pool);
    // Minutes from 60 before the first departure to 30 after the last arrival.
    qint64 tafbMinutes() const;
    // Index of the first leg of day n, or -1 when there is no day n.
    qsizetype firstLegOfDay(qint32 n) const;
    // The last leg of day n; the pairing's last leg when the legs run out
    // first; none without legs.
    const Legs *lastLegOfDay(qint32 n) const;
    qint64 reserveReportMinutes() const;
    qint64 reserveReleaseMinutes() const;
    qint64 reserveDutyMinutes() const;
    qint64 dutyMinutesForDay(qint32 n) const;
    // The paid days' pay added first to last in double precision.
    double dayPaySum() const;
};

using TripsRef = std::shared_ptr<Trips>;
