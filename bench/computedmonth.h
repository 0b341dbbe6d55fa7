#pragma once

#include "benchmonth.h"
#include "linepass.h"
#include "model/bidmonth.h"

namespace velkbench {

// The benchmarks' generated month read, with every line's values computed.
struct ComputedMonth
{
    ComputedMonth()
    {
        readMonth(month, package.folder);
        velktest::runLineMethods(month);
    }

    GeneratedPackage package;
    BidMonth month;
};

} // namespace velkbench
