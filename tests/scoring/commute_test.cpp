/*
 * Checks how pairings are judged against report and release limits, both to mark lines as
 * constrained and to award points. Times are integers in hhmm form, and limits are held per
 * weekday group, the report side using the day a pairing starts and the release side the day it
 * ends. The tests build a small March 2010 package, call loadProperties and then run the scoring
 * functions on its lines. Marks accumulate across calls, so tests that run several functions on
 * the same lines clear the marks in between. Further tests cover the choice of test by the global
 * settings and the separate sources of the two sets of limits.
 */
#include <gtest/gtest.h>

#include "model/lines.h"
#include "scoring/commute.h"
#include "scoringfixture.h"
#include "settings/prefsmodule.h"

using scoring::CommuteLimits;

namespace {

// Limits from 0000 to 0400 gain 2400, so 0130 becomes 2530, while 0401 stays as it is. Text
// without leading digits reads as 0 and therefore becomes 2400; in \"1900x\" the leading digits
// count and the rest is dropped.
TEST(ConvertRTBeditfield, MovesTimesAfterMidnightToTheEndOfTheDay)
{
    const struct
    {
        const char *limit;
        qint32 value;
    } cases[] = {
        {"0000", 2400}, {"0030", 2430}, {"0130", 2530}, {"0400", 2800}, {"0401", 401},
        {"2300", 2300}, {"2359", 2359}, {"", 2400},     {"abc", 2400},  {"1900x", 1900},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scoring::convertRTBeditfield(QString::fromLatin1(c.limit)), c.value) << c.limit;
}

// Reserve times collapse to fixed values on both sides of a boundary. A report before 1600 becomes
// 400 and one after it 1130; an arrival before 1700 becomes 1900 and one after it 2630. The
// boundary itself passes through unchanged, so each function has three outcomes.
TEST(ReserveTimes, KeepOnlyTheBoundaryTimes)
{
    EXPECT_EQ(scoring::reserveReportTime(1559), 400);
    EXPECT_EQ(scoring::reserveReportTime(1600), 1600);
    EXPECT_EQ(scoring::reserveReportTime(1601), 1130);
    EXPECT_EQ(scoring::reserveArrivalTime(1659), 1900);
    EXPECT_EQ(scoring::reserveArrivalTime(1700), 1700);
    EXPECT_EQ(scoring::reserveArrivalTime(1701), 2630);
}

// March 2010 begins on a Monday: the 2nd is a Tuesday, the 5th a Friday, the
// 6th a Saturday and the 7th a Sunday.
constexpr int kYear = 2010;
constexpr int kMonth = 3;

// Expected marks, where true means that the line gets constrained, so true is the failing outcome.
// Note the order of the last two: bothAny comes before bothAll, the reverse of the home and base
// pairs. The positional initialisers in the table depend on it.
struct Verdicts
{
    bool homeAll, homeAny, baseAll, baseAny, bothAny, bothAll;
};

// One line with one pairing: day is the day of March 2010 on which it starts, length its number of
// days, and report and arrive are hhmm times. The type is passed on to the line, where R selects
// the reserve times.
struct CommuteCase
{
    const char *name;
    QChar type;
    int day;
    int length;
    int report;
    int arrive;
    CommuteLimits limits;
    Verdicts marked;
};

// Sets both sides of one weekday group and leaves the other groups without limits. Pass an empty
// text for a side that should have no limit.
CommuteLimits limitsOf(scoring::WeekdayGroup group, const char *report, const char *release)
{
    CommuteLimits limits;
    limits.setReport(group, QString::fromLatin1(report));
    limits.setRelease(group, QString::fromLatin1(release));
    return limits;
}

CommuteLimits mt(const char *report, const char *release)
{
    return limitsOf(scoring::WeekdayGroup::MondayThursday, report, release);
}

CommuteLimits friday(const char *report, const char *release)
{
    return limitsOf(scoring::WeekdayGroup::Friday, report, release);
}

// An arrival fails when it is later than the release limit, a report when it is earlier than the
// report limit; equality passes. Reserve times are replaced first: an arrival at 1701 counts as
// 2630 and fails limit 0200, which is 2600. A side without a limit gives no verdict, so the All
// tests leave the line unmarked, while homeAny and baseAny mark it because no pairing has passed.
// The both-ways tests treat a missing limit as no obstacle, as the last case shows.
const CommuteCase kCases[] = {
    // Release side
    {"arrival at the limit passes",
     u'H',
     2,
     1,
     900,
     1900,
     mt("", "1900"),
     {false, false, false, true, false, false}},
    {"arrival after the limit fails",
     u'H',
     2,
     1,
     900,
     1901,
     mt("", "1900"),
     {true, true, false, true, true, true}},
    {"limit 0000 is 2400",
     u'H',
     2,
     1,
     900,
     2359,
     mt("", "0000"),
     {false, false, false, true, false, false}},
    {"limit 0400 is 2800",
     u'H',
     2,
     1,
     900,
     2359,
     mt("", "0400"),
     {false, false, false, true, false, false}},
    {"limit 0401 stays 401",
     u'H',
     2,
     1,
     900,
     1800,
     mt("", "0401"),
     {true, true, false, true, true, true}},
    {"an arrival after midnight is not shifted",
     u'H',
     2,
     2,
     900,
     30,
     mt("", "2300"),
     {false, false, false, true, false, false}},
    {"reserve arrival before 1700 counts as 1900",
     u'R',
     2,
     1,
     900,
     1200,
     mt("", "1800"),
     {true, true, false, true, true, true}},
    {"reserve arrival at 1700 is its own",
     u'R',
     2,
     1,
     900,
     1700,
     mt("", "1700"),
     {false, false, false, true, false, false}},
    {"reserve arrival after 1700 counts as 2630",
     u'R',
     2,
     1,
     900,
     1701,
     mt("", "0200"),
     {true, true, false, true, true, true}},
    // Report side
    {"report at the limit passes",
     u'H',
     2,
     1,
     900,
     1200,
     mt("0900", ""),
     {false, true, false, false, false, false}},
    {"report before the limit fails",
     u'H',
     2,
     1,
     859,
     1200,
     mt("0900", ""),
     {false, true, true, true, true, true}},
    {"reserve report before 1600 counts as 0400",
     u'R',
     2,
     1,
     1559,
     1800,
     mt("0500", ""),
     {false, true, true, true, true, true}},
    {"reserve report at 1600 is its own",
     u'R',
     2,
     1,
     1600,
     1800,
     mt("1600", ""),
     {false, true, false, false, false, false}},
    {"reserve report after 1600 counts as 1130",
     u'R',
     2,
     1,
     1601,
     1800,
     mt("1200", ""),
     {false, true, true, true, true, true}},
    // Weekday groups: a Friday pairing ignores the Monday-Thursday limits.
    {"Friday pairing, only Monday-Thursday limits",
     u'H',
     5,
     1,
     500,
     2300,
     mt("0900", "1900"),
     {false, true, false, true, false, false}},
    {"Friday pairing against the Friday limits",
     u'H',
     5,
     1,
     500,
     2300,
     friday("0900", "1900"),
     {true, true, true, true, true, true}},
    {"Thursday to Friday: report Thursday, release Friday",
     u'H',
     4,
     2,
     1000,
     2000,
     [] {
         // The helper fills one group only, so the Thursday report limit is added by hand. The
         // report at 1000 meets 0900 in the Monday-Thursday group, and the arrival at 2000 misses
         // 1900 in the Friday group.
         CommuteLimits l = friday("", "1900");
         l.setReport(scoring::WeekdayGroup::MondayThursday, QStringLiteral("0900"));
         return l;
     }(),
     {true, true, false, false, true, true}},
    {"no limits at all",
     u'H',
     2,
     1,
     900,
     1900,
     CommuteLimits{},
     {false, true, false, true, false, false}},
};

class CommuteTests : public ::testing::TestWithParam<CommuteCase>
{
};

// Runs the six variants on the same line, so one table row pins down how they differ for a single
// pairing.
TEST_P(CommuteTests, MarkTheLinesThatCannotCommute)
{
    const CommuteCase &c = GetParam();
    velktest::PackageFixture fixture(
        {velktest::commuteTrip(QStringLiteral("A001"), c.report, c.arrive, c.length)},
        {{1, c.type, {{QStringLiteral("A001"), c.day}}}}, kYear, kMonth);
    BidMonth &month = fixture.month;
    month.loadProperties();
    // Clears the mark before a run. The functions set marks but do not remove them, so without
    // this the first variant to mark the line would decide the results of those after it.
    const auto marked = [&](auto test) {
        month.AllLines.first()->myConstraint = false;
        test(month.AllLines);
        return month.AllLines.first()->myConstraint;
    };
    const CommuteLimits &l = c.limits;
    EXPECT_EQ(marked([&](auto &lines) { scoring::commuteHome(lines, l, true); }), c.marked.homeAll);
    EXPECT_EQ(marked([&](auto &lines) { scoring::commuteHome(lines, l, false); }),
              c.marked.homeAny);
    EXPECT_EQ(marked([&](auto &lines) { scoring::commuteToBase(lines, l, true); }),
              c.marked.baseAll);
    EXPECT_EQ(marked([&](auto &lines) { scoring::commuteToBase(lines, l, false); }),
              c.marked.baseAny);
    EXPECT_EQ(marked([&](auto &lines) { scoring::commuteBothWaysAny(lines, l); }),
              c.marked.bothAny);
    EXPECT_EQ(marked([&](auto &lines) { scoring::commuteBothWaysAll(lines, l); }),
              c.marked.bothAll);
}

// The index serves as the test name because the case names contain spaces and commas, which
// GoogleTest does not accept there.
INSTANTIATE_TEST_SUITE_P(OnePairing, CommuteTests, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::to_string(info.index); });

