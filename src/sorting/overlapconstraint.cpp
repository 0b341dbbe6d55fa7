/*
 * Runs three tests in turn over a bid month's lines and marks those that clash with the end of the
 * month before. The conflict dates, the last release and the daily block times come from global
 * settings and records; the duty dates, report time and flight times come from each line. The
 * overlapConstraint flag links the tests: it is cleared first, and a line marked by one test is
 * skipped by the later ones. The day table is a member, rebuilt for each line that reaches the
 * third test.
 */
#include "sorting/overlapconstraint.h"

#include <optional>
#include <stdexcept>

#include <QDate>

#include "model/bidmonth.h"
#include "model/lines.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/constraints.h"
#include "text/date.h"
#include "text/textvalue.h"

namespace {

constexpr qint64 kMinimumRestSeconds = 12 * 3600;
constexpr qint32 kMostMinutesInSevenDays = 1800;
constexpr qsizetype kWindowDays = 7;

void markOverlap(Lines &line)
{
    constraints::markLine(line);
    line.overlapConstraint = true;
}

// Sets the hour and minute of a date from an "hhmm" text (its first two and
// last two characters) and its second to 0.
velk::Date atClockTime(velk::Date date, const QString &hhmm)
{
    // The hour needs two digits: "0830" and "08:30" both give 8 and 30.
    date.setHour(velk::valInt(velk::mid(hhmm, 1, 2)));
    date.setMinute(velk::valInt(hhmm.right(2)));
    date.setSecond(0);
    return date;
}

// The dates on which the previous month still holds the pilot: those of the
// selected previous-month record, else the last used overlap dates.
QList<QDate> conflictDates()
{
    QList<QDate> dates;
    const auto &records = VelkGlobals::overlapData;
    for (qsizetype i = 0; i < records.size(); ++i) {
        // The selected number counts from 1, so number 1 is record 0. A number that fits no record
        // falls through to the last used dates, but a selected record without dates gives an empty
        // list.
        if (VelkGlobals::overlapLinenumber == i + 1) {
            for (const velk::Date &d : records[i].keys())
                dates.append(d.date());
            return dates;
        }
    }
    for (const velk::Date &d : std::as_const(prefsModule::myLastUsedOverlapDates))
        dates.append(d.date());
    return dates;
}

// The previous month's last release, when a release date is set and reads
// as a date.
std::optional<velk::Date> releaseInstant()
{
    if (prefsModule::myReleaseDateEditfield.isEmpty())
        return std::nullopt;
    auto release = velk::Date::parse(prefsModule::myReleaseDateEditfield);
    // Without a release time, the time that came with the parsed date stands.
    if (release && !prefsModule::myReleaseTimeEditfield.isEmpty())
        release = atClockTime(*release, prefsModule::myReleaseTimeEditfield);
    return release;
}

bool worksOnConflictDate(const Lines &line, const QList<QDate> &dates)
{
    for (const velk::Date &d : line.pairingConflictDates) {
        if (dates.contains(d.date()))
            return true;
    }
    return false;
}

} // namespace

qint32 OverlapConstraint::minutesFromString(const QString &text)
{
    // Counted wide and held at the range's ends: a typed "35791395:00" is
    // more minutes than 32 bits hold.
    const auto minutes = [](QStringView hours, QStringView rest) {
        return velk::toInt32(qint64(velk::valInt(hours)) * 60 + velk::valInt(rest));
    };
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(u':');
    if (colon >= 0)
        return minutes(QStringView(t).left(colon), QStringView(t).mid(colon + 1));
    // Three characters go on to the split below: "130" is 1 hour and 30 minutes, so 90.
    if (t.size() <= 2)
        return velk::valInt(t);
    return minutes(QStringView(t).left(t.size() - 2), QStringView(t).right(2));
}

void OverlapConstraint::loadDaystimeDict(qint32 lastOfPreviousMonth)
{
    const QString *settings[] = {
        &prefsModule::myBlk1EditField, &prefsModule::myBlk2EditField, &prefsModule::myBlk3EditField,
        &prefsModule::myBlk4EditField, &prefsModule::myBlk5EditField, &prefsModule::myBlk6EditField,
        &prefsModule::myBlk7EditField, &prefsModule::myBlk8EditField, &prefsModule::myBlk9EditField,
    };
    daysTime.clear();
    for (qint32 position = 0; position < 15; ++position) {
        // After a 31-day month, positions 0 to 5 are days 26 to 31. Even a 28-day month starts at
        // 23, so no day number occurs twice in the table.
        const qint32 day =
            position < 6 ? lastOfPreviousMonth - 5 + position : position - 6 + 1; // 1 to 9
        // Testing the position first keeps the index within the nine settings.
        block = position < 9 && !settings[position]->isEmpty() ? *settings[position]
                                                               : QStringLiteral("000");
        daysTime.append({day, minutesFromString(block)});
    }
}

void OverlapConstraint::constraintOverlap(BidMonth &month)
{
    if (!prefsModule::myOverlapBevelButton)
        return;
    const QDate first(month.bidYear, month.folderMonthNumber, 1);
    if (!first.isValid())
        throw std::invalid_argument("constraintOverlap: the bid month is not set");
    const qint32 lastOfPreviousMonth = first.addDays(-1).day();

    // A flag left from an earlier run would make the later tests skip its line.
    for (const auto &line : std::as_const(month.AllLines))
        line->overlapConstraint = false;

    const QList<QDate> dates = conflictDates();
    for (const auto &line : std::as_const(month.AllLines)) {
        if (worksOnConflictDate(*line, dates))
            markOverlap(*line);
    }

    const std::optional<velk::Date> release = releaseInstant();
    for (const auto &line : std::as_const(month.AllLines)) {
        if (line->overlapConstraint || line->conflictReportTime.isEmpty() ||
            !line->overlapReportDate || !release)
            continue;
        // The line keeps this combined date and time; a repeated run sets the same clock time
        // again.
        line->overlapReportDate = atClockTime(*line->overlapReportDate, line->conflictReportTime);
        const qint64 rest = line->overlapReportDate->totalSeconds() - release->totalSeconds();
        // A release at 22:00 and a report at 08:00 next day leave 36000 seconds, below 43200, so
        // the line fails; exactly 12 hours passes.
        if (rest > 0 && rest < kMinimumRestSeconds)
            markOverlap(*line);
    }

    for (const auto &line : std::as_const(month.AllLines)) {
        if (line->overlapConstraint)
            continue;
        // Reloading removes the flight times that the previous line wrote over the settings.
        loadDaystimeDict(lastOfPreviousMonth);
        // The line's own flight time replaces the setting of its duty days.
        for (auto it = line->pairingConflictDict.cbegin(); it != line->pairingConflictDict.cend();
             ++it) {
            for (auto &[day, minutes] : daysTime) {
                if (day == it.key().day())
                    minutes = minutesFromString(it.value());
            }
        }
        // Fifteen days give nine runs, from the previous month's last six days with day 1 up to
        // days 3 to 9.
        for (qsizetype start = 0; start + kWindowDays <= daysTime.size(); ++start) {
            // Seven days of block times held at the 32-bit ends add up wide.
            qint64 total = 0;
            for (qsizetype k = start; k < start + kWindowDays; ++k) {
                total += daysTime[k].second;
                if (total > kMostMinutesInSevenDays)
                    break;
            }
            // Exactly 1800 minutes passes: seven days of 257 minutes make 1799, seven of 258 make
            // 1806 and fail.
            if (total > kMostMinutesInSevenDays) {
                markOverlap(*line);
                break;
            }
        }
    }
}
