/*
 * Builds the rows of a pairing's list as plain texts and picks the colours of its cells. rows
 * walks the legs once, puts a day's summary and a blank row ahead of each leg that starts a duty
 * day, and closes with the last day's summary and the totals. Apart from the date, cells are
 * written by column heading through put, so headings() fixes the layout. The words Rpt, TAFB and
 * DH are what cellColour and the printed list go by, so they must change together.
 */
#include "listboxrows.h"

#include "model/trips.h"
#include "text/textvalue.h"

namespace listboxrows {

namespace {

const QColor kBlue(0, 0, 255);
const QColor kDarkRed(200, 0, 0);

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Writes a cell by its column's heading.
void put(QStringList &row, const char *heading, const QString &text)
{
    // A heading that matches no column drops the text without notice. The leading blank of " Blk"
    // is all that tells the day's column from the leg's "Blk".
    const QStringList &all = headings();
    for (qsizetype c = 0; c < all.size(); ++c) {
        if (velk::sameText(all.at(c), QString::fromLatin1(heading)))
            row[c] = text;
    }
}

QStringList emptyRow()
{
    // put indexes the row by heading position, so kColumnCount must cover the 14 headings.
    return QStringList(kColumnCount, QString());
}

// The summary of duty day n: with the layover when the day closes with a
// night away, without it on the pairing's last day.
QStringList dayRow(const Trips &trip, qint32 n, bool lastDay)
{
    const bool reserve = trip.isReserve();
    const bool morning = trip.myAMPM == 1;
    QStringList row = emptyRow();
    put(row, "DCity", s("Rpt"));
    // The fixed reserve texts fit together: 0400 to 1900 and 1115 to 0215 the next day are both 15
    // hours, the 1500 under Duty, and from release to the same report time is 9 hours, the 900
    // under Gnd.
    put(row, "DTime", reserve ? s(morning ? "0400" : "1115") : trip.reportTimeForDay(n));
    put(row, "ACity", s("Rls"));
    put(row, "ATime", reserve ? s(morning ? "1900" : "0215") : trip.releaseTimeForDay(n));
    if (!lastDay) {
        put(row, "Eq", s("L/O"));
        put(row, "Blk", reserve ? QString() : trip.overnightForDay(n));
    }
    put(row, "Gnd", reserve ? s("900") : trip.crewRest(n));
    put(row, " Blk", reserve ? QString() : trip.flightTimeForDay(n));
    put(row, "Duty", reserve ? s("1500") : trip.dutyTimeForDay(n));
    put(row, "Cred", trip.payForDay(n));
    return row;
}

QStringList legRow(const Legs &leg, bool reserve, const std::optional<velk::Date> &date)
{
    QStringList row = emptyRow();
    // Gives a text such as 5Jan, with no blank between; without a date the cell stays empty.
    if (date)
        row[0] = QString::number(date->day()) + monthName(date->month());
    put(row, "Flt#", leg.flightNumber());
    put(row, "DCity", leg.departCity());
    put(row, "DTime", leg.departTime());
    put(row, "ACity", leg.arriveCity());
    put(row, "ATime", leg.arriveTime());
    put(row, "Eq", leg.aircraftType());
    put(row, "Blk", leg.flightTime());
    put(row, "DH", leg.deadHead());
    // On a leg row this column carries the aircraft change, not a block time.
    put(row, " Blk", leg.aircraftChange());
    put(row, "Gnd", reserve ? QString() : leg.groundTime());
    return row;
}

QStringList totalsRow(const Trips &trip)
{
    const bool reserve = trip.isReserve();
    QStringList row = emptyRow();
    put(row, "DCity", s("TAFB"));
    put(row, "DTime", reserve ? QString() : trip.timeAwayFromBase());
    // A label in the Gnd column, not a time. The pay below is written for a reserve pairing too.
    put(row, "Gnd", s("Totals"));
    put(row, " Blk", reserve ? QString() : trip.tripFlightTime());
    put(row, "Cred", trip.tripPay());
    return row;
}

} // namespace

const QStringList &headings()
{
    static const QStringList all = {s("Date"),  s("DH"),    s("Flt#"), s("DCity"), s("DTime"),
                                    s("ACity"), s("ATime"), s("Eq"),   s("Blk"),   s("Gnd"),
                                    s(" Blk"),  s("Duty"),  s("Cred"), QString()};
    return all;
}

const QList<int> &columnWidths()
{
    // One width for each heading, in the same order; the empty last column gets 0.
    static const QList<int> widths = {45, 27, 40, 45, 45, 45, 45, 40, 40, 40, 40, 40, 40, 0};
    return widths;
}

QString monthName(int month)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12)
        return {};
    return s(names[month - 1]);
}

QList<QStringList> rows(const Trips &trip, const std::optional<velk::Date> &start)
{
    QList<QStringList> out;
    std::optional<velk::Date> running = start;
    const bool reserve = trip.isReserve();
    qint32 day = 0;
    // With a start of 5 January and three legs of which only the third starts a duty day, the list
    // reads: two legs dated 5Jan, the summary of day 1, a blank row, a leg dated 6Jan, the summary
    // of day 2, the totals.
    for (const Legs &leg : trip.myLegs) {
        if (leg.startsDutyDay()) {
            ++day;
            if (running)
                running = running->addDays(1);
            out.append(dayRow(trip, day, false));
            out.append(emptyRow());
        }
        out.append(legRow(leg, reserve, running));
    }
    // No later leg closes the last day, so its summary is added here; day counts the days already
    // closed, hence day + 1.
    out.append(dayRow(trip, day + 1, true));
    out.append(totalsRow(trip));
    return out;
}

std::optional<QColor> cellColour(const QStringList &row, int column)
{
    std::optional<QColor> colour;
    // The whole row is scanned whichever cell is asked for, because Rpt or TAFB turns every cell
    // blue, even a DH standing before it. DH colours only its own cell; any other cell gets no
    // colour.
    for (qsizetype c = 0; c < row.size(); ++c) {
        const QString &text = row.at(c);
        if (velk::sameText(text, u"Rpt") || velk::sameText(text, u"TAFB"))
            colour = kBlue;
        else if (c == column && velk::sameText(text, u"DH"))
            colour = kDarkRed;
    }
    return colour;
}

} // namespace listboxrows
