/*
 * Builds a text listing of flight legs, one line per leg. lineText looks up the pairings of a line
 * and dates their first days with pairingStart; appendPairing then walks the legs of one pairing,
 * carrying the date forward, and legLine formats each leg. pairingText runs the same walk for a
 * single pairing.
 */
#include "ffdotext.h"

#include "model/legs.h"
#include "model/lines.h"
#include "model/trips.h"
#include "text/textvalue.h"

namespace ffdo {

namespace {

const QString kSeparator = QStringLiteral("  ");
const QString kLineEnd = QStringLiteral("\n");

bool opensDutyDay(const Legs &leg)
{
    return leg.startsDutyDay();
}

} // namespace

QString formatDate(const std::optional<velk::Date> &date)
{
    if (!date)
        return {};
    return velk::format(date->month(), u"00") + u'/' + velk::format(date->day(), u"00") + u'/' +
           QString::number(date->year());
}

QString legLine(const Legs &leg, const velk::Date &date)
{
    // The number is padded to four digits, so 57 is written as 0057.
    const QString flight = velk::format(velk::valInt(leg.flightNumber()), u"0000");
    return formatDate(date) + kSeparator + flight + kSeparator + leg.departCity() + kSeparator +
           leg.departTime() + kSeparator + leg.arriveCity() + kSeparator + leg.arriveTime();
}

void appendPairing(QString &text, const Trips &trip, const velk::Date &start, bool lastOfListing)
{
    velk::Date working = start;
    const qsizetype count = trip.myLegs.size();
    for (qsizetype i = 0; i < count; ++i) {
        const Legs &leg = trip.myLegs.at(i);
        // The date moves before the line is written: from 03/05/2008, three legs of which only the
        // third is marked get 03/05, 03/05 and 03/06.
        if (opensDutyDay(leg))
            working = working.addDays(1);
        text += legLine(leg, working);
        if (!(lastOfListing && i == count - 1))
            text += kLineEnd;
    }
}

QString pairingText(const Trips &trip, const velk::Date &start)
{
    QString text;
    appendPairing(text, trip, start, true);
    return text;
}

velk::Date pairingStart(qint32 year, qint32 month, qint32 pairDay)
{
    // Day 1 adds nothing; day 33 of March is 32 days after the 1st, April 2.
    return velk::Date(year, month, 1).addDays(pairDay - 1);
}

QString lineText(const Lines &line,
                 const velk::CaseInsensitiveDict<std::shared_ptr<Trips>> &allTrips, qint32 year,
                 qint32 month)
{
    QString text;
    const qint32 n = line.pairCount();
    for (qint32 i = 0; i < n; ++i) {
        const QString &name = line.myPairings.at(i);
        // Names and start days are parallel lists, so a name without a day at its index is
        // skipped.
        if (!allTrips.hasKey(name) || i >= line.myPairDays.size())
            continue;
        const std::shared_ptr<Trips> &trip = allTrips.value(name);
        if (!trip)
            continue;
        appendPairing(text, *trip, pairingStart(year, month, line.myPairDays.at(i)), i == n - 1);
    }
    return text;
}

} // namespace ffdo
