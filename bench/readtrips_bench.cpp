// Reading the pairings file of a large generated package.
#include <benchmark/benchmark.h>

#include <memory>

#include <QTemporaryDir>

#include "framework/records.h"
#include "model/bidmonth.h"
#include "packagegen.h"

namespace {

// A 3,000-pairing package, written once for all repetitions.
struct LargePackage
{
    LargePackage()
    {
        PackageGen::Options options;
        options.pairings = 3000;
        options.lines = 1000;
        const PackageGen::Package package = PackageGen::generate(options);
        pairings = package.pairings.size();
        legs = package.legCount();
        if (!dir.isValid() || PackageGen::writePackage(package, dir.path()))
            std::abort();
        tripsPath = dir.filePath(package.packageId + QStringLiteral("/TRIPS"));
    }
    QTemporaryDir dir;
    QString tripsPath;
    qsizetype pairings = 0;
    qsizetype legs = 0;
};

const LargePackage &largePackage()
{
    static const LargePackage package;
    return package;
}

void readTripsFile(benchmark::State &state)
{
    const LargePackage &package = largePackage();
    for (auto _ : state) {
        auto month = std::make_unique<BidMonth>();
        month->readTripsFile(package.tripsPath);
        benchmark::DoNotOptimize(month->AllTrips);
        // Freeing the month is not reading it; it is timed on its own below.
        state.PauseTiming();
        if (month->AllTrips.count() != package.pairings)
            state.SkipWithError("the reader lost pairings");
        month.reset();
        state.ResumeTiming();
    }
    state.counters["pairings"] = static_cast<double>(package.pairings);
    state.counters["legs"] = static_cast<double>(package.legs);
}

// The share of the reading that is file, decoding and record splitting.
void readRecords(benchmark::State &state)
{
    const LargePackage &package = largePackage();
    for (auto _ : state)
        benchmark::DoNotOptimize(velk::readRecords(package.tripsPath));
}

// Freeing a month read from the package, as opening the next month does.
void freeMonth(benchmark::State &state)
{
    const LargePackage &package = largePackage();
    for (auto _ : state) {
        state.PauseTiming();
        auto month = std::make_unique<BidMonth>();
        month->readTripsFile(package.tripsPath);
        state.ResumeTiming();
        month.reset();
    }
}

} // namespace

BENCHMARK(readRecords)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(readTripsFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

BENCHMARK(freeMonth)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
