#pragma once

#include <QDate>
#include <QList>
#include <QString>

// A calendar file read back with libical, the way a calendar program
// would: every event's identity, days, title and notes.
namespace icalread {

struct Event
{
    QString uid;
    QDate start;
    QDate end;
    bool startIsDate = false;
    bool endIsDate = false;
    QString summary;
    QString description;
};

// The events of a calendar file, in file order; fails the test when the
// file is not a calendar.
QList<Event> events(const QString &path);

} // namespace icalread
