#pragma once

#include <utility>

#include <QList>
#include <QString>
#include <QStringList>

namespace velktest {

// One line of the lines file, laid out in its 80-column records.
struct LineSpec
{
    int number = 1;
    QChar type = u'H';
    QList<std::pair<QString, int>> pairings;  // name and start day
    QString credit = QStringLiteral("07500"); // HHHMM
    QString block = QStringLiteral("0000");   // HHMM
};

// One flight leg: minutes from 00:00 of the pairing's first day.
struct LegSpec
{
    int depart = 0;
    int arrive = 0;
    bool newDay = false;
    bool deadhead = false;
    bool aircraftChange = false;
};

// One pairing of the pairings file.
struct TripSpec
{
    QString name;
    int length = 1;
    int ampm = 1;
    QStringList dayPay; // HHMM per paid day
    QList<LegSpec> legs;
    QString briefTime = QStringLiteral("0100");
    QString debriefTime = QStringLiteral("0030");
    QString departTime = QStringLiteral("0600");
    QString arriveTime = QStringLiteral("1800");
};

// A three-day pairing overnighting in DFW: two legs on day 1 (07:00-09:00
// and 10:00-12:00 with an aircraft change), one on day 2 (08:00-10:00) and
// one on day 3 (08:20-10:20).
TripSpec threeDayTrip(const QString &name);

QStringList lineRecords(const LineSpec &line);
QStringList tripRecords(const TripSpec &trip);

// Whole files: the records of every line or pairing, then the end marker,
// joined with CR line ends as the packages have them.
QByteArray psFile(const QList<LineSpec> &lines);
QByteArray tripsFile(const QList<TripSpec> &trips);

} // namespace velktest
