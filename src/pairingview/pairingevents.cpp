/*
 * Turns a pairing's paid days into dated events and checks the disk for a place to export them.
 * build makes two lists that match by index, and pairByDay later joins them with the descriptions
 * in the same way. checkCalendars stands apart and looks only at folders.
 */
#include "pairingevents.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "disk/files.h"
#include "model/trips.h"

namespace pairingevents {

Events build(const Trips &trip, const velk::Date &start)
{
    Events events;
    velk::Date day = start;
    for (const QString &station : trip.myOvernightCitys) {
        events.summaries.append(station);
        // Stations A and B from 31 March get 31 March and 1 April.
        events.dates.append(day);
        day = day.addDays(1);
    }
    return events;
}

QList<PairingEvent> pairByDay(const QStringList &summaries, const QList<velk::Date> &dates,
                              const QStringList &descriptions)
{
    QList<PairingEvent> events;
    const qsizetype count = std::min(summaries.size(), dates.size());
    events.reserve(count);
    // value() gives an empty text past the end of descriptions, where at() would need a valid
    // index.
    for (qsizetype i = 0; i < count; ++i)
        events.append({summaries.at(i), dates.at(i), descriptions.value(i)});
    return events;
}

CalendarCheck checkCalendars(const QString &dataRoot, const QString &libraryFolder)
{
    if (QFileInfo(velk::findInFolder(dataRoot, QStringLiteral("Calendars"))).isDir())
        return CalendarCheck::Export;
    const QString iCal =
        velk::findInFolder(velk::findInFolder(libraryFolder, QStringLiteral("Application Support")),
                           QStringLiteral("iCal"));
    if (!QFileInfo(iCal).isDir())
        return CalendarCheck::Nothing;
    const QString sources = velk::findInFolder(iCal, QStringLiteral("Sources"));
    // QDir with an empty path is the current folder, so an empty path must count as zero here.
    const qsizetype items =
        sources.isEmpty()
            ? 0
            : QDir(sources)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .size();
    return items >= 2 ? CalendarCheck::Export : CalendarCheck::NoCalendars;
}

} // namespace pairingevents
