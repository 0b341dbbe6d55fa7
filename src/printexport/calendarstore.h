#pragma once

#include <optional>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The pilot's calendars: the folder "Calendars" in the data root holds one
// iCalendar file per calendar, named after it ("Velk.ics" is the calendar
// "Velk"). Any calendar program can import or subscribe to these files.
namespace calendarstore {

// One all-day event: it starts on day and ends on the following day.
struct DayEvent
{
    QDate day;
    QString summary;
    QString description;
};

// What an export did: the calendar file written, or why nothing was.
struct Outcome
{
    QString file;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The calendars folder of a data root, found without regard to case; the
// usual name when there is none yet.
QString calendarsFolder(const QString &dataRoot);

// Makes the calendars folder and, when it holds no calendar, the empty
// calendar "Velk". Answers what the pilot is told when that cannot be done
// (the folder or file not made and the disk's reason), or nothing.
std::optional<QString> ensureCalendars(const QString &dataRoot);

// The names of the calendars, in name order without regard to case; the
// calendar "Velk" is made first when there is none.
QStringList GetCalendarNames(const QString &dataRoot);

// Adds all-day events to a calendar in one whole-file write. An event
// replaces the calendar's event of its day (the day is its identity), so a
// second export of the same days replaces rather than doubles. A calendar
// file that cannot be read as a calendar is left as it is.
Outcome AddCalendarEvents(const QString &dataRoot, const QString &calendarName,
                          const QList<DayEvent> &events);

// The identity of a day's event in every calendar.
QString eventUid(const QDate &day);

// A calendar file's text with the events added, each replacing the
// calendar's event of its day: what AddCalendarEvents writes. An empty (or
// blank) text is a new calendar. None when the text is refused: not of the
// shape of a calendar kept here (calendarshape.h), or not a calendar that
// libical reads without guessing.
std::optional<QByteArray> withEvents(const QByteArray &text, const QList<DayEvent> &events);

} // namespace calendarstore
