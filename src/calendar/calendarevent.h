#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include "text/date.h"

// One entry shown in a day cell of a month calendar: a duty day's time or
// station, or one flight leg. Besides its text it carries the pairing its
// day belongs to, so that a press on the day can open that pairing.
struct CalendarEvent
{
    velk::Date FromDate; // picks the day cell; orders the list
    velk::Date ToDate;   // nothing reads it
    QString Summary;
    QRect LocationOnCalendar; // where its line was drawn last; empty until then
    bool AllDayEvent = false;
    velk::Date pairingDate;
    QString pairing;
    velk::Date pairingStartDate;
    bool vacationEvent = false;
    QString description;
};

// A calendar's entries in order of start. Among entries with the same start
// the one added last stands first, which the hosts rely on: they add a day's
// end time, station and start time, and the cell lists them start first.
class CalendarEventList final
{
public:
    // Puts the entry in front of the first listed entry that starts at the
    // same moment or later; an all-day entry's dates are moved to midnight
    // first.
    void AddEvent(CalendarEvent event);
    void ClearEvents() { m_events.clear(); }

    const QList<CalendarEvent> &events() const { return m_events; }
    QList<CalendarEvent> &events() { return m_events; }
    qsizetype size() const { return m_events.size(); }
    bool isEmpty() const { return m_events.isEmpty(); }
    const CalendarEvent &at(qsizetype i) const { return m_events.at(i); }

    // Indices of the entries that lie on the calendar day of date, in list
    // order; the time of day plays no part.
    QList<qsizetype> eventsOn(const velk::Date &date) const;

private:
    QList<CalendarEvent> m_events;
};
