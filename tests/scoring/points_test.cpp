#include <gtest/gtest.h>

#include <functional>

#include "model/lines.h"
#include "scoring/monthgrid.h"
#include "scoring/points.h"
#include "scoring/pointsbydate.h"
#include "scoringfixture.h"
#include "settings/prefsmodule.h"
#include "text/checked.h"

namespace {

using namespace prefsModule;

// March 2010 (the 1st is a Monday). Line 1 flies a one-day pairing on Sunday
// the 7th and a four-day pairing from Thursday the 25th to Sunday the 28th:
// five duty days, two of them Sundays, 26 days off, an AM line. The four-day
// pairing has three aircraft changes; every duty day overnights in DFW. The
// one-day pairing is a 9 h 30 min duty day, the four-day pairing's last day
// 9 h 00 min and its other days shorter.
// Line 2 flies a five-day pairing from March 31st to April 4th.
class PointsScore : public ::testing::Test
{
protected:
    PointsScore() : fixture(trips(), {line1(), line2()}, 2010, 3)
    {
        resetToInitialValues();
        fixture.month.loadProperties();
    }
    ~PointsScore() override { resetToInitialValues(); }

    static QList<velktest::TripSpec> trips()
    {
        velktest::TripSpec four = velktest::commuteTrip(QStringLiteral("B004"), 900, 1800, 4);
        for (int k = 0; k < 3; ++k)
            four.legs[k].aircraftChange = true;
        return {velktest::commuteTrip(QStringLiteral("A001"), 900, 1800), four,
                velktest::commuteTrip(QStringLiteral("C005"), 900, 1800, 5)};
    }
    static velktest::LineSpec line1()
    {
        velktest::LineSpec line;
        line.number = 1;
        line.pairings = {{QStringLiteral("A001"), 7}, {QStringLiteral("B004"), 25}};
        line.credit = QStringLiteral("07530"); // 75.5 hours
        line.block = QStringLiteral("8031");   // 4831 minutes
        return line;
    }
    static velktest::LineSpec line2()
    {
        velktest::LineSpec line;
        line.number = 2;
        line.pairings = {{QStringLiteral("C005"), 31}};
        return line;
    }

    const Lines &line(int i) const { return *fixture.month.AllLines[i]; }
    qint32 points(int i) const
    {
        return scoring::linePoints(line(i), scoring::PointsSources::fromSettings());
    }

