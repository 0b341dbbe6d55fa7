#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "model/trips.h"
#include "text/date.h"

// What both kinds of pairing window (the grid and the list box) hand their
// pairing to, the calendar export and the FFDO copy, and the work of their
// calendar and FFDO buttons, which does not depend on the kind of window.
namespace pairinghandoff {

// The windows the calendar and FFDO buttons show. Each is set by its own part
// of the program when that part is built in; a button whose windows are not
// there yet stays disabled. One set serves both kinds of window.
struct HandOff
{
    std::function<void()> showExportPairingToiCal;
    std::function<void()> showEnterStartDateWindow;
    std::function<void()> showFFDOPairingWindow;
    std::function<void()> showEnterStartDateWindowFFDO;
};
HandOff &hooks();
// Run before a calendar button looks for calendars: makes the pilot's
// calendars when there are none yet; answers what the pilot is told when
// that cannot be done, or nothing.
std::function<std::optional<QString>()> &prepareCalendars();

// Whether the calendar button, and the FFDO button, have their windows.
bool canExport();
bool canCopyFFDO();

// The calendar button: makes the pilot's calendars, then runs rebuild when
// there is a calendar to export to. Calendars that cannot be made, and a
// calendar program without calendars, are told to the pilot; no calendar
// program at all does nothing.
void calendarButton(const std::function<void()> &rebuild);

// A window's calendar events rebuilt and handed over. The pairing is named
// for the export first. With a start date, summaries and dates get one entry
// per paid day of trip from that date and the export window shows; without
// one they stay empty and the start-date prompt shows.
void pairingCalendarEvents(const QString &pairingNumber, const std::optional<velk::Date> &start,
                           const TripsRef &trip, QStringList &summaries, QList<velk::Date> &dates);

// The FFDO button: names the pairing for the copy, then shows the copy or,
// while the window has no start date, its start-date prompt.
void ffdoButton(const QString &pairingNumber, bool hasStartDate);

} // namespace pairinghandoff
