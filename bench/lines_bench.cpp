// Opening a generated month (VELK_BENCH_LINES lines, three pairings a line):
// reading "TRIPS" and "PS", then every line method in the order the property
// pass runs them, and the month-end overlap.
#include <benchmark/benchmark.h>

#include <memory>

#include <QDir>
#include <QTemporaryDir>

#include "benchmonth.h"
#include "linepass.h"
#include "model/bidmonth.h"
#include "packagegen.h"
#include "sorting/overlapdata.h"

namespace {

const velkbench::GeneratedPackage &generated()
{
    static const velkbench::GeneratedPackage package;
    return package;
}

void BM_OpenMonth(benchmark::State &state)
{
    const QString folder = generated().folder;
    for (auto _ : state) {
        auto month = std::make_unique<BidMonth>();
        velkbench::readMonth(*month, folder);
        velktest::runLineMethods(*month);
        overlap::storeOverlap(*month);
        benchmark::DoNotOptimize(month->AllLines.last()->myPayPerTAFB);
        // Freeing the month is not opening it (the pairings reader's
        // benchmark times it on its own).
        state.PauseTiming();
        month.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMonth)->Unit(benchmark::kMillisecond);

// The lines file alone, linked to pairings read beforehand.
void BM_ReadLinesFile(benchmark::State &state)
{
    const QString folder = generated().folder;
    BidMonth month;
    velkbench::readMonth(month, folder);
    for (auto _ : state) {
        state.PauseTiming();
        month.AllLines.clear();
        state.ResumeTiming();
        month.readPSFile(folder + QStringLiteral("/PS"));
        benchmark::DoNotOptimize(month.AllLines.size());
    }
}
BENCHMARK(BM_ReadLinesFile)->Unit(benchmark::kMillisecond);

void BM_LineMethods(benchmark::State &state)
{
    BidMonth month;
    velkbench::readMonth(month, generated().folder);
    for (auto _ : state) {
        velktest::runLineMethods(month);
        overlap::storeOverlap(month);
        benchmark::DoNotOptimize(month.AllLines.last()->myPayPerTAFB);
    }
}
BENCHMARK(BM_LineMethods)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
