// The bid-open computation over a generated month (VELK_BENCH_LINES lines,
// three pairings a line): vacation dates, the line value pass, the points
// calendar, the points with every kind of weight set, the vacation pay and
// the total pay.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "benchmonth.h"
#include "model/bidmonth.h"
#include "packagegen.h"
#include "scoring/vacation.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

namespace {

// Fills the global settings that computeLineValues() and computePoints() work from, so it has to
// run before either of them. The reset comes first, so that values left by earlier code cannot mix
// with the weights set here.
void setWeights()
{
    using namespace prefsModule;
    resetToInitialValues();
    myPointsAircraftChanges = QStringLiteral("-1.5");
    myPointsAM = QStringLiteral("3");
    myPointsPM = QStringLiteral("-2");
    for (QString *limit :
         {&myPointsMTReportEF, &myPointsFriReportEF, &myPointsSatReportEF, &myPointsSunReportEF})
        *limit = QStringLiteral("0800");
    for (QString *limit :
         {&myPointsMTRtbEF, &myPointsFriRtbEF, &myPointsSatRtbEF, &myPointsSunRtbEF})
        *limit = QStringLiteral("2000");
    myPointsComHome = QStringLiteral("2.5");
    myPointsComBase = QStringLiteral("2.5");
    myPointsComBoth = QStringLiteral("5");
    // The container must exist before the loop inserts through it. Cells 0, 3, 6 and so on up to
    // 39 get 1.5 points, 14 of the 42.
    myPointsDaysOfMonthPoints.emplace();
    for (qint32 cell = 0; cell < 42; cell += 3)
        myPointsDaysOfMonthPoints->insert(cell, QStringLiteral("1.5"));
    myPointsSun = QStringLiteral("-1");
    myPointsSat = QStringLiteral("-1");
    myPointsDaysOff = QStringLiteral("0.5");
    myPointsDutyMaxEF = QStringLiteral("1000");
    myPointsDutyPointsEF = QStringLiteral("-2");
    myPointsFlightTimeMaxEF = QStringLiteral("8000");
    myPointsFlightTimePointsEF = QStringLiteral("-5");
    myPointsNoOverlapEF = QStringLiteral("1");
    myPointsOvernightCitiesD.emplace();
    for (const char *city : {"DFW", "LAX", "BOS", "ORD", "SEA"})
        myPointsOvernightCitiesD->setValue(QString::fromLatin1(city), QStringLiteral("2"));
    myPointsPayBevelButton = true;
    myPointsTwoDaysEF = QStringLiteral("1");
    myPointsThreeDaysEF = QStringLiteral("2");
    // Two blocks of seven days: 8 to 14 March lies inside the month, while 29 March to 4 April
    // runs over its end.
    VelkGlobals::vacationBlock1 =
        scoring::expandVacationPeriod(velk::Date(2010, 3, 8), velk::Date(2010, 3, 14));
    VelkGlobals::vacationBlock2 =
        scoring::expandVacationPeriod(velk::Date(2010, 3, 29), velk::Date(2010, 4, 4));
}

// The generated month, read once.
struct GeneratedMonth
{
    // The weights go in between reading and computing: computeLineValues() needs the lines already
    // read and takes its points from the settings as they stand at that moment.
    GeneratedMonth()
    {
        velkbench::readMonth(month, package.folder);
        setWeights();
        month.computeLineValues();
    }

    // Declared before month, so the package's files are written by the time the constructor body
    // reads them, and the folder is removed after month is gone.
    velkbench::GeneratedPackage package;
    BidMonth month;
};

// Built on the first call, which each benchmark makes ahead of its timed loop, so generating and
// reading the month is not measured. All four share the one object and recompute its values in
// place.
BidMonth &generatedMonth()
{
    static GeneratedMonth generated;
    return generated.month;
}

// The whole sequence, as opening the month runs it.
void BidOpenComputation(benchmark::State &state)
{
    BidMonth &month = generatedMonth();
    for (auto _ : state) {
        month.computeLineValues();
        benchmark::DoNotOptimize(month.AllLines.first()->myPoints);
    }
    state.counters["lines"] = static_cast<double>(month.AllLines.size());
}
BENCHMARK(BidOpenComputation)->Unit(benchmark::kMillisecond);

// Its steps on their own.
void LineValuePass(benchmark::State &state)
{
    BidMonth &month = generatedMonth();
    for (auto _ : state)
        month.loadProperties();
}
BENCHMARK(LineValuePass)->Unit(benchmark::kMillisecond);

void Points(benchmark::State &state)
{
    BidMonth &month = generatedMonth();
    for (auto _ : state)
        month.computePoints();
}
BENCHMARK(Points)->Unit(benchmark::kMillisecond);

void VacationPay(benchmark::State &state)
{
    BidMonth &month = generatedMonth();
    // One figure for the three steps together, with the dates computed before the vacation pay and
    // the total pay last.
    for (auto _ : state) {
        month.computeVacationDates();
        month.computeVacationPay();
        month.computeTotalLinePay();
    }
}
BENCHMARK(VacationPay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
