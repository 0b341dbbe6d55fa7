/*
 * Keeps a wall-clock moment as a single count of seconds from 1904 and works the calendar fields
 * out of it on demand. Field values go in through setFields, which turns six numbers, in range or
 * not, into that count. Reading splits the count into a day and a second of the day with floor
 * division, so moments before 1904 work too. Display texts and parsing use US English whatever the
 * system locale.
 */
#include "date.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include "clock.h"

namespace velk {

namespace {

const QDate kEpoch(1904, 1, 1);

// Whole units below a carry: floor division that keeps negative steps right.
qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division cuts toward zero, so an inexact quotient of mixed signs comes out one too high:
    // -1 / 12 gives 0 and is stepped down to -1.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

Date::Date(int year, int month, int day, int hour, int minute, int second)
{
    setFields(year, month, day, hour, minute, second);
}

Date::Date(const QDateTime &local) : Date(local.toLocalTime().date(), local.toLocalTime().time()) {}

Date::Date(QDate date, QTime time)
{
    // Date and time are replaced separately, so a valid date with an invalid time becomes midnight
    // of that day. Milliseconds are dropped below.
    if (!date.isValid())
        date = kEpoch;
    if (!time.isValid())
        time = QTime(0, 0);
    setFields(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

Date Date::now()
{
    return Date(Clock::current().now());
}

Date Date::fromTotalSeconds(qint64 seconds)
{
    Date d;
    d.m_seconds = seconds;
    return d;
}

void Date::setFields(int year, int month, int day, int hour, int minute, int second)
{
    // Carry the month into the year, then count days and seconds from the
    // first of that month so that any day or time overflow rolls over.
    const qint64 monthIndex = static_cast<qint64>(month) - 1;
    // Month 0 of 2010 gives index -1, a carry of -1 and month 12: December 2009. Month 13 gives
    // January 2011.
    const qint64 yearCarry = floorDiv(monthIndex, 12);
    const int normalMonth = static_cast<int>(monthIndex - yearCarry * 12) + 1;
    const QDate first(static_cast<int>(year + yearCarry), normalMonth, 1);
    const qint64 days = kEpoch.daysTo(first) + (static_cast<qint64>(day) - 1);
    m_seconds =
        days * 86400 + static_cast<qint64>(hour) * 3600 + static_cast<qint64>(minute) * 60 + second;
}

QDate Date::date() const
{
    return kEpoch.addDays(floorDiv(m_seconds, 86400));
}

QTime Date::time() const
{
    // Stays within 0 to 86399 even for a negative count: -1 gives day -1 and second 86399, which
    // is 23:59:59 on 1903-12-31.
    const qint64 secs = m_seconds - floorDiv(m_seconds, 86400) * 86400;
    return QTime(0, 0).addSecs(static_cast<int>(secs));
}

QDateTime Date::toLocalDateTime() const
{
    return QDateTime(date(), time());
}

int Date::year() const
{
    return date().year();
}
int Date::month() const
{
    return date().month();
}
int Date::day() const
{
    return date().day();
}
int Date::hour() const
{
    return time().hour();
}
int Date::minute() const
{
    return time().minute();
}
int Date::second() const
{
    return time().second();
}
int Date::dayOfWeek() const
{
    // 1904-01-01 was a Friday (6 from Sunday's 1); each day after it is one on.
    const qint64 fromSunday = floorDiv(m_seconds, 86400) + 5;
    // Floor division keeps days before 1904 within 1 to 7: six days earlier, fromSunday is -1,
    // which becomes 6 and then 7, a Saturday.
    return static_cast<int>(fromSunday - floorDiv(fromSunday, 7) * 7) + 1;
}
int Date::dayOfYear() const
{
    return date().dayOfYear();
}

void Date::setYear(int v)
{
    setFields(v, month(), day(), hour(), minute(), second());
}
// The day is carried over, not clamped to the new month: January 31, 2010 set to month 2 becomes
// March 3. The order of setter calls therefore matters.
void Date::setMonth(int v)
{
    setFields(year(), v, day(), hour(), minute(), second());
}
void Date::setDay(int v)
{
    setFields(year(), month(), v, hour(), minute(), second());
}
void Date::setHour(int v)
{
    setFields(year(), month(), day(), v, minute(), second());
}
void Date::setMinute(int v)
{
    setFields(year(), month(), day(), hour(), v, second());
}
void Date::setSecond(int v)
{
    setFields(year(), month(), day(), hour(), minute(), v);
}

QString Date::sqlDate() const
{
    return date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString Date::sqlDateTime() const
{
    return sqlDate() + u' ' + time().toString(QStringLiteral("HH:mm:ss"));
}

QString Date::shortDate() const
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date(), QStringLiteral("M/d/yy"));
}

QString Date::abbreviatedDate() const
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date(), QStringLiteral("ddd, MMM d, yyyy"));
}

QString Date::longDate() const
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date(), QStringLiteral("dddd, MMMM d, yyyy"));
}

QString Date::shortTime() const
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(time(), QStringLiteral("h:mm AP"));
}

std::optional<Date> Date::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    static const QStringList formats = {
        QStringLiteral("M/d/yyyy"),           QStringLiteral("M/d/yy"),
        QStringLiteral("yyyy-MM-dd"),         QStringLiteral("M-d-yyyy"),
        QStringLiteral("M.d.yyyy"),           QStringLiteral("MMM d, yyyy"),
        QStringLiteral("MMMM d, yyyy"),       QStringLiteral("ddd, MMM d, yyyy"),
        QStringLiteral("dddd, MMMM d, yyyy"), QStringLiteral("d MMM yyyy"),
    };
    // The first format that reads the whole text decides. Qt puts a two-digit year in the 1900s,
    // so "3/7/10" is read as 1910 and moved to 2010.
    for (const QString &f : formats) {
        QDate d = us.toDate(t, f);
        if (!d.isValid())
            continue;
        // Two-digit years belong to this century, as a pilot types them.
        if (f.endsWith(QStringLiteral("/yy")) && d.year() < 2000)
            d = d.addYears(100);
        return Date(d);
    }
    return std::nullopt;
}

} // namespace velk
