/*
 * Builds the text of the lines and pairings files from the specs of a test. lineRecords and
 * tripRecords lay out one line or pairing as 80-column records by putting fields over a blank
 * record, and psFile and tripsFile join the records and add the end marker. The column numbers are
 * the format that the reader under test expects, so a change here must match it.
 */
#include "packagetext.h"

namespace velktest {

namespace {

// Puts text into a record at a column counted from 1.
void put(QString &record, int column, const QString &text)
{
    // Overwrites in place, so the record stays at 80 columns as long as the text ends within them;
    // a longer text would lengthen it.
    record.replace(column - 1, text.size(), text);
}

QString blankRecord()
{
    return QString(80, u' ');
}

QByteArray joinFile(const QStringList &records)
{
    // The end marker is padded to 80 columns too. An empty list leaves an empty record ahead of
    // it.
    return (records.join(u'\r') + QStringLiteral("\r*E") + QString(78, u' ') + u'\r').toLatin1();
}

} // namespace

QStringList lineRecords(const LineSpec &line)
{
    QStringList records;
    qsizetype next = 0;
    // The body runs at least once, so a line without pairings still gets its record.
    do {
        QString record = blankRecord();
        if (records.isEmpty()) {
            put(record, 1, QStringLiteral("%1").arg(line.number, 6));
            put(record, 7, QString(line.type));
            put(record, 72, line.credit);
            put(record, 77, line.block);
        }
        // Ten slots of six columns fill columns 11 to 70, and next carries on into the following
        // record. Thirty pairings make three records, the first two with a C in column 71.
        for (int slot = 0; slot < 10 && next < line.pairings.size(); ++slot, ++next) {
            const auto &[name, day] = line.pairings[next];
            put(record, 11 + 6 * slot,
                name + QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')));
        }
        if (next < line.pairings.size())
            put(record, 71, QStringLiteral("C"));
        records.append(record);
    } while (next < line.pairings.size());
    return records;
}

QStringList tripRecords(const TripSpec &trip)
{
    QString timeText;
    QString flightText;
    for (qsizetype k = 0; k < trip.legs.size(); ++k) {
        const LegSpec &leg = trip.legs[k];
        // Each leg takes 12 characters, six legs to a record. A leg on day 2 from 07:00 to 09:30
        // gives "018609" and "02010 ".
        timeText += QStringLiteral("%1").arg(leg.depart, 5, 10, QLatin1Char('0')) +
                    (leg.newDay ? u'9' : u' ');
        timeText += QStringLiteral("%1 ").arg(leg.arrive, 5, 10, QLatin1Char('0'));
        QString descriptor = QString(15, u' ');
        if (leg.deadhead)
            put(descriptor, 1, QStringLiteral("DH"));
        put(descriptor, 3, QStringLiteral("%1").arg(100 + k, 4));
        put(descriptor, 7, QStringLiteral("ATLDFW"));
        if (leg.aircraftChange)
            put(descriptor, 13, QStringLiteral("*"));
        put(descriptor, 14, QStringLiteral("7"));
        flightText += descriptor;
    }
    // Rounds up to whole records of 72 characters. Five legs make 75 characters of descriptors and
    // so two records, the fifth descriptor being split between them.
    const int timeRecords = static_cast<int>((timeText.size() + 71) / 72);
    const int flightRecords = static_cast<int>((flightText.size() + 71) / 72);

    QString first = blankRecord();
    put(first, 19, QString::number(trip.length));
    put(first, 20,
        QStringLiteral("ATL") + trip.departTime + QStringLiteral("ATL") + trip.arriveTime);
    put(first, 37, QString::number(trip.ampm));
    QString second = blankRecord();
    for (qsizetype d = 0; d < trip.dayPay.size(); ++d)
        put(second, 6 + 7 * static_cast<int>(d), QStringLiteral("DFW") + trip.dayPay[d]);
    put(second, 80, QString::number(timeRecords));
    QString third = blankRecord();
    put(third, 70, trip.briefTime + trip.debriefTime);

    QStringList records = {first, second, third};
    for (int j = 0; j < timeRecords; ++j) {
        QString record = blankRecord();
        put(record, 7, timeText.mid(72 * j, 72));
        records.append(record);
    }
    for (int j = 0; j < flightRecords; ++j) {
        QString record = blankRecord();
        put(record, 6, flightText.mid(72 * j, 72));
        records.append(record);
    }
    // The count of flight records belongs in the fourth record, normally the first time record,
    // whose text ends at column 78. A pairing without legs has none, so a blank one is added to
    // hold the count.
    if (records.size() < 4)
        records.append(blankRecord());
    put(records[3], 80, QString::number(flightRecords));
    for (QString &record : records)
        put(record, 1, trip.name);
    return records;
}

QByteArray psFile(const QList<LineSpec> &lines)
{
    QStringList records;
    for (const LineSpec &line : lines)
        records += lineRecords(line);
    return joinFile(records);
}

TripSpec threeDayTrip(const QString &name)
{
    TripSpec t;
    t.name = name;
    t.length = 3;
    t.dayPay = {QStringLiteral("0500"), QStringLiteral("0400"), QStringLiteral("0300")};
    t.legs = {LegSpec{420, 540}, LegSpec{600, 720, false, false, true},
              LegSpec{1440 + 480, 1440 + 600, true}, LegSpec{2880 + 500, 2880 + 620, true}};
    return t;
}

QByteArray tripsFile(const QList<TripSpec> &trips)
{
    QStringList records;
    for (const TripSpec &trip : trips)
        records += tripRecords(trip);
    return joinFile(records);
}

} // namespace velktest
