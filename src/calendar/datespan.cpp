/*
 * Counts days and weekdays between two dates from the difference of their total seconds. DoDate()
 * first gives both dates one time of day, so that its span depends on the calendar days alone.
 */
#include "calendar/datespan.h"

#include <QElapsedTimer>

#include "text/textvalue.h"
#include "widgets/messages.h"

namespace {

double spanInDays(const velk::Date &from, const velk::Date &to)
{
    return static_cast<double>(to.totalSeconds() - from.totalSeconds()) / 86400.0;
}

} // namespace

qint32 cDateCount::TotalDays() const
{
    return velk::truncToInt32(spanInDays(startDate, endDate));
}

qint32 cDateCount::WorkDays() const
{
    return workDaysFrom(startDate, spanInDays(startDate, endDate));
}

qint32 cDateCount::workDaysFrom(const velk::Date &start, double span)
{
    qint32 count = 0;
    velk::Date day = start;
    // Day k counts only when the span reaches k whole days. From a Friday over 3.5 days the loop
    // visits Friday, Saturday and Sunday and answers 1; a negative span answers 0.
    for (qint64 k = 1; span >= static_cast<double>(k); ++k, day = day.addDays(1)) {
        // Sunday is 1, so 2 to 6 are Monday to Friday.
        const int weekday = day.dayOfWeek();
        if (weekday >= 2 && weekday <= 6)
            ++count;
    }
    return count;
}

void cDateCount::DoDate() const
{
    QElapsedTimer timer;
    timer.start();
    const QTime now = velk::Date::now().time();
    const velk::Date a(startDate.date(), now);
    const velk::Date b(endDate.date(), now);
    const double span = spanInDays(a, b);
    const qint32 workDays = workDaysFrom(a, span);
    // elapsed() answers whole milliseconds, so a count that takes less than one shows as 0
    // seconds.
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    velk::Messages::msgBox(QStringLiteral("The total number of dates between ") +
                           a.abbreviatedDate() + QStringLiteral(" and ") + b.abbreviatedDate() +
                           QStringLiteral(" is ") + QString::number(span) + QStringLiteral(". ") +
                           QStringLiteral("The number of workdays in between is ") +
                           QString::number(workDays) +
                           QStringLiteral(" and the time taken to calculate was ") +
                           QString::number(seconds) + QStringLiteral(" seconds."));
}
