// A re-sort of a generated month (VELK_BENCH_LINES lines): the constraint
// passes switched on, then a sort by five keys (a pass by line number and one
// per key), as the line list runs them. The commutable pass belongs to
// the commutability tests and is timed with them.
#include <benchmark/benchmark.h>

#include <memory>

#include <QDir>
#include <QTemporaryDir>

#include "computedmonth.h"
#include "model/bidmonth.h"
#include "packagegen.h"
#include "settings/prefsmodule.h"
#include "sorting/constraintpasses.h"
#include "sorting/linessorter.h"

namespace {

using GeneratedMonth = velkbench::ComputedMonth;

// Settings that switch every pass on, with limits that mark some lines.
void switchEveryConstraintOn()
{
    using namespace prefsModule;
    myacChangesPopupMenu = QStringLiteral("6");
    myAMsOnlyRadiobutton = true;
    mySunBevelButton = true;
    myDatesSelected = {0, double(velk::Date(2010, 3, 17).totalSeconds())};
    myDaysOffPopupMenu = QStringLiteral("11");
    myDutyPeriodEditField = QStringLiteral("1200");
    myLongestRadioButton = true;
    myFlightTimeEditField = QStringLiteral("9000");
    myMostRadioButton = true;
    myOverNightBevelButton = true;
    velk::CaseInsensitiveDict<bool> no;
    no.setValue(QStringLiteral("ORD"), true);
    myOvernightCityNo = no;
    myPayEditField = QStringLiteral("70");
    myConstraintPointsEF = QStringLiteral("0");
    myStartDayPopupMenu = 0;
    myConstraintTAFBEF = QStringLiteral("300");
    myThreeDaysBevelButton = 4;
    myMaxLegsDayPopUpMenu = QStringLiteral("4");
}

// The keys of the sort, most significant first.
QStringList fiveKeys()
{
    return {QStringLiteral("Days Off"), QStringLiteral("Pay per Day"), QStringLiteral("AM then PM"),
            QStringLiteral("Trips (Least)"), QStringLiteral("Total Line Pay")};
}

void BM_ConstraintPassesAndFiveKeySort(benchmark::State &state)
{
    static const GeneratedMonth generated;
    switchEveryConstraintOn();
    const QStringList keys = fiveKeys();
    LinesSorter sorter;
    for (auto _ : state) {
        QList<LinesRef> lines = generated.month.AllLines;
        constraints::clearMarks(lines);
        constraints::runConstraintPasses(lines, {});
        sortLinesByKeys(sorter, lines, keys);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * generated.month.AllLines.size());
}
BENCHMARK(BM_ConstraintPassesAndFiveKeySort)->Unit(benchmark::kMillisecond);

// The two halves of the above on their own, to tell where the time goes.
void BM_ConstraintPasses(benchmark::State &state)
{
    static const GeneratedMonth generated;
    switchEveryConstraintOn();
    for (auto _ : state) {
        QList<LinesRef> lines = generated.month.AllLines;
        constraints::clearMarks(lines);
        constraints::runConstraintPasses(lines, {});
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * generated.month.AllLines.size());
}
BENCHMARK(BM_ConstraintPasses)->Unit(benchmark::kMillisecond);

void BM_FiveKeySort(benchmark::State &state)
{
    static const GeneratedMonth generated;
    switchEveryConstraintOn();
    LinesSorter sorter;
    for (auto _ : state) {
        QList<LinesRef> lines = generated.month.AllLines;
        sortLinesByKeys(sorter, lines, fiveKeys());
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * generated.month.AllLines.size());
}
BENCHMARK(BM_FiveKeySort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