// Two pairings: the first ends on a Friday without a Friday limit, the second
// on a Tuesday after the Monday-Thursday release limit.
TEST(CommuteTests, AnyPairingModeCountsOnlyVerdicts)
{
    velktest::PackageFixture fixture(
        {velktest::commuteTrip(QStringLiteral("A001"), 900, 1800),
         velktest::commuteTrip(QStringLiteral("A002"), 900, 2100)},
        {{1, u'H', {{QStringLiteral("A001"), 5}, {QStringLiteral("A002"), 9}}}, {2, u' ', {}}},
        kYear, kMonth);
    BidMonth &month = fixture.month;
    month.loadProperties();
    const CommuteLimits limits = mt("", "1900");

    // The Friday pairing has no limit and so gives no verdict, and the Tuesday one arrives at
    // 2100, after 1900. With no pairing that passes, the line is marked.
    scoring::commuteHome(month.AllLines, limits, false);
    EXPECT_TRUE(month.AllLines[0]->myConstraint);
    EXPECT_EQ(month.AllLines[0]->myConstraintString, QStringLiteral("C"));
    EXPECT_TRUE(month.AllLines[1]->myConstraint) << "a line without pairings never passes";

    for (const auto &line : month.AllLines)
        line->myConstraint = false;
    // Here the Friday pairing does count as passing, since no limit stands against either side, so
    // the first line stays unmarked. The line without pairings has nothing that could pass and is
    // marked.
    scoring::commuteBothWaysAny(month.AllLines, limits);
    EXPECT_FALSE(month.AllLines[0]->myConstraint);
    EXPECT_TRUE(month.AllLines[1]->myConstraint);

    for (const auto &line : month.AllLines)
        line->myConstraint = false;
    // This mode looks for a failure instead: the Tuesday pairing supplies one for the first line,
    // and a line without pairings cannot fail.
    scoring::commuteBothWaysAll(month.AllLines, limits);
    EXPECT_TRUE(month.AllLines[0]->myConstraint);
    EXPECT_FALSE(month.AllLines[1]->myConstraint);
}

