#include "printexport/calendarstore.h"

#include <cerrno>
#include <cstdlib>
#include <libical/ical.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "disk/files.h"
#include "disk/newitems.h"
#include "disk/wayjudge.h"
#include "printexport/calendarshape.h"

namespace calendarstore {

namespace {

const QString kFolderName = QStringLiteral("Calendars");
const QString kDefaultCalendar = QStringLiteral("Velk");
const QString kSuffix = QStringLiteral(".ics");

struct ComponentFree
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QStringList calendarFiles(const QString &folder)
{
    QStringList files;
    const QStringList entries =
        QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &entry : entries) {
        if (entry.endsWith(kSuffix, Qt::CaseInsensitive) && entry.size() > kSuffix.size())
            files.append(entry);
    }
    return files;
}

Component newCalendar()
{
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Velk//Velk//EN"));
    return calendar;
}

QByteArray calendarText(icalcomponent *calendar)
{
    char *text = icalcomponent_as_ical_string_r(calendar);
    const QByteArray bytes(text);
    std::free(text);
    return bytes;
}

std::optional<QString> writeCalendar(const QString &path, icalcomponent *calendar)
{
    return velk::writeFileWhole(path, calendarText(calendar));
}

icaltimetype dateOf(const QDate &day)
{
    icaltimetype t = icaltime_null_date();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    return t;
}

// Calendar programs expect LF line breaks inside texts; the package's
// texts may carry the Mac's CR.
QByteArray plainLines(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.toUtf8();
}

icalcomponent *newEvent(const DayEvent &event)
{
    icalcomponent *vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(vevent,
                               icalproperty_new_uid(eventUid(event.day).toUtf8().constData()));
    icalcomponent_add_property(
        vevent, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                    QDateTime::currentSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone())));
    icalproperty *start = icalproperty_new_dtstart(dateOf(event.day));
    icalproperty_add_parameter(start, icalparameter_new_value(ICAL_VALUE_DATE));
    icalcomponent_add_property(vevent, start);
    icalproperty *end = icalproperty_new_dtend(dateOf(event.day.addDays(1)));
    icalproperty_add_parameter(end, icalparameter_new_value(ICAL_VALUE_DATE));
    icalcomponent_add_property(vevent, end);
    // An empty text is left out: libical reads an empty value as an error.
    if (!event.summary.isEmpty())
        icalcomponent_add_property(vevent,
                                   icalproperty_new_summary(plainLines(event.summary).constData()));
    if (!event.description.isEmpty())
        icalcomponent_add_property(
            vevent, icalproperty_new_description(plainLines(event.description).constData()));
    icalcomponent_add_property(vevent, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    return vevent;
}

void removeEventsWithUid(icalcomponent *calendar, const QByteArray &uid)
{
    QList<icalcomponent *> doomed;
    for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const char *own = icalcomponent_get_uid(c);
        if (own && uid == own)
            doomed.append(c);
    }
    for (icalcomponent *c : doomed) {
        icalcomponent_remove_component(calendar, c);
        icalcomponent_free(c);
    }
}

