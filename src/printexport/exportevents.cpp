/*
 * Pairs the parallel day lists by index into all-day events, stopping at the shorter of summaries
 * and dates, and swaps station codes for cities on request.
 */
#include "printexport/exportevents.h"

namespace exportevents {

QList<calendarstore::DayEvent> dayEvents(const Days &days, bool cityNames, const QStringList &codes,
                                         const QStringList &cities)
{
    QList<calendarstore::DayEvent> events;
    for (qsizetype i = 0; i < days.summaries.size() && i < days.dates.size(); ++i) {
        QString summary = days.summaries.at(i);
        if (cityNames) {
            // Every code is compared in turn, also after a match.
            for (qsizetype k = 0; k < codes.size(); ++k) {
                // A missing city keeps the code; a replaced summary is what later codes are
                // compared with.
                if (summary.compare(codes.at(k), Qt::CaseInsensitive) == 0)
                    summary = cities.value(k, summary);
            }
        }
        events.append({days.dates.at(i).date(), summary, days.descriptions.value(i)});
    }
    return events;
}

} // namespace exportevents