// The arrival at 1800 meets the 1900 limit, so this test alone gives no reason for a mark. The
// existing mark must survive, which lets several constraints run one after another over the same
// lines.
TEST(CommuteTests, AMarkIsNeverTakenOff)
{
    velktest::PackageFixture fixture({velktest::commuteTrip(QStringLiteral("A001"), 900, 1800)},
                                     {{1, u'H', {{QStringLiteral("A001"), 2}}}}, kYear, kMonth);
    BidMonth &month = fixture.month;
    month.loadProperties();
    month.AllLines[0]->myConstraint = true;
    scoring::commuteHome(month.AllLines, mt("", "1900"), true);
    EXPECT_TRUE(month.AllLines[0]->myConstraint);
}

// One pairing on Friday the 5th that fails the release limit and passes the
// report limit, and a line without pairings: each choice of test marks its
// own pair of lines.
TEST(CommuteTests, TheConstraintRunsTheTestTheSettingsChoose)
{
    velktest::PackageFixture fixture({velktest::commuteTrip(QStringLiteral("A001"), 1000, 2100)},
                                     {{1, u'H', {{QStringLiteral("A001"), 5}}}, {2, u' ', {}}},
                                     kYear, kMonth);
    fixture.month.loadProperties();
    const struct
    {
        bool home, base, both, all;
        bool marked1, marked2;
    } cases[] = {
        {false, false, false, false, false, false}, // no test
        {true, true, true, true, true, false},      // home wins, all pairings
        {true, false, false, false, true, true},    // home, any pairing
        {false, true, true, true, false, false},    // base, all pairings
        {false, true, false, false, false, true},   // base, any pairing
        {false, false, true, false, true, true},    // both ways, any pairing
        {false, false, true, true, true, false},    // both ways, all pairings
    };
    for (const auto &c : cases) {
        prefsModule::resetToInitialValues();
        prefsModule::myfriReportEditField = QStringLiteral("0900");
        prefsModule::myfriRTBEditField = QStringLiteral("2000");
        prefsModule::myCommuteHome = c.home;
        prefsModule::myCommuteToBase = c.base;
        prefsModule::myCommuteBothWays = c.both;
        // Despite the name of the setting, true selects the test over all pairings and false the
        // one that needs a single passing pairing.
        prefsModule::myAnyBevelButton = c.all;
        for (const auto &line : fixture.month.AllLines)
            line->myConstraint = false;
        // Takes no limits as an argument; the report limit 0900 and release limit 2000 come from
        // the Friday settings assigned above.
        scoring::constraintCommutable(fixture.month.AllLines);
        EXPECT_EQ(fixture.month.AllLines[0]->myConstraint, c.marked1);
        EXPECT_EQ(fixture.month.AllLines[1]->myConstraint, c.marked2);
    }
    prefsModule::resetToInitialValues();
}

