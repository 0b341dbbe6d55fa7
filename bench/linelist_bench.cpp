// The line list of a generated month (VELK_BENCH_LINES lines, three pairings
// a line), offscreen: the first fill in the default columns (constraint
// passes, grouping sort and rows) and a re-sort by five sort keys.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "benchmonth.h"
#include "benchrun.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "linepass.h"
#include "model/bidmonth.h"
#include "packagegen.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace {

struct GeneratedMonth
{
    GeneratedMonth()
    {
        velkbench::readMonth(month, package.folder);
        velktest::runLineMethods(month);
        // A few lines locked at the top and the bottom, as a pilot's bid has.
        for (int i = 0; i < 20; ++i) {
            month.AllLines[i * 7]->myLock = QStringLiteral("L");
            month.AllLines[i * 11 + 3]->myLock = QStringLiteral("B");
        }
    }

    velkbench::GeneratedPackage package;
    BidMonth month;
};

// Built on the first call, from inside a benchmark, so after main has set up the profile and the
// application. Both benchmarks share this month, its locks and its sort order.
GeneratedMonth &generated()
{
    static GeneratedMonth month;
    return month;
}

void BM_FirstFill(benchmark::State &state)
{
    BidMonth &month = generated().month;
    // These globals outlive a benchmark, so the default columns and the empty sort are set here
    // and not assumed.
    prefsModule::myColumnsDesiredListCount = 0;
    VelkGlobals::sortSortItems.clear();
    BrixListbox list;
    list.resize(400, 600);
    LineList lineList(list, month);
    for (auto _ : state) {
        // Dropping the rows and the sort order of the pass before makes each pass a first fill
        // again; the clearing is not timed.
        state.PauseTiming();
        list.DeleteAllRows();
        month.sortOrder.clear();
        state.ResumeTiming();
        if (!lineList.loadList1A())
            state.SkipWithError("the first fill failed");
        benchmark::DoNotOptimize(list.ListCount());
    }
}
BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond);

void BM_ReSortFiveKeys(benchmark::State &state)
{
    BidMonth &month = generated().month;
    prefsModule::myColumnsDesiredListCount = 0;
    prefsModule::myReserveCheckBox = true;
    VelkGlobals::sortSortItems = {QStringLiteral("Pay"), QStringLiteral("Days Off"),
                                  QStringLiteral("Pay per Day"), QStringLiteral("Points"),
                                  QStringLiteral("Legs")};
    BrixListbox list;
    list.resize(400, 600);
    list.show();
    LineList lineList(list, month);
    // One untimed fill sets up the list for the passes to re-sort; nothing is reset between them.
    month.sortOrder.clear();
    if (!lineList.loadList1A())
        state.SkipWithError("the first fill failed");
    for (auto _ : state) {
        if (!lineList.loadList1B())
            state.SkipWithError("the re-sort failed");
        benchmark::DoNotOptimize(list.ListCount());
    }
    VelkGlobals::sortSortItems.clear();
    // BM_FirstFill does not set this one itself, so it has to be put back here.
    prefsModule::myReserveCheckBox = false;
}
BENCHMARK(BM_ReSortFiveKeys)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir profile;
    const QByteArray root = profile.path().toUtf8();
    // The environment has to be complete before the QApplication is built, which picks its
    // platform plugin from it. A QT_QPA_PLATFORM set by the caller is kept.
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    velk::Messages::startCapture();
    return velkbench::runBenchmarks(argc, argv);
}
