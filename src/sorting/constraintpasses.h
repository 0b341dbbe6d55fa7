#pragma once

#include <functional>

#include "sorting/constraints.h"

namespace constraints {

// The commutable pass: the commutability test that the commute settings
// choose (scoring::constraintCommutable).
using CommutablePass = std::function<void(const LineList &)>;

// The passes the line list runs, after clearMarks, in their fixed order:
// aircraft changes, AM/PM, commutable, days of week, days of month, days
// off, duty period, flight time, overnight cities, pay, points, pairing start
// day, trip length, TAFB, and last max legs per day. The overlap constraint
// is not among them.
void runConstraintPasses(const LineList &lines, const CommutablePass &constraintCommutable);

} // namespace constraints