// The last three fields are the totals expected for the single pairing, so each is either 10 or 0.
struct PointsCase
{
    const char *name;
    QChar type;
    int report;
    int arrive;
    const char *reportLimit;
    const char *releaseLimit;
    qint32 home, base, both; // with 10 points each
};

// Home and base accept a time equal to the limit, but both ways needs the arrival strictly before
// and the report strictly after it. Arrival 1900 against 1900 therefore earns home points and
// nothing for both ways. Unlike in the constraint tests, a missing limit earns nothing. Release
// limits up to 0400 are shifted here too: 0030 is 2430, so an arrival at 2355 passes, while 0500
// stays 500 and the same arrival fails. In the last row, 1800 counts as 2630 and exactly equals
// the shifted 0230.
const PointsCase kPointsCases[] = {
    {"arrival at the limit: home, not both", u'H', 1000, 1900, "0900", "1900", 10, 10, 0},
    {"arrival a minute earlier: both", u'H', 1000, 1859, "0900", "1900", 10, 10, 10},
    {"report at the limit: base, not both", u'H', 900, 1800, "0900", "1900", 10, 10, 0},
    {"release limit 0030 is 2430", u'H', 1000, 2355, "0900", "0030", 10, 10, 10},
    {"arrival after midnight is not shifted", u'H', 1000, 10, "0900", "0030", 10, 10, 10},
    {"release limit 0500 stays 500", u'H', 1000, 2355, "0900", "0500", 0, 10, 0},
    {"empty release limit: no home, no both", u'H', 1000, 1200, "0900", "", 0, 10, 0},
    {"empty report limit: no base, no both", u'H', 1000, 1200, "", "1900", 10, 0, 0},
    {"reserve 1559 counts as 0400", u'R', 1559, 1800, "0500", "0300", 10, 0, 0},
    {"reserve 1601 counts as 1130", u'R', 1601, 1800, "0500", "0300", 10, 10, 10},
    {"reserve arrival 1800 counts as 2630", u'R', 1601, 1800, "0500", "0230", 10, 10, 0},
};

class CommutePoints : public ::testing::TestWithParam<PointsCase>
{
};

