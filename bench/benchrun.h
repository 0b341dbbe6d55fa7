#pragma once

#include <benchmark/benchmark.h>

namespace velkbench {

// Runs the benchmarks the command line names, as BENCHMARK_MAIN would, for
// programs whose main does something of its own first.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace velkbench
