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

QStringList lineRecords(const LineSpec &line);
QStringList tripRecords(const TripSpec &trip);

// Whole files: the records of every line or pairing, then the end marker,
// joined with CR line ends as the packages have them.
QByteArray psFile(const QList<LineSpec> &lines);
QByteArray tripsFile(const QList<TripSpec> &trips);

} // namespace velktest
