// Joining the support files to a new package, as New Bid does once both
// archives are unpacked: every item of the support archive's folder moves
// beside the package's own files, except those whose name the package
// already has in any letter case. 500 and 4,000 support files side by side
// (an archive may hold up to 20,000 entries); each case also gives the time
// ("coldMs"), the peak memory and the minor page faults of a fresh process
// that joins once. Run as root, each case runs as root on root's own
// folders ("pilot:0"), where every way Velk opens is judged, and as the
// pilot on his ("pilot:1"), where none is: root's run should be within 10%
// of the pilot's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "benchrun.h"
#include "disk/staging.h"
#include "freshprocess.h"
#include "playspilot.h"

namespace {

constexpr const char *kJoinOnce = "--join-once";
// One support file in this many is one the package has under another letter
// case, and stays out.
constexpr int kTheirsEvery = 50;

// A package folder as the package archive leaves it, with the support
// archive unpacked in a folder of its own inside it.
struct Join
{
    Join(const QString &in, int files)
        : package(QDir(in).filePath(QStringLiteral("CDATL3.737"))),
          apart(QDir(package).filePath(QStringLiteral(".support-bench0")))
    {
        if (!QDir().mkpath(apart))
            std::abort();
        for (const char *own : {"TRIPS", "PS", "LINES", "SENIORITY"})
            write(QDir(package).filePath(QString::fromLatin1(own)));
        for (int i = 0; i < files; ++i) {
            const QString name = QStringLiteral("ATL%1.TXT").arg(i, 5, 10, QLatin1Char('0'));
            write(QDir(apart).filePath(name));
            if (i % kTheirsEvery == 0) {
                write(QDir(package).filePath(name.toLower()));
                ++kept;
            }
        }
        joining = files - kept;
    }
    ~Join() { QDir(package).removeRecursively(); }

    static void write(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("support file\r") != 13)
            std::abort();
    }

    // Whether every support file the package lacked has joined it.
    bool joined() const
    {
        return QDir(apart).entryList(QDir::Files).size() == kept &&
               QDir(package).entryList(QDir::Files).size() == 4 + kept + joining;
    }

    QString package;
    QString apart;
    int kept = 0;
    int joining = 0;
};

struct FirstJoin
{
    double ms = 0;
    double peakMiB = 0;
    double minorFaults = 0;
};

FirstJoin firstJoin(int files, bool pilot)
{
    const QList<QByteArray> fields =
        velkbench::runFresh({kJoinOnce, QByteArray::number(files), QByteArray::number(pilot)})
            .split(' ');
    if (fields.size() != 3)
        return {};
    return {fields[0].toDouble(), fields[1].toDouble() / 1024.0, fields[2].toDouble()};
}

// The child's side: joins once, as the pilot where told, and prints the
// milliseconds it took, its peak memory in KiB and the minor page faults of
// the join.
int joinOnce(int files, bool pilot)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const velkbench::PlaysPilot who(pilot, dir.path());
    if (!who.plays())
        return 1;
    const Join join(dir.path(), files);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer timer;
    timer.start();
    const bool moved = velk::moveBeside(join.apart, join.package);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    if (!moved || !join.joined())
        return 1;
    std::printf("%.3f %ld %ld\n", ms, velkbench::peakKiB(), after.ru_minflt - before.ru_minflt);
    return 0;
}

void BM_JoinSupportFiles(benchmark::State &state)
{
    const int files = static_cast<int>(state.range(0));
    const bool pilot = state.range(1) != 0;
    QTemporaryDir dir;
    const velkbench::PlaysPilot who(pilot, dir.path());
    if (!who.plays()) {
        state.SkipWithError(who.whyNot().c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto join = std::make_unique<Join>(dir.path(), files);
        state.ResumeTiming();
        const bool moved = velk::moveBeside(join->apart, join->package);
        // Making and removing the folders is not joining them.
        state.PauseTiming();
        if (!moved || !join->joined())
            state.SkipWithError("the support files did not join the package");
        join.reset();
        state.ResumeTiming();
    }
    const FirstJoin first = firstJoin(files, pilot);
    state.counters["coldMs"] = first.ms;
    state.counters["peakMiB"] = first.peakMiB;
    state.counters["minorFaults"] = first.minorFaults;
}

double best(const std::vector<double> &times)
{
    return times.empty() ? 0 : *std::min_element(times.cbegin(), times.cend());
}

} // namespace

BENCHMARK(BM_JoinSupportFiles)
    ->ArgsProduct({{500, 4000}, {0, 1}})
    ->ArgNames({"files", "pilot"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("best", best)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], kJoinOnce) == 0)
        return joinOnce(std::atoi(argv[2]), std::atoi(argv[3]) != 0);
    return velkbench::runBenchmarks(argc, argv);
}