TEST_P(CommutePoints, EarnPerPairing)
{
    const PointsCase &c = GetParam();
    // A two-day pairing from Tuesday to Wednesday: both sides in the
    // Monday-Thursday group.
    velktest::PackageFixture fixture(
        {velktest::commuteTrip(QStringLiteral("A001"), c.report, c.arrive, 2)},
        {{1, c.type, {{QStringLiteral("A001"), 2}}}}, kYear, kMonth);
    fixture.month.loadProperties();
    const Lines &line = *fixture.month.AllLines.first();
    const CommuteLimits limits = mt(c.reportLimit, c.releaseLimit);
    const QString ten = QStringLiteral("10");
    EXPECT_EQ(scoring::pointsCommuteHome(line, limits, ten), c.home);
    EXPECT_EQ(scoring::pointsCommuteBase(line, limits, ten), c.base);
    EXPECT_EQ(scoring::pointsCommuteBoth(line, limits, ten), c.both);
}

INSTANTIATE_TEST_SUITE_P(OnePairing, CommutePoints, ::testing::ValuesIn(kPointsCases),
                         [](const auto &info) { return std::to_string(info.index); });

TEST(CommutePoints, DropTheFractionAfterEveryPairing)
{
    velktest::PackageFixture fixture(
        {velktest::commuteTrip(QStringLiteral("A001"), 1000, 1800),
         velktest::commuteTrip(QStringLiteral("A002"), 1000, 1800),
         velktest::commuteTrip(QStringLiteral("A003"), 1000, 1800)},
        {{1,
          u'H',
          {{QStringLiteral("A001"), 2}, {QStringLiteral("A002"), 3}, {QStringLiteral("A003"), 4}}},
         {2, u'H', {}}},
        kYear, kMonth);
    fixture.month.loadProperties();
    const Lines &line = *fixture.month.AllLines.first();
    const CommuteLimits limits = mt("0900", "1900");
    // The running total is cut to a whole number after each pairing. With 1.5 points it goes 1,
    // then 2.5 cut to 2, then 3.5 cut to 3, where a single cut at the end would give 4. With 0.5
    // it never leaves 0. Cutting goes toward zero, so -1.5 ends at -3 and not lower. Empty points
    // text counts as 0.
    const struct
    {
        const char *points;
        qint32 total;
    } cases[] = {{"1.5", 3}, {"2", 6}, {"0.5", 0}, {"", 0}, {"-1.5", -3}};
    for (const auto &c : cases) {
        const QString points = QString::fromLatin1(c.points);
        EXPECT_EQ(scoring::pointsCommuteHome(line, limits, points), c.total) << c.points;
        EXPECT_EQ(scoring::pointsCommuteBase(line, limits, points), c.total) << c.points;
        EXPECT_EQ(scoring::pointsCommuteBoth(line, limits, points), c.total) << c.points;
        // A line without pairings has nothing to earn from, whatever the points setting says,
        // negative values included.
        const Lines &empty = *fixture.month.AllLines[1];
        EXPECT_EQ(scoring::pointsCommuteHome(empty, limits, points), 0);
        EXPECT_EQ(scoring::pointsCommuteBoth(empty, limits, points), 0);
    }
}

// Constraints and points keep separate limit settings. The same weekday and side gets a different
// value in each, so reading from the wrong set would give the wrong number. Sides that were not
// assigned must report no limit.
TEST(CommuteLimitsTest, ComeFromTheirOwnSettings)
{
    prefsModule::resetToInitialValues();
    prefsModule::mysunRTBEditField = QStringLiteral("2000");
    prefsModule::myPointsSunRtbEF = QStringLiteral("2100");
    prefsModule::myfriReportEditField = QStringLiteral("0800");
    prefsModule::myPointsFriReportEF = QStringLiteral("0700");
    using scoring::WeekdayGroup;
    const CommuteLimits constraint = CommuteLimits::constraint();
    const CommuteLimits points = CommuteLimits::points();
    EXPECT_EQ(constraint.release(WeekdayGroup::Sunday).value, 2000);
    EXPECT_EQ(points.release(WeekdayGroup::Sunday).value, 2100);
    EXPECT_EQ(constraint.report(WeekdayGroup::Friday).value, 800);
    EXPECT_EQ(points.report(WeekdayGroup::Friday).value, 700);
    EXPECT_FALSE(constraint.report(WeekdayGroup::Sunday).limited);
    EXPECT_FALSE(points.release(WeekdayGroup::Friday).limited);
    prefsModule::resetToInitialValues();
}

} // namespace
