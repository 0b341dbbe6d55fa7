#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "text/date.h"

class Trips;

// A pairing's days as calendar events: one all-day event per paid day, on
// consecutive days from the pairing's start date.
namespace pairingevents {

struct Events
{
    QStringList summaries;   // the station code of each paid day
    QList<velk::Date> dates; // the start date plus i days, parallel
};

// The events of a pairing that starts on start; a pairing without paid days
// has none.
Events build(const Trips &trip, const velk::Date &start);

// One event as the calendar export writes it.
struct PairingEvent
{
    QString summary;
    velk::Date date;
    QString description;
};

// The events with the day's description beside each, paired by day: an
// event per summary that has a date, and the description of the same day,
// or none for a paid day past the pairing's duty days (a reserve pairing
// has more paid days than duty days).
QList<PairingEvent> pairByDay(const QStringList &summaries, const QList<velk::Date> &dates,
                              const QStringList &descriptions);

// What the calendar button does before it builds the events.
enum class CalendarCheck {
    Export,      // a calendar store exists: go on
    Nothing,     // no calendar program at all: nothing happens
    NoCalendars, // the calendar program has no calendar: the pilot is told
};
inline constexpr char kNoCalendars[] =
    "There are no calendars to export to. Please create a calendar in your calendar program and "
    "try again.";

// The folder "Calendars" in the data root exists (whatever it holds), or
// else the folder "Sources" in "iCal" in "Application Support" in the
// library folder holds two items or more. No "iCal" folder there: nothing.
CalendarCheck checkCalendars(const QString &dataRoot, const QString &libraryFolder);

} // namespace pairingevents
