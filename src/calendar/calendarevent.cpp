/*
 * Keeps a calendar's entries sorted by start as they are added, and finds a day's entries by
 * scanning the whole list.
 */
#include "calendar/calendarevent.h"

namespace {

velk::Date atMidnight(const velk::Date &date)
{
    return velk::Date(date.date());
}

} // namespace

void CalendarEventList::AddEvent(CalendarEvent event)
{
    // Comes before start is read, because the position is found from the midnight date.
    if (event.AllDayEvent) {
        event.FromDate = atMidnight(event.FromDate);
        event.ToDate = atMidnight(event.ToDate);
    }
    const qint64 start = event.FromDate.totalSeconds();
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        // With >= a new entry goes ahead of its equals.
        if (m_events[i].FromDate.totalSeconds() >= start) {
            m_events.insert(i, std::move(event));
            return;
        }
    }
    m_events.append(std::move(event));
}

QList<qsizetype> CalendarEventList::eventsOn(const velk::Date &date) const
{
    const QDate day = date.date();
    QList<qsizetype> found;
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        if (m_events[i].FromDate.date() == day)
            found.append(i);
    }
    return found;
}
