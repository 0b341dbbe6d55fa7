#pragma once

#include <QList>
#include <QStringList>

#include "printexport/calendarstore.h"
#include "text/date.h"

// The days a line or a pairing sends to the calendar, as the main window and
// the pairing windows hold them: three parallel lists by day.
namespace exportevents {

struct Days
{
    QStringList summaries;    // the overnight station of each day
    QList<velk::Date> dates;  // the day of each entry
    QStringList descriptions; // the day's duty, several lines
};

// One all-day event per summary. With cityNames a summary that is a station
// code (in any letter case) becomes its city: codes and cities are the
// parallel station tables. A day without a date is left out; one without a
// description gets empty notes.
QList<calendarstore::DayEvent> dayEvents(const Days &days, bool cityNames, const QStringList &codes,
                                         const QStringList &cities);

} // namespace exportevents
