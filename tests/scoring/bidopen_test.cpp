/*
 * Runs the whole sequence of line computations on a small bid month and checks results that come
 * out right only if the steps run in order. The fixture builds a package with one trip and one
 * line, then fills the global settings that the computation reads: a vacation block, points per
 * day off and points for one grid cell. One test covers the full computation, the next the shorter
 * recomputation after a settings change, and the last two a pairing without flight records and a
 * month without lines. Settings are process-wide, so tests reset them.
 */
#include <gtest/gtest.h>

#include "model/bidmonth.h"
#include "model/lines.h"
#include "scoring/monthgrid.h"
#include "scoring/vacation.h"
#include "scoringfixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "text/checked.h"

namespace {

using namespace prefsModule;

// March 2010: line 1 flies March 10th and 11th (5 hours each) for 80 hours of
// credit; the pilot is on vacation from the 10th to the 12th.
class BidOpenComputation : public ::testing::Test
{
protected:
    // The package member is built before this body runs. The resets must come before the
    // assignments, or they would wipe the vacation block and the points.
    BidOpenComputation() : fixture({trip()}, {line()}, 2010, 3)
    {
        resetToInitialValues();
        VelkGlobals::resetToInitialValues();
        VelkGlobals::vacationBlock1 =
            scoring::expandVacationPeriod(velk::Date(2010, 3, 10), velk::Date(2010, 3, 12));
        myPointsDaysOff = QStringLiteral("1");
        myPointsDaysOfMonthPoints.emplace();
        myPointsDaysOfMonthPoints->insert(velk::monthGridCell(2010, 3, QDate(2010, 3, 10)),
                                          QStringLiteral("7"));
    }
    ~BidOpenComputation() override
    {
        resetToInitialValues();
        VelkGlobals::resetToInitialValues();
    }

    static velktest::TripSpec trip()
    {
        return velktest::commuteTrip(QStringLiteral("A001"), 900, 1800, 2);
    }
    static velktest::LineSpec line()
    {
        velktest::LineSpec spec;
        spec.pairings = {{QStringLiteral("A001"), 10}};
        spec.credit = QStringLiteral("08000");
        return spec;
    }
    const Lines &first() const { return *fixture.month.AllLines.first(); }

    velktest::PackageFixture fixture;
};

TEST_F(BidOpenComputation, RunsEachStepAfterTheStepsItNeeds)
{
    fixture.month.computeLineValues();
    const Lines &l = first();
    EXPECT_EQ(l.myVacationDates.size(), 3);
    EXPECT_EQ(l.myDaysOffInteger, 29);
    // March has 31 days and 2 are flown, giving 29 off. The vacation covers both flown days, the
    // 10th and 11th, which adds 2.
    EXPECT_EQ(l.myDaysOffVacation, 29 + 2) << "the vacation dates came before the pass";
    ASSERT_TRUE(myPointsDaysOfMonthDays);
    EXPECT_EQ(myPointsDaysOfMonthDays->size(), 31 + 3);
    // 29 days off at 1 point each, plus 7 for the cell of the 10th.
    EXPECT_EQ(l.myPoints, 29.0f + 7.0f) << "the grid came before the points";
    // The 10 hours flown on vacation dates, less 3 vacation days at 3.75. The line pay below is
    // the 80 hours of credit minus this -1.25.
    EXPECT_DOUBLE_EQ(l.myVacationPay, 10.0 - 11.25) << "the date pay came before";
    EXPECT_DOUBLE_EQ(l.myVacationLinePay, 81.25);
    EXPECT_DOUBLE_EQ(l.myTotalLinePay, 81.25);
    EXPECT_DOUBLE_EQ(fixture.month.lineAdjustment, 1.25);
}

TEST_F(BidOpenComputation, APreferencesChangeLeavesThePointsAlone)
{
    fixture.month.computeLineValues();
    const prefsModule::CellDict<velk::Date> grid = *myPointsDaysOfMonthDays;
    VelkGlobals::vacationBlock1 =
        scoring::expandVacationPeriod(velk::Date(2010, 3, 20), velk::Date(2010, 3, 21));
    myPointsDaysOff = QStringLiteral("5");
    // With the grid emptied, a recomputation that rebuilt it would be noticed below. Recomputed
    // points would be 29 * 5 + 7 = 152 instead of the old 36.
    myPointsDaysOfMonthDays.reset();

    fixture.month.recomputeLineValues();
    const Lines &l = first();
    EXPECT_EQ(l.myPoints, 36.0f);
    EXPECT_FALSE(myPointsDaysOfMonthDays.has_value());
    // The 20th and 21st are already days off, so the vacation adds none. No flown hours fall on
    // them either: 0 - 2 * 3.75 = -7.5, and 80 + 7.5 = 87.5.
    EXPECT_EQ(l.myDaysOffVacation, 29);
    EXPECT_DOUBLE_EQ(l.myVacationPay, -7.5);
    EXPECT_DOUBLE_EQ(l.myTotalLinePay, 87.5);
}

TEST(BidOpenComputationErrors, APairingWithoutFlightRecordsNoLongerStopsTheSequence)
{
    resetToInitialValues();
    velktest::TripSpec legless;
    legless.name = QStringLiteral("Z001");
    velktest::LineSpec spec;
    spec.pairings = {{QStringLiteral("Z001"), 3}};
    velktest::PackageFixture fixture({legless}, {spec}, 2010, 3);
    // The pairing is already listed as damaged once the package is built, before any computation.
    EXPECT_EQ(fixture.month.damagedPairings, QStringList{QStringLiteral("Z001")});
    ASSERT_NO_THROW(fixture.month.computeLineValues());
    const Lines &l = *fixture.month.AllLines.first();
    EXPECT_DOUBLE_EQ(l.myTotalLinePay, l.myVacationLinePay + l.myCarryOutPay);
}

TEST(BidOpenComputationErrors, AMonthWithoutLinesStillGetsItsGrid)
{
    resetToInitialValues();
    BidMonth month;
    month.bidYear = 2012;
    month.folderMonthNumber = 2;
    month.computeLineValues();
    ASSERT_TRUE(myPointsDaysOfMonthDays);
    EXPECT_EQ(myPointsDaysOfMonthDays->size(), 29 + 3);
    // February 1st 2012 is a Wednesday, which is cell 3 when cells count from Sunday as 0.
    EXPECT_EQ(myPointsDaysOfMonthDays->value(3).date(), QDate(2012, 2, 1));
    resetToInitialValues();
}

} // namespace
