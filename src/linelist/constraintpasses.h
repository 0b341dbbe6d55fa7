#pragma once

#include "linelist/groupingsort.h"

namespace linelist {

// The constraint passes that every fill of the list runs, once each, in their
// fixed order: aircraft changes, AM/PM, commutable, days of week, days of
// month, days off, duty period, flight time, overnight cities, pay, points,
// pairing start day, trip length, TAFB, and last the most legs in a day.
// Each marks the lines that fail it and clears no mark; the caller clears
// the marks first.
void runConstraintPasses(const LineArray &lines);

} // namespace linelist
