#include "sorting/constraintpasses.h"

#include <algorithm>

#include "sorting/lineprefetch.h"

namespace constraints {

namespace {

// Lines taken at a time through the passes: few enough that their records
// stay in the cache from the first pass to the last.
constexpr qsizetype kLinesAtATime = 64;

// The passes in their order over every part of the list in turn: each
// line's marks come from its own tests alone, so they are the marks of each
// pass over the whole list, without reading every line again for each pass.
template <typename... Pass> void runOverParts(const LineList &lines, Pass... passes)
{
    for (qsizetype first = 0; first < lines.size(); first += kLinesAtATime) {
        const LineSpan part(lines.constData() + first,
                            std::min(kLinesAtATime, lines.size() - first));
        for (const auto &line : part)
            sorting::prefetchRankedValues(*line);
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
