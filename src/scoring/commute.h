#pragma once

#include <memory>

#include <QList>
#include <QString>

namespace velk {
class Date;
}
class Lines;

// Whether a line's pairings let the pilot commute: the first report late
// enough to travel to base that morning, the last arrival early enough to
// travel home that evening. The commutable constraint and the commute points
// judge a pairing the same way, each against its own limits.
namespace scoring {

// Grouped by the day of the week of a pairing's start (report side) or end
// (release side).
enum class WeekdayGroup {
    MondayThursday,
    Friday,
    Saturday,
    Sunday,
};

// Sunday (1), Friday (6) and Saturday (7) have groups of their own; Monday
// to Thursday share one.
WeekdayGroup weekdayGroup(const velk::Date &date);

// One limit of a weekday group: none when its text is empty.
struct CommuteLimit
{
    bool limited = false;
    double value = 0;
};

// A report limit and a release limit per weekday group, read once from the
// hhmm texts as typed: a report limit by its numeric value, a release limit
// through convertRTBeditfield; an empty text is no limit for that group.
class CommuteLimits
{
public:
    void setReport(WeekdayGroup group, const QString &text);
    void setRelease(WeekdayGroup group, const QString &text);
    const CommuteLimit &report(WeekdayGroup group) const;
    const CommuteLimit &release(WeekdayGroup group) const;

    // The commutable constraint's limits, from the settings.
    static CommuteLimits constraint();
    // The commute points' own limits, from the settings.
    static CommuteLimits points();

private:
    CommuteLimit m_report[4];
    CommuteLimit m_release[4];
};

// A release limit as a clock value: 0000 to 0400 are times after midnight
// and count as 2400 to 2800, so that they compare after the evening's times.
// An empty text gives 2400; callers test for the empty limit first.
qint32 convertRTBeditfield(const QString &limit);

// A reserve line has no real report and release times; fixed worst cases
// stand in: a report before 1600 counts as 0400, after it as 1130; an arrival
// before 1700 counts as 1900, after it as 2630. The boundary times themselves
// are kept.
qint32 reserveReportTime(qint32 report);
qint32 reserveArrivalTime(qint32 arrival);

// One side of pairing k of a line against the limit of its weekday group.
// limited is false when that group's limit is empty. The pairing, its start
// and its end date are read with checked access, so a line whose lists are not
// parallel raises velk::OutOfBounds instead of reading past an end.
struct CommuteSide
{
    bool limited = false;
    qint32 time = 0;  // the arrival (release side) or report (report side)
    double limit = 0; // the converted release limit or the report limit
};
CommuteSide releaseSide(const Lines &line, qsizetype k, const CommuteLimits &limits);
CommuteSide reportSide(const Lines &line, qsizetype k, const CommuteLimits &limits);

// The commutable constraint's tests. Each walks every line and sets the
// constraint mark ("C") on the lines that fail; no mark is ever cleared.
// In all-pairings mode a line fails when one of its pairings fails; in
// any-pairing mode when none of them passes (a pairing in a group without a
// limit neither passes nor fails).
using LineList = QList<std::shared_ptr<Lines>>;
void commuteHome(const LineList &lines, const CommuteLimits &limits, bool allPairings);
void commuteToBase(const LineList &lines, const CommuteLimits &limits, bool allPairings);
// Both sides: a side without a limit does not fail. Any: marked when no
// pairing is commutable both ways. All: marked when one pairing fails a side.
void commuteBothWaysAny(const LineList &lines, const CommuteLimits &limits);
void commuteBothWaysAll(const LineList &lines, const CommuteLimits &limits);

// The commutable constraint pass: runs at most one of the tests above with
// the constraint's limits, chosen by the settings in this order: commute home,
// commute to base (each in the mode of myAnyBevelButton: true is all
// pairings), commute both ways (any or all by the same toggle).
void constraintCommutable(const LineList &lines);

// The commute points of one line: the points text added once for every
// pairing that earns it, the fraction dropped after each addition. Home and
// base earn at the limit; both ways only strictly inside both limits.
struct CommutePoints
{
    qint32 home = 0;
    qint32 base = 0;
    qint32 both = 0;
};
// The three at once, judging each pairing's sides once.
CommutePoints pointsCommute(const Lines &line, const CommuteLimits &limits, const QString &home,
                            const QString &base, const QString &both);
qint32 pointsCommuteHome(const Lines &line, const CommuteLimits &limits, const QString &points);
qint32 pointsCommuteBase(const Lines &line, const CommuteLimits &limits, const QString &points);
qint32 pointsCommuteBoth(const Lines &line, const CommuteLimits &limits, const QString &points);

} // namespace scoring
