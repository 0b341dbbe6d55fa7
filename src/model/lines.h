#pragma once

#include <memory>
#include <optional>

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "model/datepay.h"
#include "text/cidict.h"
#include "text/date.h"

class BidMonth;
class PairingNames;
class Trips;

namespace velk {
class TextPool;
}

// One bid line: one line record of the lines file with its continuation
// records, linked to its pairings, with every value computed from them.
class Lines final
{
public:
    // Builds the record fields from the line text (the line's records joined),
    // which it reads but does not keep. Pairings are linked by the lines-file
    // reader, not here.
    explicit Lines(QStringView lineText);
    // The same, sharing the pairing names that repeat across a month through
    // pool.
    Lines(QStringView lineText, velk::TextPool &pool);
    // The same, linked at once to the pairings that names finds for each of
    // the line's names; a line with a name it does not find is linked by
    // linkPairings as any other.
    Lines(QStringView lineText, velk::TextPool &pool, const PairingNames &names);

    // The line as one text: number, type, each pairing with its start day,
    // credit and block time.
    QString operator_convert() const;
    qint32 timeInMinutes() const { return myFlightMinutes; }
    // Block time as hours ("##") and minutes ("00"): ":30", "7:45".
    QString timeInHrsAndMins() const;
    qint32 lineNumber() const { return myLineNumber; }
    QString lineType() const { return myLineType; }
    qint32 pairCount() const { return static_cast<qint32>(myPairings.size()); }
    // The first pairing's name and start day; empty and 0 without pairings.
    QString pairings() const;
    qint32 pairDays() const;

    // Keeps only the pairings the pairings file holds, so that myPairings,
    // myPairDays and myTripsReference stay parallel; answers the names it
    // dropped, in the line's order.
    QStringList linkPairings(const velk::CaseInsensitiveDict<std::shared_ptr<Trips>> &allTrips);
    // Whether every pairing of the line has its pairing linked.
    bool pairingsLinked() const { return myTripsReference.size() == myPairings.size(); }

    // Line statistics.
    void ampm();
    void daysOff(const BidMonth &month);
    void T234();
    QString lock() const { return myLock; }
    void aircraftChanges();
    void datesOfMonth(const BidMonth &month);
    // Month-boundary days.
    void pairingOverlap(const BidMonth &month);
    void pairingConflict(const BidMonth &month);
    // Pay rates.
    void payPerDay(const BidMonth &month);
    qint32 workDays(const BidMonth &month) const;
    void payPerTAFB();
    void payPerDutyDay(const BidMonth &month);
    void payPerHour();
    void carryOutPay();
    void legs();
    void datePay();
    void maxLegs();
    void deadHeads();
    void daysOffVacation();
    void TAFB();

    // The values the constraint passes and the sorts read for every line,
    // side by side at the start of the line, so that a pass over a month's
    // lines reaches few memory lines per line.
    QString myLock;
    QString myAMPM;
    bool myConstraint = false;
    QString myConstraintString;
    qint32 myLineNumber = 0;
    QStringList myPairings;
    QList<std::shared_ptr<Trips>> myTripsReference;
    qint32 myDaysOffInteger = 0;
    qint32 myAircraftChanges = 0;
    qint32 myFlightMinutes = 0;
    qint32 myMaxLegs = 0;
    qint32 myLegs = 0;
    qint32 myDeadheads = 0;
    qint32 myDaysOffVacation = 0;
    double myPay = 0;
    float myPoints = 0;
    float myLineTAFB = 0;
    float myPayPerDay = 0;
    float myPayPerTAFB = 0;
    float myPayPerHour = 0;
    float myPayPerDutyDay = 0;
    double myCarryOutPay = 0;
    double myVacationPay = 0;
    double myVacationLinePay = 0;
    double myTotalLinePay = 0;
    QList<velk::Date> myDatesOfMonth;
    QList<velk::Date> myPairingStartDates;

    QString myLineType;
    QList<qint32> myPairDays;
    QString myDaysOff;
    bool sortable = false;
    qint32 myCellTag = 0;
    QList<velk::Date> myPairingEndDates;
    QMap<velk::Date, QString> myPairingOverlap;
    QList<velk::Date> myPairingOverlapDates;
    QStringList myPairingOverlapFlighttime;
    QString myOverlapReleaseTime;
    QList<velk::Date> bidMonthOverlapDates;
    QMap<velk::Date, QString> pairingConflictDict;
    QList<velk::Date> pairingConflictDates;
    QStringList pairingConflictFlighttime;
    QString conflictReportTime;
    bool overlapConstraint = false;
    std::optional<velk::Date> overlapReportDate;
    std::optional<velk::Date> myOverlapReleaseDate;
    QString myT234;
    // Duty date to the pay of that day; absent until datePay has run on a
    // line with pairings. Keyed by calendar date: one key per short date text.
    std::optional<DatePay> myDatePay;
    QList<velk::Date> myVacationDates;
    bool myMarkedLine = false;

private:
    void read(QStringView text, velk::TextPool &pool, const PairingNames *names);
    // The pairing at position i, or none where the line has no record for it.
    Trips *tripAt(qsizetype i) const;
};
