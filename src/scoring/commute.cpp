/*
 * Compares the times at which a line's pairings release and report with limits chosen by weekday,
 * and marks lines or adds up points from the outcome. limitsOf gathers the limit texts of the
 * settings, and releaseSide and reportSide put one pairing's time next to the limit of its
 * weekday. constraintCommutable picks one rule and marks the lines that break it, by way of the
 * verdicts. pointsCommute makes its own comparisons on the same sides. Times are clock numbers
 * such as 1600, and a release limit just after midnight counts on past 2400.
 */
#include "scoring/commute.h"

#include "model/lines.h"
#include "model/trips.h"
#include "scoring/pointsum.h"
#include "settings/prefsmodule.h"
#include "text/checked.h"
#include "text/date.h"
#include "text/textvalue.h"

namespace scoring {

namespace {

bool isReserveLine(const Lines &line)
{
    return velk::sameText(line.myLineType, u"R");
}

// Only sets the mark. Nothing here takes it off again, so marks of an earlier run stay unless the
// caller clears them.
void mark(Lines &line)
{
    line.myConstraint = true;
    line.myConstraintString = QStringLiteral("C");
}

// None means that the pairing's weekday has no limit. It is neither a pass nor a failure, which
// matters to the rules below: oneSide may ask for a pass, while failsEitherSide looks only for
// failures.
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
    // A release exactly at the limit passes: against 1800, 1800 passes and 1801 fails.
    return side.limit < side.time ? Verdict::Fail : Verdict::Pass;
}

Verdict reportVerdict(const Lines &line, qsizetype k, const CommuteLimits &limits)
{
    const CommuteSide side = reportSide(line, k, limits);
    if (!side.limited)
        return Verdict::None;
    // The mirror of the release: against 900, a report at 900 passes and one at 859 fails.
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
        // When all pairings must hold, one failure marks the line and None does no harm. Otherwise
        // the line needs at least one pass, so a line with no pairings, or with None throughout,
        // is marked.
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
    // Days count from Sunday as 1, so Monday to Thursday, 2 to 5, fall to the default.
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

void CommuteLimits::setReport(WeekdayGroup group, const QString &text)
{
    // An empty text means no limit for the group, while "0" is a limit of 0. The group's enum
    // value is the array index.
    m_report[static_cast<int>(group)] = {!text.isEmpty(), velk::val(text)};
}

void CommuteLimits::setRelease(WeekdayGroup group, const QString &text)
{
    m_release[static_cast<int>(group)] = {
        !text.isEmpty(), text.isEmpty() ? 0.0 : static_cast<double>(convertRTBeditfield(text))};
}

const CommuteLimit &CommuteLimits::report(WeekdayGroup group) const
{
    return m_report[static_cast<int>(group)];
}

const CommuteLimit &CommuteLimits::release(WeekdayGroup group) const
{
    return m_release[static_cast<int>(group)];
}

namespace {

// Both arrays must follow the order of groups below, since position alone ties a text to its
// weekdays.
CommuteLimits limitsOf(const QString *const report[4], const QString *const release[4])
{
    CommuteLimits limits;
    const WeekdayGroup groups[4] = {WeekdayGroup::MondayThursday, WeekdayGroup::Friday,
                                    WeekdayGroup::Saturday, WeekdayGroup::Sunday};
    for (int g = 0; g < 4; ++g) {
        limits.setReport(groups[g], *report[g]);
        limits.setRelease(groups[g], *release[g]);
    }
    return limits;
}

} // namespace

CommuteLimits CommuteLimits::constraint()
{
    using namespace prefsModule;
    const QString *const report[4] = {&mymtReportEditField, &myfriReportEditField,
                                      &mysatReportEditField, &mysunReportEditField};
    const QString *const release[4] = {&mymtRTBEditField, &myfriRTBEditField, &mysatRTBEditField,
                                       &mysunRTBEditField};
    return limitsOf(report, release);
}

CommuteLimits CommuteLimits::points()
{
    using namespace prefsModule;
    const QString *const report[4] = {&myPointsMTReportEF, &myPointsFriReportEF,
                                      &myPointsSatReportEF, &myPointsSunReportEF};
    const QString *const release[4] = {&myPointsMTRtbEF, &myPointsFriRtbEF, &myPointsSatRtbEF,
                                       &myPointsSunRtbEF};
    return limitsOf(report, release);
}

qint32 convertRTBeditfield(const QString &limit)
{
    const double value = velk::val(limit);
    // Limits from 0 to 400 are hours after midnight and must compare as later than the evening:
    // 130 becomes 2530, while 401 stays 401.
    return wholeNumber(value >= 0 && value <= 400 ? value + 2400 : value);
}

// Reserve lines get a fixed report time by half of the day: 1559 gives 400, 1601 gives 1130, and
// 1600 itself stays.
qint32 reserveReportTime(qint32 report)
{
    if (report < 1600)
        return 400;
    return report > 1600 ? 1130 : report;
}

// Works as reserveReportTime does, around 1700: 1659 gives 1900 and 1701 gives 2630, which is past
// midnight on the same scale as the converted limits.
qint32 reserveArrivalTime(qint32 arrival)
{
    if (arrival < 1700)
        return 1900;
    return arrival > 1700 ? 2630 : arrival;
}

// The trips and the dates run parallel to the line's pairings, so k names the same pairing in
// each. The limit is that of the weekday on which the pairing ends.
CommuteSide releaseSide(const Lines &line, qsizetype k, const CommuteLimits &limits)
{
    const Trips &trip = *velk::checkedAt(line.myTripsReference, k);
    const CommuteLimit &limit =
        limits.release(weekdayGroup(velk::checkedAt(line.myPairingEndDates, k)));
    const qint32 arrival = trip.myArriveTime;
    return {limit.limited, isReserveLine(line) ? reserveArrivalTime(arrival) : arrival,
            limit.value};
}

CommuteSide reportSide(const Lines &line, qsizetype k, const CommuteLimits &limits)
{
    const Trips &trip = *velk::checkedAt(line.myTripsReference, k);
    const CommuteLimit &limit =
        limits.report(weekdayGroup(velk::checkedAt(line.myPairingStartDates, k)));
    // The report time of the pairing's first day, held against the limit of the weekday on which
    // it starts.
    const qint32 report = velk::valInt(trip.reportTimeForDay(1));
    return {limit.limited, isReserveLine(line) ? reserveReportTime(report) : report, limit.value};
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
            // A pairing with no limit on either side counts as commutable here, unlike in oneSide.
            if (!failsEitherSide(*line, k, limits))
                ++commutable;
        }
        // A line without pairings has none that is commutable, so it is marked.
        if (commutable == 0)
            mark(*line);
    }
}

