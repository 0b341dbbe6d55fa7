#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace velk {

// A calendar date with a time of day on the local wall clock.
//
// TotalSeconds counts wall-clock seconds from 1904-01-01 00:00 (the count the
// settings file stores). Because it counts wall-clock time, adding 86,400 to
// it always moves exactly one calendar day, across daylight-saving changes.
// Setting a day, month, hour, minute or second out of range carries into the
// neighbouring unit, as the original framework's dates did.
class Date
{
public:
    // 1904-01-01 00:00:00 (TotalSeconds 0).
    Date() = default;
    Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    explicit Date(const QDateTime &local);
    explicit Date(QDate date, QTime time = QTime(0, 0));

    // The current local date and time, from the injectable clock.
    static Date now();
    static Date fromTotalSeconds(qint64 seconds);

    qint64 totalSeconds() const { return m_seconds; }
    void setTotalSeconds(qint64 seconds) { m_seconds = seconds; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    // 1 = Sunday to 7 = Saturday.
    int dayOfWeek() const;
    int dayOfYear() const;

    void setYear(int year);
    void setMonth(int month);
    void setDay(int day);
    void setHour(int hour);
    void setMinute(int minute);
    void setSecond(int second);

    // Calendar-day and second steps.
    Date addDays(qint64 days) const { return fromTotalSeconds(m_seconds + days * 86400); }
    Date addSeconds(qint64 seconds) const { return fromTotalSeconds(m_seconds + seconds); }

    QDate date() const;
    QTime time() const;
    QDateTime toLocalDateTime() const;

    // "2010-03-07", "2010-03-07 14:05:00".
    QString sqlDate() const;
    QString sqlDateTime() const;
    // Short ("3/7/10"), abbreviated ("Sun, Mar 7, 2010") and long
    // ("Sunday, March 7, 2010") dates and the short time ("2:05 PM").
    QString shortDate() const;
    QString abbreviatedDate() const;
    QString longDate() const;
    QString shortTime() const;

    // Reads a typed date ("3/7/2010", "3/7/10", "2010-03-07", "Mar 7, 2010",
    // "March 7, 2010"); none when the text is not a date.
    static std::optional<Date> parse(const QString &text);

    friend bool operator==(const Date &a, const Date &b) { return a.m_seconds == b.m_seconds; }
    friend auto operator<=>(const Date &a, const Date &b) { return a.m_seconds <=> b.m_seconds; }

private:
    void setFields(int year, int month, int day, int hour, int minute, int second);

    qint64 m_seconds = 0;
};

} // namespace velk
