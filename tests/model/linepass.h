#pragma once

#include "model/bidmonth.h"
#include "model/lines.h"

namespace velktest {

// Runs the line value pass: every line method over all lines, each method
// over every line before the next.
inline void runLineMethods(BidMonth &month)
{
    month.loadProperties();
}

} // namespace velktest
