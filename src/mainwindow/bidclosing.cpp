/*
 * Computes the bidding countdown by plain wall-clock arithmetic. The answer of
 * inDaylightSavingTime is the flag companyTime takes, and the time companyTime returns is what
 * countdownAt measures against noon of the opening and closing days. No state is kept between
 * calls.
 */
#include "mainwindow/bidclosing.h"

namespace bidclosing {

namespace {

constexpr qint64 kDay = 86400;
constexpr int kOpenDay = 4;
constexpr int kCloseDay = 9;
constexpr qint64 kStandardOffset = 6 * 3600;
constexpr qint64 kDaylightOffset = 5 * 3600;

// The day of the month of the nth Sunday (1-based) of a month.
int nthSunday(int year, int month, int n)
{
    const QDate first(year, month, 1);
    // Qt counts Monday as 1 and Sunday as 7.
    const int toSunday = (7 - first.dayOfWeek()) % 7;
    // A month beginning on a Friday (5) has toSunday 2, so its second Sunday is 1 + 2 + 7 = 10;
    // one beginning on a Sunday has 0.
    return 1 + toSunday + 7 * (n - 1);
}

QString part(qint64 count, const char *one, const char *many)
{
    return QString::number(count) + QString::fromLatin1(count == 1 ? one : many);
}

} // namespace

bool inDaylightSavingTime(const velk::Date &localNow)
{
    const int year = localNow.year();
    const velk::Date start(year, 3, nthSunday(year, 3, 2), 2, 0, 0);
    const velk::Date end(year, 11, nthSunday(year, 11, 1), 2, 0, 0);
    return localNow >= start && localNow < end;
}

velk::Date companyTime(const QDateTime &now, bool daylightSaving)
{
    const QDateTime utc = now.toUTC();
    const velk::Date greenwich(utc.date(), utc.time());
    // 18:00 Greenwich becomes 12:00 in standard time, 13:00 in daylight time.
    return greenwich.addSeconds(-(daylightSaving ? kDaylightOffset : kStandardOffset));
}

velk::Date noonOfDay(const velk::Date &noltTime, int day)
{
    return velk::Date(noltTime.year(), noltTime.month(), day, 12, 0, 0);
}

Countdown countdownAt(const velk::Date &noltTime)
{
    Countdown c;
    const velk::Date opens = noonOfDay(noltTime, kOpenDay);
    const velk::Date closes = noonOfDay(noltTime, kCloseDay);
    if (noltTime <= opens || noltTime >= closes) {
        c.status = QStringLiteral("Bids Closed");
        return c;
    }
    c.open = true;
    c.status = QStringLiteral("Bids Close In:");
    qint64 rest = closes.totalSeconds() - noltTime.totalSeconds();
    const qint64 days = rest / kDay;
    rest %= kDay;
    const qint64 hours = rest / 3600;
    rest %= 3600;
    // The minute under way counts as a whole one.
    const qint64 minutes = std::min<qint64>(rest / 60 + 1, 59);
    c.lastDay = days == 0;
    if (days > 0)
        c.remaining += part(days, " Day ", " Days ");
    if (hours > 0)
        c.remaining += part(hours, " Hr ", " Hrs ");
    // Minutes are shown even when days and hours are left out as zero. With 16 min 20 s over they
    // read 17; 59 min 30 s would give 60 but stays at 59, as the hours are already split off.
    c.remaining += part(minutes, " Min", " Mins");
    return c;
}

} // namespace bidclosing
