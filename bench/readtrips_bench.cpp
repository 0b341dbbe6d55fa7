// Reading the pairings file of a generated package (VELK_BENCH_LINES lines,
// three pairings a line), beside its floor: reading, decoding and splitting
// the same bytes into records, which any reader of the file has to do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <QTemporaryDir>

#include "benchmonth.h"
#include "model/bidmonth.h"
#include "packagegen.h"
#include "text/records.h"

namespace {

// The package, written once for all repetitions.
struct LargePackage
{
    LargePackage()
    {
        const PackageGen::Package package = PackageGen::generate(velkbench::benchOptions());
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

// The floor: the file read whole, decoded and split into its records (views
// into the text), which any reader of the file has to do.
qsizetype readFloor(const QString &path)
{
    const QString text = velk::readMacRomanText(path);
    std::vector<QStringView> records;
    records.reserve(static_cast<size_t>(text.size() / 81 + 1));
    velk::forEachRecord(text, [&records](QStringView record) { records.push_back(record); });
    benchmark::DoNotOptimize(records.data());
    return static_cast<qsizetype>(records.size());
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

void readFloor(benchmark::State &state)
{
    const LargePackage &package = largePackage();
    for (auto _ : state)
        benchmark::DoNotOptimize(readFloor(package.tripsPath));
}

// The reader and the floor in turns, so that both see the same machine:
// the time is the reader's, the counter "timesFloor" its ratio to the floor.
void readTripsFileOverFloor(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const LargePackage &package = largePackage();
    double reader = 0;
    double floor = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(readFloor(package.tripsPath));
        const auto between = Clock::now();
        auto month = std::make_unique<BidMonth>();
        month->readTripsFile(package.tripsPath);
        benchmark::DoNotOptimize(month->AllTrips);
        const auto end = Clock::now();
        month.reset();
        const double readerSeconds = std::chrono::duration<double>(end - between).count();
        reader += readerSeconds;
        floor += std::chrono::duration<double>(between - start).count();
        state.SetIterationTime(readerSeconds);
    }
    state.counters["timesFloor"] = floor > 0 ? reader / floor : 0;
}

// The records as separate strings (the general reader of package files):
// the floor of the earlier figures, kept beside the floor above.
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

BENCHMARK(readFloor)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(readTripsFile)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(readTripsFileOverFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(readRecords)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

BENCHMARK(freeMonth)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
