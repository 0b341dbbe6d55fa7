#include "sorting/constraintpasses.h"

#include <algorithm>

#include "sorting/lineprefetch.h"

namespace constraints {

namespace {

// Lines taken at a time through the passes: few enough that their records
// stay in the cache from the first pass to the last.
constexpr qsizetype kLinesAtATime = 64;

LineSpan partAt(const LineList &lines, qsizetype first)
{
    return LineSpan(lines.constData() + first, std::min(kLinesAtATime, lines.size() - first));
}

// The passes in their order over every part of the list in turn: each
// line's marks come from its own tests alone, so they are the marks of each
// pass over the whole list, without reading every line again for each pass.
// The values of the next part's lines are asked for while a part is tested,
// and the dates of a part's lines (apart from the lines) before it is.
template <typename... Pass> void runOverParts(const LineList &lines, Pass... passes)
{
    if (lines.isEmpty())
        return;
    for (const auto &line : partAt(lines, 0))
        sorting::prefetchRankedValues(*line);
    for (qsizetype first = 0; first < lines.size(); first += kLinesAtATime) {
        const LineSpan part = partAt(lines, first);
        if (first + kLinesAtATime < lines.size()) {
            for (const auto &line : partAt(lines, first + kLinesAtATime))
                sorting::prefetchRankedValues(*line);
        }
        for (const auto &line : part)
            __builtin_prefetch(line->myDatesOfMonth.constData());
        (passes(part), ...);
    }
}

} // namespace

void runConstraintPasses(const LineList &lines, const CommutablePass &constraintCommutable)
{
    runOverParts(lines, constraintAircraftChanges, constraintAMPM);
    // The commutable pass is given the whole list, between the passes
    // before and after it.
    if (constraintCommutable)
        constraintCommutable(lines);
    // A mark is the same whichever pass sets it, so the passes that read only
    // the line's own values go first, and the passes that read its dates and
    // pairings, which lie apart from it, reach only the lines still unmarked.
    runOverParts(lines, constraintDaysOff, constraintFlightTime, constraintPay, constraintPoints,
                 constraintTAFB, constraintMaxLegsDay, constraintDaysOfWeek, constraintDaysOfMonth,
                 constraintPairingStartDay, constraintTripLength, constraintDutyPeriod,
                 constraintOvernightCities);
}

} // namespace constraints
