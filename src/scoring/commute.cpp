#include "scoring/commute.h"

#include "framework/checked.h"
#include "framework/date.h"
#include "framework/textvalue.h"
#include "model/lines.h"
#include "model/trips.h"
#include "scoring/pointsum.h"
#include "settings/prefsmodule.h"

namespace scoring {

namespace {

bool isReserveLine(const Lines &line)
{
    return velk::sameText(line.myLineType, u"R");
}

void mark(Lines &line)
{
    line.myConstraint = true;
    line.myConstraintString = QStringLiteral("C");
}

enum class Verdict {
    None,
    Pass,
    Fail,
};

Verdict releaseVerdict(const Lines &line, qsizetype k, const CommuteLimits &limits)
{
    const CommuteSide side = releaseSide(line, k, limits);
    if (!side.limited)
        return Verdict::None;
    return side.limit < side.time ? Verdict::Fail : Verdict::Pass;
}

Verdict reportVerdict(const Lines &line, qsizetype k, const CommuteLimits &limits)
{
    const CommuteSide side = reportSide(line, k, limits);
    if (!side.limited)
        return Verdict::None;
    return side.time < side.limit ? Verdict::Fail : Verdict::Pass;
}

using SideTest = Verdict (*)(const Lines &, qsizetype, const CommuteLimits &);

// One side over every pairing of every line, counting passes and failures.
void oneSide(const LineList &lines, const CommuteLimits &limits, bool allPairings, SideTest test)
{
    for (const auto &line : lines) {
        qint32 failing = 0;
        qint32 passing = 0;
        for (qsizetype k = 0; k < line->myPairings.size(); ++k) {
            const Verdict verdict = test(*line, k, limits);
            if (verdict == Verdict::Fail)
                ++failing;
            else if (verdict == Verdict::Pass)
                ++passing;
        }
        if (allPairings ? failing >= 1 : passing == 0)
            mark(*line);
    }
}

bool failsEitherSide(const Lines &line, qsizetype k, const CommuteLimits &limits)
{
    return releaseVerdict(line, k, limits) == Verdict::Fail ||
           reportVerdict(line, k, limits) == Verdict::Fail;
}

} // namespace

WeekdayGroup weekdayGroup(const velk::Date &date)
{
    switch (date.dayOfWeek()) {
    case 1:
        return WeekdayGroup::Sunday;
    case 6:
        return WeekdayGroup::Friday;
    case 7:
        return WeekdayGroup::Saturday;
    default:
        return WeekdayGroup::MondayThursday;
    }
}

const QString &CommuteLimits::report(WeekdayGroup group) const
{
    switch (group) {
    case WeekdayGroup::Sunday:
        return sunReport;
    case WeekdayGroup::Friday:
        return friReport;
    case WeekdayGroup::Saturday:
        return satReport;
    case WeekdayGroup::MondayThursday:
        break;
    }
    return mtReport;
}

const QString &CommuteLimits::release(WeekdayGroup group) const
{
    switch (group) {
    case WeekdayGroup::Sunday:
        return sunRelease;
    case WeekdayGroup::Friday:
        return friRelease;
    case WeekdayGroup::Saturday:
        return satRelease;
    case WeekdayGroup::MondayThursday:
        break;
    }
    return mtRelease;
}

CommuteLimits CommuteLimits::constraint()
{
    using namespace prefsModule;
    return {mymtReportEditField, myfriReportEditField, mysatReportEditField, mysunReportEditField,
            mymtRTBEditField,    myfriRTBEditField,    mysatRTBEditField,    mysunRTBEditField};
}

CommuteLimits CommuteLimits::points()
{
    using namespace prefsModule;
    return {myPointsMTReportEF, myPointsFriReportEF, myPointsSatReportEF, myPointsSunReportEF,
            myPointsMTRtbEF,    myPointsFriRtbEF,    myPointsSatRtbEF,    myPointsSunRtbEF};
}

qint32 convertRTBeditfield(const QString &limit)
{
    const double value = velk::val(limit);
    return wholeNumber(value >= 0 && value <= 400 ? value + 2400 : value);
}

qint32 reserveReportTime(qint32 report)
{
    if (report < 1600)
        return 400;
    return report > 1600 ? 1130 : report;
}

qint32 reserveArrivalTime(qint32 arrival)
{
    if (arrival < 1700)
        return 1900;
    return arrival > 1700 ? 2630 : arrival;
}

CommuteSide releaseSide(const Lines &line, qsizetype k, const CommuteLimits &limits)
{
    const Trips &trip = *velk::checkedAt(line.myTripsReference, k);
    const velk::Date &end = velk::checkedAt(line.myPairingEndDates, k);
    const QString &limit = limits.release(weekdayGroup(end));
    CommuteSide side;
    side.time = isReserveLine(line) ? reserveArrivalTime(trip.myArriveTime) : trip.myArriveTime;
    side.limited = !limit.isEmpty();
    if (side.limited)
        side.limit = convertRTBeditfield(limit);
    return side;
}

CommuteSide reportSide(const Lines &line, qsizetype k, const CommuteLimits &limits)
{
    const Trips &trip = *velk::checkedAt(line.myTripsReference, k);
    const velk::Date &start = velk::checkedAt(line.myPairingStartDates, k);
    const QString &limit = limits.report(weekdayGroup(start));
    const qint32 report = velk::valInt(trip.reportTimeForDay(1));
    CommuteSide side;
    side.time = isReserveLine(line) ? reserveReportTime(report) : report;
    side.limited = !limit.isEmpty();
    if (side.limited)
        side.limit = velk::val(limit);
    return side;
}

void commuteHome(const LineList &lines, const CommuteLimits &limits, bool allPairings)
{
    oneSide(lines, limits, allPairings, releaseVerdict);
}

void commuteToBase(const LineList &lines, const CommuteLimits &limits, bool allPairings)
{
    oneSide(lines, limits, allPairings, reportVerdict);
}

void commuteBothWaysAny(const LineList &lines, const CommuteLimits &limits)
{
    for (const auto &line : lines) {
        qint32 commutable = 0;
        for (qsizetype k = 0; k < line->myPairings.size(); ++k) {
            if (!failsEitherSide(*line, k, limits))
                ++commutable;
        }
        if (commutable == 0)
            mark(*line);
    }
}

void commuteBothWaysAll(const LineList &lines, const CommuteLimits &limits)
{
    for (const auto &line : lines) {
        for (qsizetype k = 0; k < line->myPairings.size(); ++k) {
            if (failsEitherSide(*line, k, limits)) {
                mark(*line);
                break;
            }
        }
    }
}

void constraintCommutable(const LineList &lines)
{
    const CommuteLimits limits = CommuteLimits::constraint();
    const bool allPairings = prefsModule::myAnyBevelButton;
    if (prefsModule::myCommuteHome)
        commuteHome(lines, limits, allPairings);
    else if (prefsModule::myCommuteToBase)
        commuteToBase(lines, limits, allPairings);
    else if (prefsModule::myCommuteBothWays && !allPairings)
        commuteBothWaysAny(lines, limits);
    else if (prefsModule::myCommuteBothWays)
        commuteBothWaysAll(lines, limits);
}

qint32 pointsCommuteHome(const Lines &line, const CommuteLimits &limits, const QString &points)
{
    PointSum total;
    for (qsizetype k = 0; k < line.myPairings.size(); ++k) {
        const CommuteSide home = releaseSide(line, k, limits);
        if (home.limited && home.time <= home.limit)
            total.addWeight(points);
    }
    return total.value();
}

qint32 pointsCommuteBase(const Lines &line, const CommuteLimits &limits, const QString &points)
{
    PointSum total;
    for (qsizetype k = 0; k < line.myPairings.size(); ++k) {
        const CommuteSide base = reportSide(line, k, limits);
        if (base.limited && base.time >= base.limit)
            total.addWeight(points);
    }
    return total.value();
}

qint32 pointsCommuteBoth(const Lines &line, const CommuteLimits &limits, const QString &points)
{
    PointSum total;
    for (qsizetype k = 0; k < line.myPairings.size(); ++k) {
        const CommuteSide home = releaseSide(line, k, limits);
        const CommuteSide base = reportSide(line, k, limits);
        if (home.limited && home.time < home.limit && base.limited && base.time > base.limit)
            total.addWeight(points);
    }
    return total.value();
}

} // namespace scoring
