/*
 * Turns a bid line into calendar entries and export lists, and finds the pairing behind a pressed
 * day again. For each pairing, fillLineCalendar looks up the trip, has dutyDayDescriptions build
 * one text per duty day with hotel text from HotelSource, and fits those texts to the trip's
 * length. It then walks the days and adds to the entry list and the export lists in step. Both are
 * appended to and not emptied here, so a refill needs them cleared first. pairingOnDay later reads
 * the pairing name and dates stored in the entries.
 */
#include "calendar/linecalendar.h"

#include "calendar/calendarevent.h"
#include "calendar/legtext.h"
#include "model/bidmonth.h"
#include "pairingview/hoteltext.h"

namespace {

const QString kNoHotelData = QString::fromLatin1(hoteltext::kNoHotelData);

QString legLine(const Legs &leg)
{
    return QStringList{leg.flightNumber(),  leg.departCity(), leg.departTime(),
                       leg.arriveCity(),    leg.arriveTime(), leg.aircraftType(),
                       leg.aircraftChange()}
               .join(QLatin1Char(' ')) +
           QLatin1Char('\n');
}

// One description for each day of the pairing: a pairing whose legs give
// fewer duty days than its length leaves the others empty, one that gives
// more joins the extra days into its last.
QStringList fitToDays(QStringList descriptions, qsizetype days)
{
    // With no days the joining loop would run the list empty and then call last() on it. From here
    // on days is at least 1, so takeLast leaves an entry to join to.
    if (days <= 0)
        return {};
    while (descriptions.size() > days) {
        // Joining from the back keeps the text in order: A, B, C fitted to one day becomes A, BC
        // and then ABC.
        const QString extra = descriptions.takeLast();
        descriptions.last() += extra;
    }
    while (descriptions.size() < days)
        descriptions.append(QString());
    return descriptions;
}

} // namespace

void LineCalendarExport::clear()
{
    iCalSummary.clear();
    iCalEventDate.clear();
    iCalDescription.clear();
}

QString HotelSource::hotelText(const QString &hotelKey, qint32 night) const
{
    if (!showHotels || !hotelData)
        return QString();
    if (!hotelData->hasKey(hotelKey))
        return kNoHotelData;
    // The lookup takes two steps: the pairing's entry and the night give an index, and the index
    // gives the hotel. A miss in either step gives the same notice.
    const QString index = hoteltext::findHotelIndex(hotelData->value(hotelKey), night);
    if (!hotelList || !hotelList->hasKey(index))
        return kNoHotelData;
    return hoteltext::hotelPart(hotelList->value(index));
}

QStringList dutyDayDescriptions(const Trips &trip, const QString &hotelKey,
                                const HotelSource &hotels)
{
    QStringList descriptions;
    QString text;
    qint32 night = 0;
    for (qsizetype i = 0; i < trip.myLegs.size(); ++i) {
        const Legs &leg = trip.myLegs[i];
        // A leg that starts a duty day closes the day before it, so the hotel text goes at the end
        // of the text gathered so far. With legs A, B, C where only C starts a duty day, the
        // result is A and B with the hotel of night 1, then C alone.
        if (leg.startsDutyDay()) {
            ++night;
            text += hotels.hotelText(hotelKey, night);
            descriptions.append(text);
            text.clear();
        }
        if (i == 0)
            text = QStringLiteral("Report ") + trip.reportTimeForDay(1) + QLatin1Char('\n') +
                   legLine(leg);
        else
            text += legLine(leg);
    }
    // The last day has no following leg to close it, so it is added here without a hotel. A trip
    // without legs gives one empty text.
    descriptions.append(text);
    return descriptions;
}

QString fillLineCalendar(const Lines &line, const BidMonth &month, const HotelSource &hotels,
                         const velk::Date &today, CalendarEventList &events,
                         LineCalendarExport &out)
{
    const bool reserve = line.myLineType == QLatin1String("R");
    const velk::Date refreshDay(today.date());
    for (qsizetype i = 0; i < line.myPairings.size(); ++i) {
        const QString &name = line.myPairings[i];
        const qint32 start = line.myPairDays.value(i);
        if (!month.AllTrips.hasKey(name))
            return name;
        const Trips &trip = *month.AllTrips.value(name);
        const QString key = hotelKey(name, month.folderMonthNumber, start);
        // The result has exactly myTripLength entries, which is what makes descriptions.at(d - 1)
        // below valid for each day.
        const QStringList descriptions =
            fitToDays(dutyDayDescriptions(trip, key, hotels), trip.myTripLength);
        const velk::Date startDate(month.bidYear, month.folderMonthNumber, start);
        for (qint32 d = 1; d <= trip.myTripLength; ++d) {
            CalendarEvent e;
            e.AllDayEvent = true;
            // Day 1 falls on the start day itself: a start of 14 gives 14, 15 and 16 for a
            // three-day trip.
            e.FromDate = velk::Date(month.bidYear, month.folderMonthNumber, start + d - 1);
            e.ToDate = refreshDay;
            e.pairing = name;
            e.pairingDate = e.FromDate;
            e.pairingStartDate = startDate;
            // A day without an overnight entry reads as no station.
            const QString station = trip.myOvernightCitys.value(d - 1);
            // The same entry is added three times with only Summary changed, so the three share
            // their dates and pairing.
            e.Summary = reserve ? trip.releaseTimeForDay(d) : trip.arriveTimeForDay(d);
            events.AddEvent(e);
            e.Summary = QLatin1Char(' ') + station;
            events.AddEvent(e);
            out.iCalSummary.append(station);
            out.iCalEventDate.append(e.FromDate);
            out.iCalDescription.append(descriptions.at(d - 1));
            e.Summary = reserve ? trip.reportTimeForDay(d) : trip.departTimeForDay(d);
            events.AddEvent(e);
        }
    }
    return QString();
}

PairingOnDay pairingOnDay(const CalendarEventList &events, const velk::Date &pressed, int month,
                          int year, const velk::Date &now)
{
    PairingOnDay found{QString(), now};
    for (const CalendarEvent &e : events.events()) {
        // The search runs on after a match. Entries that fillLineCalendar made for one pairing day
        // agree in name and start, so it does not matter which of them matches last.
        if (e.pairingDate.day() == pressed.day() && e.pairingDate.month() == pressed.month()) {
            found.pairing = e.pairing;
            found.start = e.pairingStartDate;
        }
    }
    found.start.setMonth(month);
    found.start.setYear(year);
    return found;
}
