#include "printexport/printcalendarload.h"

#include "calendar/calendarevent.h"
#include "calendar/legtext.h"
#include "model/bidmonth.h"
#include "model/legs.h"
#include "model/lines.h"
#include "model/trips.h"
#include "text/date.h"

namespace printcalendarload {

namespace {

// The date of a day number of the bid month; 32 is the next month's 1st.
velk::Date dayOfMonth(const BidMonth &month, qint32 day)
{
    return velk::Date(month.bidYear, month.folderMonthNumber, day);
}

CalendarEvent entry(const QString &summary, const velk::Date &day, const QString &pairing,
                    const velk::Date &start)
{
    CalendarEvent e;
    e.FromDate = day;
    // Nothing reads the end of a printed entry; it only has to be there.
    e.ToDate = velk::Date::now();
    e.Summary = summary;
    e.AllDayEvent = true;
    e.pairing = pairing;
    e.pairingDate = day;
    e.pairingStartDate = start;
    return e;
}

// Walks the line's pairings in line order, handing each to visit with its
// name and start day; answers the name of the first pairing the month
// lacks, or the empty text.
template <typename Visit> QString eachPairing(const Lines &line, const BidMonth &month, Visit visit)
{
    const qint32 count = line.pairCount();
    for (qint32 i = 0; i < count; ++i) {
        const QString &name = line.myPairings.at(i);
        const qint32 startDay = line.myPairDays.value(i);
        if (!month.AllTrips.hasKey(name))
            return name;
        const TripsRef &trip = month.AllTrips.value(name);
        if (trip)
            visit(*trip, name, startDay);
    }
    return {};
}

} // namespace

QString loadDutyDays(const Lines &line, const BidMonth &month, CalendarEventList &events)
{
    events.ClearEvents();
    return eachPairing(line, month, [&](const Trips &trip, const QString &name, qint32 startDay) {
        const velk::Date start = dayOfMonth(month, startDay);
        for (qint32 n = 1; n <= trip.myTripLength; ++n) {
            const velk::Date day = dayOfMonth(month, startDay + n - 1);
            // Added end first: the cell lists the last added entry of a day
            // first, so it reads departure, overnight city, arrival.
            events.AddEvent(entry(trip.arriveTimeForDay(n), day, name, start));
            events.AddEvent(entry(u' ' + trip.overnightForDay(n), day, name, start));
            events.AddEvent(entry(trip.departTimeForDay(n), day, name, start));
        }
    });
}

QString loadLegs(const Lines &line, const BidMonth &month, CalendarEventList &events)
{
    events.ClearEvents();
    return eachPairing(line, month, [&](const Trips &trip, const QString &name, qint32 startDay) {
        const velk::Date start = dayOfMonth(month, startDay);
        qint32 day = startDay + trip.myTripLength - 1;
        for (qsizetype i = trip.myLegs.size() - 1; i >= 0; --i) {
            const Legs &leg = trip.myLegs.at(i);
            events.AddEvent(entry(legText(leg.flightNumber(), leg.departCity(), leg.departTime(),
                                          leg.arriveCity(), leg.arriveTime()),
                                  dayOfMonth(month, day), name, start));
            if (leg.startsDutyDay())
                --day;
        }
    });
}

QString loadHotelKeys(const Lines &line, const BidMonth &month,
                      velk::CaseInsensitiveDict<QString> &hotelKeys)
{
    hotelKeys = {};
    return eachPairing(line, month, [&](const Trips &trip, const QString &name, qint32 startDay) {
        const QString key = hotelKey(name, month.folderMonthNumber, startDay);
        for (qint32 n = 1; n <= trip.myTripLength; ++n)
            hotelKeys.setValue(dayOfMonth(month, startDay + n - 1).shortDate(),
                               key + u',' + QString::number(n));
    });
}

} // namespace printcalendarload
