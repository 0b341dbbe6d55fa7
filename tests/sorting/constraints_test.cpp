/*
 * Checks the constraint passes one at a time on small lists of lines whose expected marks are
 * written out by hand. A pass takes its limit from the global prefsModule settings, compares it
 * with fields or pairings of each line, and records a failure in myConstraint and
 * myConstraintString. Since marks stay until clearMarks removes them, the tables of cases either
 * build new lines for a case or clear the old ones. Most tests walk such a table, with boundary
 * values, switched-off settings and blank lines among the cases.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/lines.h"
#include "model/trips.h"
#include "packagefixture.h"
#include "settings/prefsmodule.h"
#include "sorting/constraints.h"
#include "text/textvalue.h"

using namespace constraints;
using velk::Date;

namespace {

class ConstraintPass : public ::testing::Test
{
protected:
    // The passes read global settings, so a test must start from the initial values whatever ran
    // before it.
    void SetUp() override { prefsModule::resetToInitialValues(); }
    void TearDown() override { prefsModule::resetToInitialValues(); }
};

// Apart from what a test assigns, fields keep the values the constructor gives them, so a test
// need set only what its pass reads.
std::shared_ptr<Lines> blankLine()
{
    return std::make_shared<Lines>(QString());
}

QList<bool> marks(const LineList &lines)
{
    QList<bool> out;
    for (const auto &l : lines) {
        // The flag and the text must change together: "C" on a marked line, an empty string on an
        // unmarked one. Checking it here covers each test that reads its marks through this
        // function.
        EXPECT_EQ(l->myConstraintString, l->myConstraint ? QStringLiteral("C") : QString());
        out.append(l->myConstraint);
    }
    return out;
}

// A pairing of the given length with the given overnight stations.
std::shared_ptr<Trips> trip(int length, const QStringList &overnights = {})
{
    auto t = std::make_shared<Trips>(QString());
    t->myTripLength = length;
    t->myOvernightCitys = overnights;
    return t;
}

// Makes one line for each inner list, in the same order. An empty inner list gives a line without
// pairings, and null pairings are passed on as they are.
LineList linesWithTrips(const QList<QList<std::shared_ptr<Trips>>> &tripsOfLines)
{
    LineList lines;
    for (const auto &trips : tripsOfLines) {
        lines.append(blankLine());
        lines.last()->myTripsReference = trips;
    }
    return lines;
}

} // namespace

TEST_F(ConstraintPass, ThresholdPassesAreStrictAndOffWhenEmpty)
{
    // Each row is tried on two lines, one exactly at the limit and one past it, first with the
    // setting at its initial value and then with the limit set.
    struct Row
    {
        const char *name;
        std::function<void(const LineList &)> pass;
        std::function<void()> set;
        std::function<void(Lines &, double)> value;
        // Equal to the limit and so still allowed: 12 days off satisfy a minimum of 12, and 2
        // aircraft changes a maximum of 2.
        double atLimit;
        // On the failing side, which is above a maximum but below a minimum: 11 days off against
        // 12, or 120.5 against a TAFB of 120.
        double beyond;
    };
    // The rows with the limit "0" show that zero is a real limit and differs from an empty one:
    // one aircraft change, or -1 points, goes unmarked before it is set and is marked afterwards.
    const Row rows[] = {
        {"aircraft changes", constraintAircraftChanges,
         [] { prefsModule::myacChangesPopupMenu = QStringLiteral("2"); },
         [](Lines &l, double v) { l.myAircraftChanges = int(v); }, 2, 3},
        {"aircraft changes 0", constraintAircraftChanges,
         [] { prefsModule::myacChangesPopupMenu = QStringLiteral("0"); },
         [](Lines &l, double v) { l.myAircraftChanges = int(v); }, 0, 1},
        {"days off", constraintDaysOff,
         [] { prefsModule::myDaysOffPopupMenu = QStringLiteral("12"); },
         [](Lines &l, double v) { l.myDaysOffInteger = int(v); }, 12, 11},
        {"pay", constraintPay, [] { prefsModule::myPayEditField = QStringLiteral("75"); },
         [](Lines &l, double v) { l.myPay = v; }, 75.0, 74.5},
        {"points", constraintPoints,
         [] { prefsModule::myConstraintPointsEF = QStringLiteral("0"); },
         [](Lines &l, double v) { l.myPoints = float(v); }, 0, -1},
        {"TAFB", constraintTAFB, [] { prefsModule::myConstraintTAFBEF = QStringLiteral("120"); },
         [](Lines &l, double v) { l.myLineTAFB = float(v); }, 120.0, 120.5},
        {"flight time most", constraintFlightTime,
         [] {
             // 7845 means 78:45, which the pass must turn into 78 * 60 + 45 = 4725 minutes. Taken
             // as a plain number it would let 4726 minutes through.
             prefsModule::myFlightTimeEditField = QStringLiteral("7845");
             prefsModule::myMostRadioButton = true;
         },
         [](Lines &l, double v) { l.myFlightMinutes = int(v); }, 78 * 60 + 45, 78 * 60 + 46},
        {"flight time least", constraintFlightTime,
         [] {
             prefsModule::myFlightTimeEditField = QStringLiteral("7845");
             prefsModule::myLeastRadioButton = true;
         },
         [](Lines &l, double v) { l.myFlightMinutes = int(v); }, 78 * 60 + 45, 0},
        {"max legs per day", constraintMaxLegsDay,
         [] { prefsModule::myMaxLegsDayPopUpMenu = QStringLiteral("3"); },
         [](Lines &l, double v) { l.myMaxLegs = int(v); }, 3, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        prefsModule::resetToInitialValues();
        LineList lines = {blankLine(), blankLine()};
        row.value(*lines[0], row.atLimit);
        row.value(*lines[1], row.beyond);

        // This run must leave no marks, because the second one uses the same lines without
        // clearing them.
        row.pass(lines);
        EXPECT_EQ(marks(lines), (QList<bool>{false, false})) << "off";

        row.set();
        row.pass(lines);
        EXPECT_EQ(marks(lines), (QList<bool>{false, true}));
    }
}

TEST_F(ConstraintPass, MaxLegsPerDayReadsItsOwnSetting)
{
    LineList lines = {blankLine()};
    lines[0]->myMaxLegs = 2;
    // Days off are 15 against a days-off setting of 12, so a pass that used that pair as its
    // maximum would mark the line. The legs setting is still at its initial value, and nothing may
    // be marked until it becomes 1, below the line's 2 legs.
    lines[0]->myDaysOffInteger = 15;
    prefsModule::myDaysOffPopupMenu = QStringLiteral("12");
    constraintMaxLegsDay(lines);
    EXPECT_FALSE(lines[0]->myConstraint);
    prefsModule::myMaxLegsDayPopUpMenu = QStringLiteral("1");
    constraintMaxLegsDay(lines);
    EXPECT_TRUE(lines[0]->myConstraint);
}

TEST_F(ConstraintPass, FlightTimeWithAnEmptyLimitMarksNothing)
{
    LineList lines = {blankLine(), blankLine()};
    lines[1]->myFlightMinutes = 5000;
    // Both directions are switched on, so only the empty limit keeps the pass quiet. If empty were
    // read as 0, the line with 5000 minutes would exceed it.
    prefsModule::myMostRadioButton = true;
    prefsModule::myLeastRadioButton = true;
    constraintFlightTime(lines);
    EXPECT_EQ(marks(lines), (QList<bool>{false, false}));
}

TEST_F(ConstraintPass, AmPmMarksTheOtherHalfOnly)
{
    // With both flags on, the marks are those of the two flags together. A line with an empty half
    // belongs to neither and stays unmarked, and "pm" is treated like "PM".
    struct Case
    {
        bool amOnly, pmOnly;
        QList<bool> expected; // lines "AM", "PM", "", "pm"
    };
    const Case cases[] = {
        {false, false, {false, false, false, false}},
        {true, false, {false, true, false, true}},
        {false, true, {true, false, false, false}},
        {true, true, {true, true, false, true}},
    };
    for (const Case &c : cases) {
        LineList lines;
        for (const char *half : {"AM", "PM", "", "pm"}) {
            lines.append(blankLine());
            lines.last()->myAMPM = QString::fromLatin1(half);
        }
        prefsModule::myAMsOnlyRadiobutton = c.amOnly;
        prefsModule::myPMsOnlyRadioButton = c.pmOnly;
        constraintAMPM(lines);
        EXPECT_EQ(marks(lines), c.expected) << c.amOnly << c.pmOnly;
    }
}

TEST_F(ConstraintPass, MarksAccumulateUntilCleared)
{
    LineList lines = {blankLine(), blankLine()};
    lines[0]->myAircraftChanges = 3;
    prefsModule::myacChangesPopupMenu = QStringLiteral("2");
    constraintAircraftChanges(lines);
    // No line here has pay below 0 and no dates are selected, so these two passes find nothing to
    // mark. The mark from the aircraft changes must survive them.
    prefsModule::myPayEditField = QStringLiteral("0");
    constraintPay(lines);
    constraintDaysOfMonth(lines);
    EXPECT_EQ(marks(lines), (QList<bool>{true, false}));
    clearMarks(lines);
    EXPECT_EQ(marks(lines), (QList<bool>{false, false}));
}

TEST_F(ConstraintPass, DaysOfWeekAndDaysOfMonth)
{
    // March 2010: the 10th is a Wednesday, the 14th a Sunday, the 31st a
    // Wednesday. Line 1 works the 10th to the 12th (Wed-Fri), line 2 the
    // 12th to the 14th (Fri-Sun), line 3 the 31st to 2 April, line 4 is blank.
    auto days = [](Date start, int count) {
        QList<Date> out;
        for (int i = 0; i < count; ++i)
            out.append(start.addDays(i));
        return out;
    };
    // Builds new lines for each case, so marks from the case before cannot show up in the next.
    auto make = [&] {
        LineList lines = {blankLine(), blankLine(), blankLine(), blankLine()};
        lines[0]->myDatesOfMonth = days(Date(2010, 3, 10), 3);
        lines[1]->myDatesOfMonth = days(Date(2010, 3, 12), 3);
        lines[2]->myDatesOfMonth = days(Date(2010, 3, 31), 3);
        return lines;
    };

    struct WeekCase
    {
        // Points at the global setting itself, so the loop can switch on one weekday after a reset
        // and leave the others off.
        bool *flag;
        QList<bool> expected;
    };
    // A single matching day is enough. For Friday that is 12 March on the first two lines and 2
    // April on the third, whose dates run over the end of the month.
    const WeekCase weekCases[] = {
        {&prefsModule::mySunBevelButton, {false, true, false, false}},
        {&prefsModule::myFriBevelButton, {true, true, true, false}},
        {&prefsModule::myMonBevelButton, {false, false, false, false}},
        {&prefsModule::mySatBevelButton, {false, true, false, false}},
    };
    for (const WeekCase &c : weekCases) {
        prefsModule::resetToInitialValues();
        *c.flag = true;
        LineList lines = make();
        constraintDaysOfWeek(lines);
        EXPECT_EQ(marks(lines), c.expected);
    }

    struct MonthCase
    {
        QList<double> selected;
        QList<bool> expected;
    };
    // An empty selection and one holding just 0 both mark nothing. 2 April is the last date of the
    // third line and matches; 3 April is one day later and does not.
    const MonthCase monthCases[] = {
        {{0}, {false, false, false, false}},
        {{}, {false, false, false, false}},
        // Another time of day on the same date still matches.
        {{0, double(Date(2010, 3, 11, 17, 45).totalSeconds())}, {true, false, false, false}},
        {{0, double(Date(2010, 4, 2).totalSeconds())}, {false, false, true, false}},
        {{0, double(Date(2010, 4, 3).totalSeconds())}, {false, false, false, false}},
        {{0, double(Date(2010, 3, 12).totalSeconds()), double(Date(2010, 4, 1).totalSeconds())},
         {true, true, true, false}},
    };
    for (const MonthCase &c : monthCases) {
        prefsModule::resetToInitialValues();
        prefsModule::myDatesSelected = c.selected;
        LineList lines = make();
        constraintDaysOfMonth(lines);
        EXPECT_EQ(marks(lines), c.expected);
    }
}

TEST_F(ConstraintPass, PairingStartDay)
{
    // 1 March 2010 was a Monday.
    LineList lines = {blankLine(), blankLine(), blankLine()};
    lines[0]->myPairingStartDates = {Date(2010, 3, 1), Date(2010, 3, 8)};
    // 9 March is a Tuesday, so one of this line's two starts is wrong and that is enough to mark
    // it. The line with two Mondays and the one with no starts stay unmarked.
    lines[1]->myPairingStartDates = {Date(2010, 3, 1), Date(2010, 3, 9)};
    constraintPairingStartDay(lines);
    EXPECT_EQ(marks(lines), (QList<bool>{false, false, false}));
    prefsModule::myStartDayPopupMenu = 2;
    constraintPairingStartDay(lines);
    EXPECT_EQ(marks(lines), (QList<bool>{false, true, false}));
}

TEST_F(ConstraintPass, OvernightCities)
{
    // The last line holds a null pairing after a real one; the pass has to skip it and still judge
    // the line by the other.
    auto make = [] {
        return linesWithTrips({
            {trip(2, {"ORD"}), trip(3, {"DEN", "LAX"})},
            {trip(2, {"BOS"})},
            {},
            {trip(3, {"LAX", "ORD"}), nullptr},
        });
    };
    auto set = [](const QStringList &cities) {
        velk::CaseInsensitiveDict<bool> d;
        for (const QString &c : cities)
            d.setValue(c, true);
        return d;
    };
    struct Case
    {
        const char *name;
        bool on;
        // Without a value the setting keeps what the reset gave it, which is a different case from
        // assigning a dictionary with no cities.
        std::optional<QStringList> no, yes;
        QList<bool> expected;
    };
    // A refused city marks the lines that stay there; a required list marks those that stay in
    // none of its cities, including the line without pairings. With ORD on both lists, the first
    // and last lines fail for staying there and the middle two for not doing so.
    const Case cases[] = {
        {"off", false, QStringList{"ORD"}, QStringList{"BOS"}, {false, false, false, false}},
        {"no sets", true, std::nullopt, std::nullopt, {false, false, false, false}},
        {"empty sets", true, QStringList{}, QStringList{}, {false, false, false, false}},
        {"no", true, QStringList{"LAX"}, std::nullopt, {true, false, false, true}},
        {"yes", true, std::nullopt, QStringList{"BOS", "DEN"}, {false, false, true, true}},
        {"both", true, QStringList{"ORD"}, QStringList{"ORD"}, {true, true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prefsModule::resetToInitialValues();
        prefsModule::myOverNightBevelButton = c.on;
        if (c.no)
            prefsModule::myOvernightCityNo = set(*c.no);
        if (c.yes)
            prefsModule::myOvernightCityYes = set(*c.yes);
        LineList lines = make();
        constraintOvernightCities(lines);
        EXPECT_EQ(marks(lines), c.expected);
    }
}

TEST_F(ConstraintPass, TripLengthLimitCodes)
{
    auto make = [] {
        // The same pairing object appears twice in one line and must count as two pairings, as
        // when a line flies a pairing again.
        auto twoDay = trip(2);
        return linesWithTrips({
            {trip(1), trip(3), trip(3)},
            {trip(3), trip(3), trip(3), trip(5)},
            {twoDay, twoDay},
            {trip(5), trip(6)},
            {},
        });
    };
    struct Case
    {
        qint32 *code;
        qint32 value;
        QList<bool> expected;
    };
    // A code above 0 allows one pairing fewer than its value, and 0 or less switches the limit
    // off. Code 3 allows two three-day pairings, so the line with three is marked and the one with
    // two is not. Code 1 allows none. Lengths 5 and 6 do not count as four days, so the last case
    // marks nothing.
    const Case cases[] = {
        {&prefsModule::myTurnsBevelButton, 0, {false, false, false, false, false}},
        {&prefsModule::myTurnsBevelButton, -1, {false, false, false, false, false}},
        {&prefsModule::myTurnsBevelButton, 1, {true, false, false, false, false}},
        {&prefsModule::myThreeDaysBevelButton, 3, {false, true, false, false, false}},
        {&prefsModule::myThreeDaysBevelButton, 4, {false, false, false, false, false}},
        {&prefsModule::myTwoDaysBevelButton, 2, {false, false, true, false, false}},
        {&prefsModule::myFourDaysBevelButton, 1, {false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        prefsModule::resetToInitialValues();
        *c.code = c.value;
        LineList lines = make();
        constraintTripLength(lines);
        EXPECT_EQ(marks(lines), c.expected) << c.value;
    }
}

TEST_F(ConstraintPass, DutyPeriodComparesEveryDutyDayWithTheLimit)
{
    // One two-day pairing whose second day ends in the next month.
    velktest::TripSpec pairing;
    pairing.name = QStringLiteral("T001");
    pairing.length = 2;
    // Leg times are minutes from the start of the pairing, with 1440 to a day: the first day flies
    // 7:00 to 9:00, the second 6:00 to 15:00.
    pairing.legs = {{420, 540}, {1440 + 360, 1440 + 900, true}};
    velktest::LineSpec line;
    line.pairings = {{QStringLiteral("T001"), 31}};
    velktest::LineSpec blank;
    blank.number = 2;
    velktest::PackageFixture package({pairing}, {line, blank}, 2010, 3);
    // This refers to the list inside package, so package has to live as long as the lines are
    // used.
    const LineList &lines = package.month.AllLines;
    ASSERT_EQ(lines.size(), 2);
    const Trips &t = *lines[0]->myTripsReference.at(0);
    // The limits are built from the duty times the pairing itself reports, so the cases stay at
    // the exact boundary however those times are worked out.
    const double shortDay = velk::val(t.dutyTimeForDay(1));
    const double longDay = velk::val(t.dutyTimeForDay(2));
    ASSERT_LT(shortDay, longDay);

    struct Case
    {
        bool longest, shortest;
        QString limit;
        bool marked;
    };
    // A limit of longDay - 1 is exceeded by the second day only, and shortDay + 1 is undercut by
    // the first day only, so the pass must look at both. An empty limit acts as 0 here: with
    // longest chosen it marks the line, unlike an empty flight time limit, and with shortest no
    // day falls below it.
    const Case cases[] = {
        {true, false, QString::number(longDay), false},
        {true, false, QString::number(longDay - 1), true},
        {false, true, QString::number(shortDay), false},
        {false, true, QString::number(shortDay + 1), true},
        {true, false, QString(), true},
        {false, true, QString(), false},
        {false, false, QStringLiteral("1"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit.toStdString());
        prefsModule::resetToInitialValues();
        prefsModule::myLongestRadioButton = c.longest;
        prefsModule::myShortestRadioButton = c.shortest;
        prefsModule::myDutyPeriodEditField = c.limit;
        // The package is built once and its lines serve all the cases, so the marks must be
        // cleared by hand.
        clearMarks(lines);
        constraintDutyPeriod(lines);
        // The second line has no pairings and therefore no duty day to compare, so it stays
        // unmarked in either direction.
        EXPECT_EQ(marks(lines), (QList<bool>{c.marked, false}));
    }
}
