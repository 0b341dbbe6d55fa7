#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The shape of the calendar files kept in the calendars folder, checked on
// a file's text before libical reads it: libical's reader, writer and
// freeing of a calendar recurse once for each level of nesting, so a file
// nested thousands of levels deep would take seconds or overflow the stack.
namespace calendarstore {

// The largest calendar file read: many years of days.
inline constexpr qsizetype kMaxCalendarBytes = 16 * 1024 * 1024;
// The deepest nesting of components: a calendar's event and its alarm, or
// its time zone and a zone rule.
inline constexpr int kMaxCalendarNesting = 3;

// A calendar file's text without the UTF-8 byte-order mark that some
// calendar programs write at its start.
QByteArrayView withoutByteOrderMark(QByteArrayView text);

// Whether a text has the shape of a calendar kept here: after a byte-order
// mark, one VCALENDAR, its components nested at most kMaxCalendarNesting
// deep, each BEGIN line closed by the END line of its name (blanks after the
// name allowed), nothing but blank lines outside it, lines split at CRLF or
// LF, no NUL and at most kMaxCalendarBytes.
bool calendarShapeFits(QByteArrayView text);

} // namespace calendarstore
