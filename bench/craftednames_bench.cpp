// Reading a month whose pairing names were made to crowd the tables of short
// texts (names that the tables' former slot function put within a few slots
// of one another) beside a generated month of the same size, as the bid open
// reads them: the pairings file, then the lines file linked to its pairings.
// Months of a quarter of, one and four times VELK_BENCH_LINES lines, side by
// side; each case also gives the time ("coldMs"), the peak memory and the
// minor page faults of a fresh process, on any core, that reads the month
// once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "benchmonth.h"
#include "benchrun.h"
#include "freshprocess.h"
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

constexpr const char *kFirstRead = "--first-read";

struct FirstRead
{
    double ms = 0;
    double peakMiB = 0;
    double minorFaults = 0;
};

// In a fresh process that only reads the month once, free to run on any
// core: the time of that read, its peak memory and its minor page faults,
// as the start-up benchmark counts them. The reads timed in this process are
// warm and may run pinned; they leave their memory to the next one, which
// would hide the faults a pilot's first open pays.
FirstRead firstRead(const QString &folder)
{
    const QList<QByteArray> fields =
        velkbench::runFresh({kFirstRead, QFile::encodeName(folder)}).split(' ');
    if (fields.size() != 3)
        return {};
    return {fields[0].toDouble(), fields[1].toDouble() / 1024.0, fields[2].toDouble()};
}

// The child's side: unpinned, reads the month in folder once and prints the
// milliseconds it took, its peak memory in KiB and its minor page faults.
int readOnce(const char *folder)
{
    cpu_set_t every;
    CPU_ZERO(&every);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        CPU_SET(cpu, &every);
    sched_setaffinity(0, sizeof every, &every);
    BidMonth month;
    QElapsedTimer timer;
    timer.start();
    velkbench::readMonth(month, QFile::decodeName(folder));
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (month.AllLines.isEmpty())
        return 1;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %ld %ld\n", ms, velkbench::peakKiB(), usage.ru_minflt);
    return 0;
}

void BM_ReadMonth(benchmark::State &state)
{
    const Month &m = month(static_cast<int>(state.range(0)), state.range(1) != 0);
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
    const FirstRead first = firstRead(m.folder);
    state.counters["pairings"] = static_cast<double>(m.pairings);
    state.counters["coldMs"] = first.ms;
    state.counters["peakMiB"] = first.peakMiB;
    state.counters["minorFaults"] = first.minorFaults;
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

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], kFirstRead) == 0)
        return readOnce(argv[2]);
    return velkbench::runBenchmarks(argc, argv);
}
