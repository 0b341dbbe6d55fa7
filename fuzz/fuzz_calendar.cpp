// A calendar file of the "Calendars" folder read back by the calendar
// export: two days' events added to it. A file the export cannot read as a
// calendar is left byte for byte; one it wrote reads back and takes the
// same events again.
#include <QDate>
#include <QDir>

#include "fuzzsupport.h"
#include "printexport/calendarstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString dataRoot = QDir(velkfuzz::scratchFolder()).filePath(QStringLiteral("root"));
    QDir(dataRoot).removeRecursively();
    QDir().mkpath(dataRoot + QStringLiteral("/Calendars"));
    const QString file =
        velkfuzz::writeInput(QStringLiteral("root/Calendars/Velk.ics"), data, size);
    const QByteArray before(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    if (calendarstore::GetCalendarNames(dataRoot) != QStringList{QStringLiteral("Velk")})
        velkfuzz::fail("the calendar file is not listed by its name");
    const QList<calendarstore::DayEvent> events = {
        {QDate(2010, 3, 7), QStringLiteral("A001 ATL-DFW"), QStringLiteral("Hotel\rInn")},
        {QDate(2010, 3, 8), QStringLiteral("Off"), QString()},
    };
    const calendarstore::Outcome first =
        calendarstore::AddCalendarEvents(dataRoot, QStringLiteral("Velk"), events);
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly))
        velkfuzz::fail("the calendar file is gone");
    const QByteArray after = written.readAll();
    if (!first.ok()) {
        if (after != before)
            velkfuzz::fail("a calendar that could not be read was changed");
        return 0;
    }
    for (const calendarstore::DayEvent &event : events) {
        if (!after.contains(calendarstore::eventUid(event.day).toUtf8()))
            velkfuzz::fail("an added event is missing from the file");
    }
    if (!calendarstore::AddCalendarEvents(dataRoot, QStringLiteral("Velk"), events).ok())
        velkfuzz::fail("a calendar the export wrote does not read back");
    return 0;
}