// One failing pairing settles the line, so the search stops there. A line without pairings is left
// unmarked.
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
    // When this is set every pairing has to hold; when it is not, one is enough.
    const bool allPairings = prefsModule::myAnyBevelButton;
    // The first rule that is on wins, home before base before both ways; with none on, no line is
    // marked.
    if (prefsModule::myCommuteHome)
        commuteHome(lines, limits, allPairings);
    else if (prefsModule::myCommuteToBase)
        commuteToBase(lines, limits, allPairings);
    else if (prefsModule::myCommuteBothWays && !allPairings)
        commuteBothWaysAny(lines, limits);
    else if (prefsModule::myCommuteBothWays)
        commuteBothWaysAll(lines, limits);
}

CommutePoints pointsCommute(const Lines &line, const CommuteLimits &limits, const QString &home,
                            const QString &base, const QString &both)
{
    const double homePoints = velk::val(home);
    const double basePoints = velk::val(base);
    const double bothPoints = velk::val(both);
    PointSum homeTotal, baseTotal, bothTotal;
    for (qsizetype k = 0; k < line.myPairings.size(); ++k) {
        const CommuteSide release = releaseSide(line, k, limits);
        const CommuteSide report = reportSide(line, k, limits);
        if (release.limited && release.time <= release.limit)
            homeTotal.add(homePoints);
        if (report.limited && report.time >= report.limit)
            baseTotal.add(basePoints);
        // Both sides need a limit and must beat it outright. A release at 1800 against 1800 earns
        // the home points above but nothing here.
        if (release.limited && release.time < release.limit && report.limited &&
            report.time > report.limit)
            bothTotal.add(bothPoints);
    }
    return {homeTotal.value(), baseTotal.value(), bothTotal.value()};
}

// The other two point texts are left empty, as their totals are dropped.
qint32 pointsCommuteHome(const Lines &line, const CommuteLimits &limits, const QString &points)
{
    return pointsCommute(line, limits, points, {}, {}).home;
}

qint32 pointsCommuteBase(const Lines &line, const CommuteLimits &limits, const QString &points)
{
    return pointsCommute(line, limits, {}, points, {}).base;
}

qint32 pointsCommuteBoth(const Lines &line, const CommuteLimits &limits, const QString &points)
{
    return pointsCommute(line, limits, {}, {}, points).both;
}

} // namespace scoring
