/*
 * Runs the constraint passes together over lists of lines and compares the marks with what single
 * passes, or plain loops over the pairings, give for the same lines. The passes read their limits
 * from the global prefsModule settings and leave their verdict in myConstraint and
 * myConstraintString of the shared Lines objects. A case therefore resets the settings, makes its
 * own, clears the marks, runs and then reads the marks. The first test uses hand-made lines with
 * one failing field each; the other two use 300 generated lines and insist on both marked and
 * unmarked ones, so that two trivial results cannot agree by accident.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QMap>

#include "generatedlines.h"
#include "model/lines.h"
#include "model/stations.h"
#include "model/trips.h"
#include "settings/prefsmodule.h"
#include "sorting/constraintpasses.h"
#include "text/textvalue.h"

using namespace constraints;

namespace {

class ConstraintPasses : public ::testing::Test
{
protected:
    void SetUp() override { prefsModule::resetToInitialValues(); }
    // The settings are globals that outlive a test. TearDown also runs when an ASSERT ends the
    // test body early, so no limit set here reaches a later test in the same program.
    void TearDown() override { prefsModule::resetToInitialValues(); }
};

} // namespace

TEST_F(ConstraintPasses, EveryPassTakesPartInARun)
{
    // One line that fails each pass alone, and one that fails none.
    auto trip = [](int length, const QString &overnight) {
        auto t = std::make_shared<Trips>(QString());
        t->myTripLength = length;
        t->myOvernightCitys = {overnight};
        return t;
    };
    // A row names the setting it offends and changes a line that otherwise keeps within the
    // limits; the name appears only in the failure message.
    struct Row
    {
        const char *name;
        std::function<void(Lines &)> fail;
    };
    // Each entry pushes a line over a limit set further down, such as 3 aircraft changes against 2
    // or pay 60 against 70. The first two entries must stay first, because the check of what the
    // commutable pass saw reads positions 0 and 1.
    const Row rows[] = {
        {"aircraft changes", [](Lines &l) { l.myAircraftChanges = 3; }},
        {"AM/PM", [](Lines &l) { l.myAMPM = QStringLiteral("PM"); }},
        {"days of week", [](Lines &l) { l.myDatesOfMonth = {velk::Date(2010, 3, 7)}; }},
        {"days of month", [](Lines &l) { l.myDatesOfMonth = {velk::Date(2010, 3, 17)}; }},
        {"days off", [](Lines &l) { l.myDaysOffInteger = 10; }},
        {"flight time", [](Lines &l) { l.myFlightMinutes = 6000; }},
        {"overnight cities", [&](Lines &l) { l.myTripsReference = {trip(2, "ORD")}; }},
        {"pay", [](Lines &l) { l.myPay = 60; }},
        {"points", [](Lines &l) { l.myPoints = -5; }},
        {"start day", [](Lines &l) { l.myPairingStartDates = {velk::Date(2010, 3, 2)}; }},
        {"trip length",
         [&](Lines &l) {
             // Two one-day pairings exceed the one turn allowed. Their city is BOS and not the
             // refused ORD, so the overnight pass has no reason to mark this line and the trip
             // length pass must do it.
             l.myTripsReference = {trip(1, "BOS"), trip(1, "BOS")};
         }},
        {"TAFB", [](Lines &l) { l.myLineTAFB = 250; }},
        {"max legs per day", [](Lines &l) { l.myMaxLegs = 5; }},
    };

    prefsModule::myacChangesPopupMenu = QStringLiteral("2");
    prefsModule::myAMsOnlyRadiobutton = true;
    prefsModule::mySunBevelButton = true;
    // 17 March 2010 is a Wednesday and 7 March a Sunday, so the line for the weekday pass does not
    // work the selected date, and the line for the date pass does not work a Sunday. The dates are
    // held as seconds in a double.
    prefsModule::myDatesSelected = {0, double(velk::Date(2010, 3, 17).totalSeconds())};
    prefsModule::myDaysOffPopupMenu = QStringLiteral("11");
    // The digits are hours and minutes: 9000 is 90:00, or 5400 minutes. The failing line has 6000
    // minutes and the others made from rows have 60.
    prefsModule::myFlightTimeEditField = QStringLiteral("9000");
    prefsModule::myMostRadioButton = true;
    prefsModule::myOverNightBevelButton = true;
    velk::CaseInsensitiveDict<bool> no;
    no.setValue(QStringLiteral("ORD"), true);
    prefsModule::myOvernightCityNo = no;
    prefsModule::myPayEditField = QStringLiteral("70");
    prefsModule::myConstraintPointsEF = QStringLiteral("0");
    prefsModule::myStartDayPopupMenu = 2; // Monday
    prefsModule::myTurnsBevelButton = 2;  // at most one turn
    prefsModule::myConstraintTAFBEF = QStringLiteral("200");
    prefsModule::myMaxLegsDayPopUpMenu = QStringLiteral("4");

    LineList lines;
    // The base values satisfy the lower limits for days off (12 against 11) and pay (80 against
    // 70). They have to be set before fail runs, since fail overwrites one of them in some rows.
    for (const Row &row : rows) {
        auto line = std::make_shared<Lines>(QString());
        line->myDaysOffInteger = 12;
        line->myPay = 80;
        line->myFlightMinutes = 60;
        row.fail(*line);
        lines.append(line);
    }
    auto clean = std::make_shared<Lines>(QString());
    clean->myDaysOffInteger = 12;
    clean->myPay = 80;
    // 1 March 2010 is a Monday, the start day asked for, so this line passes with a real pairing
    // start and not just with an empty list.
    clean->myPairingStartDates = {velk::Date(2010, 3, 1)};
    lines.append(clean);

    // The commutable pass sees the marks of the passes before it only.
    QList<bool> seenByCommutable;
    // The callback stands in for the commutable pass and copies the marks at the moment it is
    // called. Reading them after the run would show the marks of the later passes as well.
    runConstraintPasses(lines, [&](const LineList &all) {
        for (const auto &l : all)
            seenByCommutable.append(l->myConstraint);
    });
    // The sizes agree only if the callback ran once over the whole list; a second call would
    // append the marks again. Stopping here also protects the indexing below.
    ASSERT_EQ(seenByCommutable.size(), lines.size());
    EXPECT_EQ(seenByCommutable.count(true), 2) << "aircraft changes and AM/PM ran first";
    EXPECT_TRUE(seenByCommutable[0] && seenByCommutable[1]);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The clean line comes after the lines made from rows, so its index is one past the end of
        // rows. The same flag keeps the message from reading a name there.
        const bool shouldFail = i < qsizetype(std::size(rows));
        EXPECT_EQ(lines[i]->myConstraint, shouldFail)
            << (shouldFail ? rows[i].name : "the clean line");
    }
}

namespace {

// Every line marked "C" and every other one unmarked; the marks in order.
QList<bool> marks(const LineList &lines)
{
    // The checks in this loop are EXPECT and not ASSERT, because a fatal assertion returns without
    // a value and cannot be used in a function that returns one.
    QList<bool> out;
    for (const auto &l : lines) {
        out.append(l->myConstraint);
        if (l->myConstraint)
            EXPECT_EQ(l->myConstraintString, QStringLiteral("C"));
        else
            EXPECT_TRUE(l->myConstraintString.isEmpty());
    }
    return out;
}

// The marks a run of the passes leaves under the settings that set makes.
QList<bool> marksOfARun(const LineList &lines, const std::function<void()> &set)
{
    // Resetting before set() keeps an earlier case's limits out of this one. The settings stay in
    // force after the return, and callers may rely on that to run single passes under the same
    // limits.
    prefsModule::resetToInitialValues();
    set();
    // Passes add marks and do not take them away, so marks left on these shared lines by an
    // earlier run would be counted as this run's.
    clearMarks(lines);
    runConstraintPasses(lines, {});
    return marks(lines);
}

} // namespace

// A run of the passes marks exactly the lines that one pass or another marks
// on its own, whichever pass marks a line first.
TEST_F(ConstraintPasses, ARunMarksTheLinesThatAnyPassAloneMarks)
{
    using Pass = void (*)(LineSpan);
    // A pass that the run calls must be listed here too; otherwise a line marked by that pass
    // alone would be set in the run but not in the combined result.
    const Pass passes[] = {constraintAircraftChanges,
                           constraintAMPM,
                           constraintDaysOfWeek,
                           constraintDaysOfMonth,
                           constraintDaysOff,
                           constraintDutyPeriod,
                           constraintFlightTime,
                           constraintOvernightCities,
                           constraintPay,
                           constraintPoints,
                           constraintPairingStartDay,
                           constraintTripLength,
                           constraintTAFB,
                           constraintMaxLegsDay};
    const auto cities = [](const char *city) {
        velk::CaseInsensitiveDict<bool> set;
        set.setValue(QString::fromLatin1(city), true);
        return set;
    };
    struct Case
    {
        const char *name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"longest duty day, overnight city refused, many passes",
         [&] {
             using namespace prefsModule;
             myacChangesPopupMenu = QStringLiteral("6");
             mySunBevelButton = true;
             myDaysOffPopupMenu = QStringLiteral("12");
             myDutyPeriodEditField = QStringLiteral("1000");
             myLongestRadioButton = true;
             myOverNightBevelButton = true;
             myOvernightCityNo = cities("ORD");
             myPayEditField = QStringLiteral("75");
             // The code is one more than the number allowed: 4 lets a line have three three-day
             // pairings and marks it from the fourth.
             myThreeDaysBevelButton = 4;
             myMaxLegsDayPopUpMenu = QStringLiteral("4");
         }},
        {"shortest duty day, overnight city required",
         [&] {
             using namespace prefsModule;
             myDutyPeriodEditField = QStringLiteral("300");
             myShortestRadioButton = true;
             myOverNightBevelButton = true;
             // Overnights in the first tenth of the stations.
             velk::CaseInsensitiveDict<bool> yes;
             for (std::size_t i = 0; i < Stations::kCount / 10; ++i)
                 yes.setValue(QString::fromLatin1(Stations::table().at(i).code), true);
             myOvernightCityYes = yes;
         }},
        {"PM lines only, flight time least, TAFB",
         [] {
             using namespace prefsModule;
             myPMsOnlyRadioButton = true;
             myFlightTimeEditField = QStringLiteral("7000");
             myLeastRadioButton = true;
             myConstraintTAFBEF = QStringLiteral("250");
         }},
    };
    const LineList lines = velktest::generatedLines(300);
    ASSERT_EQ(lines.size(), 300);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<bool> run = marksOfARun(lines, c.set);

        // Starts with no line marked and collects the union of the single passes. They run under
        // the settings that marksOfARun has just left in place, so nothing may reset them in
        // between.
        QList<bool> anyAlone(lines.size(), false);
        for (const Pass pass : passes) {
            // Without clearing, each pass would show the marks of the passes before it, and the
            // result would no longer be what the pass does alone.
            clearMarks(lines);
            pass(lines);
            const QList<bool> alone = marks(lines);
            for (qsizetype i = 0; i < lines.size(); ++i)
                anyAlone[i] = anyAlone[i] || alone[i];
        }
        EXPECT_EQ(run, anyAlone);
        // A case in which no line or every line is marked would hardly tell the passes apart, so
        // both kinds must occur.
        EXPECT_GT(run.count(true), 0);
        EXPECT_GT(run.count(false), 0);
    }
}

// The duty and overnight passes read a line's pairings day by day; each line
// is marked as a walk over all its pairings' days says (the old method).
TEST_F(ConstraintPasses, DutyAndOvernightPassesReadEveryPairingOfALine)
{
    const LineList lines = velktest::generatedLines(300);
    // Days count from 1 to the pairing's length, and a null pairing ends its loop at once. The
    // test stands to the left of ||, so it is called for each day even after a match. A line
    // without pairings gives false.
    const auto anyDay = [](const Lines &l, const std::function<bool(const Trips &, int)> &test) {
        bool found = false;
        for (const auto &trip : l.myTripsReference) {
            for (qint32 n = 1; trip && n <= trip->myTripLength; ++n)
                found = test(*trip, n) || found;
        }
        return found;
    };
    const auto overnightsIn = [](const Lines &l, const QStringList &cities) {
        bool found = false;
        for (const auto &trip : l.myTripsReference) {
            // A null pairing counts as one with no overnights. Case is ignored here to match the
            // case-insensitive dictionaries in which the settings hold the cities.
            for (const QString &city : trip ? trip->myOvernightCitys : QStringList())
                found = cities.contains(city, Qt::CaseInsensitive) || found;
        }
        return found;
    };
    // The two cities that the fewest of the lines' pairings stay in overnight.
    QMap<QString, int> stays;
    for (const auto &l : lines) {
        for (const auto &trip : l->myTripsReference) {
            for (const QString &city : trip ? trip->myOvernightCitys : QStringList())
                ++stays[city];
        }
    }
    // The count comes first in the pair, so sorting puts the least visited cities in front and
    // settles equal counts by city name. The choice is thus the same each time for the same lines.
    QList<std::pair<int, QString>> byStays;
    for (auto it = stays.cbegin(); it != stays.cend(); ++it)
        byStays.append({it.value(), it.key()});
    std::sort(byStays.begin(), byStays.end());
    QStringList someCities;
    for (qsizetype i = 0; i < byStays.size() && someCities.size() < 2; ++i)
        someCities.append(byStays[i].second);
    ASSERT_EQ(someCities.size(), 2);
    struct Case
    {
        const char *name;
        std::function<void()> set;
        // The expected verdict for one line, worked out from its pairings without calling a pass.
        std::function<bool(const Lines &)> marked;
    };
    const Case cases[] = {
        {"a duty day longer than 10:00",
         [] {
             // The limit's digits are compared directly with the number read from the day's duty
             // time, without the conversion to minutes that a flight time limit gets.
             prefsModule::myDutyPeriodEditField = QStringLiteral("1000");
             prefsModule::myLongestRadioButton = true;
         },
         [&](const Lines &l) {
             return anyDay(
                 l, [](const Trips &t, int n) { return velk::val(t.dutyTimeForDay(n)) > 1000; });
         }},
        {"a duty day shorter than 3:00",
         [] {
             prefsModule::myDutyPeriodEditField = QStringLiteral("300");
             prefsModule::myShortestRadioButton = true;
         },
         [&](const Lines &l) {
             return anyDay(
                 l, [](const Trips &t, int n) { return velk::val(t.dutyTimeForDay(n)) < 300; });
         }},
        {"an overnight in a refused city",
         [&] {
             prefsModule::myOverNightBevelButton = true;
             velk::CaseInsensitiveDict<bool> no;
             // The keys go in as lower case on purpose: the lookup has to find them whatever the
             // case of the pairings' own city codes.
             for (const QString &city : someCities)
                 no.setValue(city.toLower(), true);
             prefsModule::myOvernightCityNo = no;
         },
         [&](const Lines &l) { return overnightsIn(l, someCities); }},
        {"no overnight in a required city",
         [&] {
             prefsModule::myOverNightBevelButton = true;
             velk::CaseInsensitiveDict<bool> yes;
             for (const QString &city : someCities)
                 yes.setValue(city, true);
             // One stay in either city is enough. A line with no overnights at all has none in a
             // required city, so it is expected to be marked.
             prefsModule::myOvernightCityYes = yes;
         },
         [&](const Lines &l) { return !overnightsIn(l, someCities); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole run is used, not the single pass. The other settings are at their initial
        // values, so the marks should come from the one condition this case sets.
        const QList<bool> run = marksOfARun(lines, c.set);
        QList<bool> expected;
        for (const auto &l : lines)
            expected.append(c.marked(*l));
        EXPECT_EQ(run, expected);
        EXPECT_GT(expected.count(true), 0);
        EXPECT_GT(expected.count(false), 0);
    }
}
