// Reading a month whose pairing names were made to crowd the tables of short
// texts (names that the tables' former slot function put within a few slots
// of one another) beside a generated month of the same size, as the bid open
// reads them: the pairings file, then the lines file linked to its pairings.
// Months of a quarter of, one and four times VELK_BENCH_LINES lines, side by
// side; each case counts its minor page faults per read and the peak memory
// it reached above where it began.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "benchmonth.h"
#include "model/bidmonth.h"
#include "packagegen.h"
#include "support/craftednames.h"

namespace {

// A generated month of a number of lines and three times as many pairings;
// crowded, its pairings carry names crowded on one slot.
struct Month
{
    Month(int lines, bool crowded)
    {
        PackageGen::Options options = velkbench::benchOptions();
        options.lines = lines;
        options.pairings = 3 * lines;
        if (crowded) {
            // Every twelfth pairing is a reserve pairing, whose name carries
            // W, X, Y or Z second; the others must not.
            const int reserve = options.pairings / 12;
            options.flyingNames = velktest::namesCrowdedOnOneSlot(
                options.pairings - reserve, QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUV"));
            options.reserveNames = velktest::namesCrowdedOnOneSlot(reserve, QStringLiteral("WXYZ"));
        }
        const PackageGen::Package package = PackageGen::generate(options);
        pairings = package.pairings.size();
        if (!dir.isValid() || PackageGen::writePackage(package, dir.path()))
            std::abort();
        folder = QDir(dir.path()).filePath(package.packageId);
    }

    QTemporaryDir dir;
    QString folder;
    qsizetype pairings = 0;
};

const Month &month(int lines, bool crowded)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Month>> months;
    std::unique_ptr<Month> &kept = months[{lines, crowded}];
    if (!kept)
        kept = std::make_unique<Month>(lines, crowded);
    return *kept;
}

// A figure of the process's status in KiB ("VmHWM:", "VmRSS:").
long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(qstrlen(field)))
                .trimmed()
                .split(' ')
                .first()
                .toLong();
    }
    return 0;
}

// Sets the process's peak resident memory back to what it holds now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_ReadMonth(benchmark::State &state)
{
    const Month &m = month(static_cast<int>(state.range(0)), state.range(1) != 0);
    resetPeak();
    const long startKiB = statusKiB("VmRSS:");
    const long faultsBefore = minorFaults();
    for (auto _ : state) {
        auto read = std::make_unique<BidMonth>();
        velkbench::readMonth(*read, m.folder);
        benchmark::DoNotOptimize(read->AllLines.size());
        // Freeing the month is not reading it.
        state.PauseTiming();
        if (read->AllTrips.count() != m.pairings || read->AllLines.isEmpty())
            state.SkipWithError("the month did not read whole");
        read.reset();
        state.ResumeTiming();
    }
    state.counters["pairings"] = static_cast<double>(m.pairings);
    state.counters["minorFaults"] = benchmark::Counter(
        static_cast<double>(minorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
    state.counters["peakMiB"] =
        static_cast<double>(std::max(0L, statusKiB("VmHWM:") - startKiB)) / 1024.0;
}

double best(const std::vector<double> &times)
{
    return times.empty() ? 0 : *std::min_element(times.cbegin(), times.cend());
}

// Each size as a normal and a crowded month, one beside the other.
void sizes(benchmark::internal::Benchmark *b)
{
    const int lines = velkbench::benchLines();
    for (const int size : {std::max(1, lines / 4), lines, 4 * lines}) {
        for (const int crowded : {0, 1})
            b->Args({std::min(size, PackageGen::kMaxPairings / 3), crowded});
    }
}

} // namespace

BENCHMARK(BM_ReadMonth)
    ->Apply(sizes)
    ->ArgNames({"lines", "crowded"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("best", best)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