    velktest::PackageFixture fixture;
};

struct StepCase
{
    const char *name;
    std::function<void()> set;
    qint32 points;
};

const StepCase kSteps[] = {
    {"nothing set", [] {}, 0},
    {"aircraft changes 1.5 x 3", [] { myPointsAircraftChanges = QStringLiteral("1.5"); }, 4},
    {"AM line",
     [] {
         myPointsAM = QStringLiteral("2.5");
         myPointsPM = QStringLiteral("7");
     },
     2},
    {"Sundays 0.5 each drop to nothing", [] { myPointsSun = QStringLiteral("0.5"); }, 0},
    {"Sundays 1.5 each", [] { myPointsSun = QStringLiteral("1.5"); }, 2},
    {"each weekday once",
     [] {
         myPointsThu = QStringLiteral("1");
         myPointsFri = QStringLiteral("10");
         myPointsSat = QStringLiteral("100");
         myPointsMon = QStringLiteral("1000");
     },
     111},
    {"days off 0.1 x 26 in one addition", [] { myPointsDaysOff = QStringLiteral("0.1"); }, 2},
    {"duty days above 0859",
     [] {
         myPointsDutyMaxEF = QStringLiteral("0859");
         myPointsDutyPointsEF = QStringLiteral("3");
     },
     6},
    {"duty days above 0929",
     [] {
         myPointsDutyMaxEF = QStringLiteral("0929");
         myPointsDutyPointsEF = QStringLiteral("3");
     },
     3},
    {"duty days at 0930 add nothing",
     [] {
         myPointsDutyMaxEF = QStringLiteral("0930");
         myPointsDutyPointsEF = QStringLiteral("3");
     },
     0},
    {"flight time above 8030",
     [] {
         myPointsFlightTimeMaxEF = QStringLiteral("8030");
         myPointsFlightTimePointsEF = QStringLiteral("5");
     },
     5},
    {"flight time at the limit 8031",
     [] {
         myPointsFlightTimeMaxEF = QStringLiteral("8031");
         myPointsFlightTimePointsEF = QStringLiteral("5");
     },
     0},
    {"flight time limit 930 is 93 h 30 min",
     [] {
         myPointsFlightTimeMaxEF = QStringLiteral("930");
         myPointsFlightTimePointsEF = QStringLiteral("5");
     },
     0},
    {"empty flight time limit", [] { myPointsFlightTimePointsEF = QStringLiteral("5"); }, 5},
    {"no overlap",
     [] {
         myPointsOverlapEF = QStringLiteral("9");
         myPointsNoOverlapEF = QStringLiteral("4");
     },
     4},
    {"overnight stations, any case",
     [] {
         myPointsOvernightCitiesD.emplace();
         myPointsOvernightCitiesD->setValue(QStringLiteral("dfw"), QStringLiteral("2"));
         myPointsOvernightCitiesD->setValue(QStringLiteral("ATL"), QStringLiteral("50"));
     },
     10},
    {"pay 75.5 adds 75", [] { myPointsPayBevelButton = true; }, 75},
    {"pay and AM 0.5: each addition drops its own fraction",
     [] {
         myPointsPayBevelButton = true;
         myPointsAM = QStringLiteral("0.5");
     },
     75},
    {"trip lengths",
     [] {
         myPointsTurnsEF = QStringLiteral("1");
         myPointsFourDaysEF = QStringLiteral("2.5");
     },
     3},
    {"negative sums drop toward zero",
     [] {
         myPointsAircraftChanges = QStringLiteral("-0.5"); // -1.5 gives -1
         myPointsAM = QStringLiteral("0.6");               // -0.4 gives 0
         myPointsTurnsEF = QStringLiteral("-0.5");         // -0.5 gives 0
     },
     0},
};

class PointsSteps : public PointsScore, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(PointsSteps, AddEachWeightOnItsOwn)
{
    GetParam().set();
    EXPECT_EQ(points(0), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Line, PointsSteps, ::testing::ValuesIn(kSteps),
                         [](const auto &info) { return std::to_string(info.index); });

TEST_F(PointsScore, DatesEarnThePointsOfTheCellThatShowsThem)
{
    scoring::pointsDaysOfMonthDays(velk::Date(2010, 3, 1, 14, 20));
    myPointsDaysOfMonthPoints.emplace();
    const auto cell = [](int month, int day) {
        return velk::monthGridCell(2010, 3, QDate(2010, month, day));
    };
    (*myPointsDaysOfMonthPoints)[cell(3, 7)] = QStringLiteral("1.5");
    (*myPointsDaysOfMonthPoints)[cell(3, 25)] = QStringLiteral("1.5");
    for (int day = 1; day <= 3; ++day)
        (*myPointsDaysOfMonthPoints)[cell(4, day)] = QStringLiteral("1");
    (*myPointsDaysOfMonthPoints)[cell(3, 31)] = QStringLiteral("1");
    EXPECT_EQ(points(0), 2) << "1.5 and 1.5 are added one by one";
    EXPECT_EQ(points(1), 4) << "April 4th lies beyond the grid";

    // The scorer reads the grid it is given; without one no date earns.
    scoring::PointsSources sources = scoring::PointsSources::fromSettings();
    sources.daysOfMonthDays = nullptr;
    EXPECT_EQ(scoring::linePoints(line(0), sources), 0);

    // The points belong to the cell: in April 2010 (from a Thursday) the same
    // cells show other days, which line 1 does not fly.
    const prefsModule::CellDict<velk::Date> april =
        scoring::pointsByDateGrid(velk::Date(2010, 4, 1));
    sources.daysOfMonthDays = &april;
    EXPECT_EQ(scoring::linePoints(line(0), sources), 0);
}

TEST_F(PointsScore, ThePayToggleIsTheCallersToGive)
{
    myPointsPayBevelButton = false;
    scoring::PointsSources sources = scoring::PointsSources::fromSettings();
    EXPECT_EQ(scoring::linePoints(line(0), sources), 0);
    sources.payToggle = true;
    EXPECT_EQ(scoring::linePoints(line(0), sources), 75);
}

TEST_F(PointsScore, CommutePointsAreAddedAsWholeNumbers)
{
    // Both pairings report at 0900 and arrive at 1800 on days of the
    // Monday-Thursday group or Sundays.
    for (QString *limit : {&myPointsMTReportEF, &myPointsSunReportEF})
        *limit = QStringLiteral("0800");
    for (QString *limit : {&myPointsMTRtbEF, &myPointsSunRtbEF})
        *limit = QStringLiteral("1900");
    myPointsComHome = QStringLiteral("1.5"); // 1, then 2.5 made 2
    myPointsComBase = QStringLiteral("10");
    myPointsComBoth = QStringLiteral("100");
    EXPECT_EQ(points(0), 2 + 20 + 200);
}

TEST_F(PointsScore, ComputePointsScoresEveryLineAndStopsAtAFailure)
{
    myPointsNoOverlapEF = QStringLiteral("4");
    scoring::computePoints(fixture.month.AllLines, scoring::PointsSources::fromSettings());
    EXPECT_EQ(line(0).myPoints, 4.0f);
    EXPECT_EQ(line(1).myPoints, 4.0f);

    // A line whose lists no longer match its pairings fails the commute
    // points; the lines from it on keep the 0 of the first pass.
    fixture.month.AllLines[0]->myPoints = 99;
    fixture.month.AllLines[1]->myPairingEndDates.clear();
    EXPECT_THROW(
        scoring::computePoints(fixture.month.AllLines, scoring::PointsSources::fromSettings()),
        velk::OutOfBounds);
    EXPECT_EQ(line(0).myPoints, 4.0f);
    EXPECT_EQ(line(1).myPoints, 0.0f);
}

} // namespace