// The calendar a text holds: a new one for an empty text, none when the
// text is not of a calendar's shape, is no calendar or the parser had to
// guess at any of it.
std::optional<Component> readCalendar(const QByteArray &text)
{
    // libical is given the text after a byte-order mark, as it was checked.
    const QByteArray bytes = withoutByteOrderMark(text).toByteArray();
    if (bytes.trimmed().isEmpty())
        return newCalendar();
    if (!calendarShapeFits(text))
        return std::nullopt;
    Component calendar(icalparser_parse_string(bytes.constData()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT ||
        icalcomponent_count_errors(calendar.get()) > 0) {
        icalerror_clear_errno();
        return std::nullopt;
    }
    return calendar;
}

// The text of a calendar file, none when it cannot be read or is larger
// than any calendar kept here, with errno as the disk answered
// (kWayRefused where root may not reach it).
std::optional<QByteArray> readCalendarFile(const QString &path)
{
    const velk::UniqueFd file = velk::openToRead(path);
    struct stat info
    {
    };
    if (!file || ::fstat(file.get(), &info) != 0 || info.st_size > kMaxCalendarBytes)
        return std::nullopt;
    // Room for the file as it is, never for the largest calendar; one byte
    // more tells a file that grew while it was read, whose end would be
    // lost when it is written back.
    int error = 0;
    QByteArray bytes = velk::readFileAt(file.get(), info.st_size + 1, &error);
    if (error != 0 || bytes.size() > info.st_size)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> withEvents(const QByteArray &text, const QList<DayEvent> &events)
{
    std::optional<Component> calendar = readCalendar(text);
    if (!calendar)
        return std::nullopt;
    for (const DayEvent &event : events) {
        removeEventsWithUid(calendar->get(), eventUid(event.day).toUtf8());
        icalcomponent_add_component(calendar->get(), newEvent(event));
    }
    // libical folds long lines as if their bytes were UTF-8: a line of
    // other bytes can come out split inside its own line break. A text that
    // would not read back is never written over the pilot's calendar.
    QByteArray written = calendarText(calendar->get());
    if (!readCalendar(written))
        return std::nullopt;
    return written;
}

QString calendarsFolder(const QString &dataRoot)
{
    const QString found = velk::findInFolder(dataRoot, kFolderName);
    return found.isEmpty() ? QDir(dataRoot).filePath(kFolderName) : found;
}

std::optional<QString> ensureCalendars(const QString &dataRoot)
{
    const QString folder = calendarsFolder(dataRoot);
    if (!velk::makeFolderPath(folder)) {
        const int error = errno;
        // A folder on the way that another user holds is named alone.
        if (error == velk::kWayRefused)
            return QString::fromStdString(velk::wayRefusal());
        return QStringLiteral("There are no calendars to export to, and the folder \"%1\" for "
                              "them could not be made: %2.")
            .arg(QDir::toNativeSeparators(folder), velk::diskReason(error));
    }
    if (!calendarFiles(folder).isEmpty())
        return std::nullopt;
    const Component calendar = newCalendar();
    const QString file = QDir(folder).filePath(kDefaultCalendar + kSuffix);
    if (const std::optional<QString> failure = writeCalendar(file, calendar.get()))
        return QStringLiteral("There are no calendars to export to, and the calendar \"%1\" "
                              "could not be made as \"%2\": %3.")
            .arg(kDefaultCalendar, QDir::toNativeSeparators(file), *failure);
    return std::nullopt;
}

QStringList GetCalendarNames(const QString &dataRoot)
{
    ensureCalendars(dataRoot);
    QStringList names;
    for (const QString &file : calendarFiles(calendarsFolder(dataRoot)))
        names.append(file.chopped(kSuffix.size()));
    return names;
}

Outcome AddCalendarEvents(const QString &dataRoot, const QString &calendarName,
                          const QList<DayEvent> &events)
{
    // Only a calendar that the folder lists is written to.
    const QString path = velk::findInFolder(calendarsFolder(dataRoot), calendarName + kSuffix);
    if (calendarName.isEmpty() || path.isEmpty() || !QFileInfo(path).isFile())
        return {{}, QStringLiteral("The calendar \"%1\" was not found.").arg(calendarName)};
    errno = 0;
    const std::optional<QByteArray> read = readCalendarFile(path);
    // A file root may not reach is named alone; nothing is read from it.
    if (!read && errno == velk::kWayRefused)
        return {path, QString::fromStdString(velk::wayRefusal())};
    const std::optional<QByteArray> written = read ? withEvents(*read, events) : std::nullopt;
    if (!written) {
        return {path, QStringLiteral("The calendar file \"%1\" could not be read as a calendar. "
                                     "It was left as it is and no events were added.")
                          .arg(QDir::toNativeSeparators(path))};
    }
    if (const std::optional<QString> failure = velk::writeFileWhole(path, *written))
        return {path, QStringLiteral("The calendar file \"%1\" could not be written: %2")
                          .arg(QDir::toNativeSeparators(path), *failure)};
    return {path, {}};
}

QString eventUid(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("@velk");
}

} // namespace calendarstore
