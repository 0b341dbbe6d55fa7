/*
 * Parses a calendar file with libical and copies its events into plain Qt values, so a test can
 * compare them without touching the parser's tree.
 */
#include "icalread.h"

#include <gtest/gtest.h>

#include <libical/ical.h>

#include "support/testsupport.h"

namespace icalread {

namespace {

QDate dateOf(const icaltimetype &t)
{
    // Drops the time of day and zone; whether the value was a pure date is kept apart, in
    // startIsDate and endIsDate.
    return QDate(t.year, t.month, t.day);
}

QString textOf(icalcomponent *event, icalproperty_kind kind)
{
    icalproperty *p = icalcomponent_get_first_property(event, kind);
    return p ? QString::fromUtf8(icalvalue_get_text(icalproperty_get_value(p))) : QString();
}

} // namespace

QList<Event> events(const QString &path)
{
    QList<Event> found;
    const QByteArray bytes = velktest::readFile(path);
    icalcomponent *calendar = icalparser_parse_string(bytes.constData());
    EXPECT_TRUE(calendar != nullptr) << path.toStdString();
    if (!calendar)
        return found;
    // libical parses on past bad content and marks it in the tree, so the errors are counted too.
    EXPECT_EQ(icalcomponent_isa(calendar), ICAL_VCALENDAR_COMPONENT);
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0);
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(c);
        const icaltimetype end = icalcomponent_get_dtend(c);
        found.append({QString::fromUtf8(icalcomponent_get_uid(c)), dateOf(start), dateOf(end),
                      start.is_date == 1, end.is_date == 1, textOf(c, ICAL_SUMMARY_PROPERTY),
                      textOf(c, ICAL_DESCRIPTION_PROPERTY)});
    }
    // Frees the whole tree; the texts were already copied by fromUtf8.
    icalcomponent_free(calendar);
    return found;
}

} // namespace icalread
