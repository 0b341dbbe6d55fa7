#include "sorting/constraintpasses.h"

#include <algorithm>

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
    runOverParts(lines, constraintDaysOfWeek, constraintDaysOfMonth, constraintDaysOff,
                 constraintDutyPeriod, constraintFlightTime, constraintOvernightCities,
                 constraintPay, constraintPoints, constraintPairingStartDay, constraintTripLength,
                 constraintTAFB, constraintMaxLegsDay);
}

} // namespace constraints
