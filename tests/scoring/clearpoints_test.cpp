/*
 * Checks that clearing the points empties the points settings, sets the lines' points to zero and
 * removes the matching groups from the preferences document, while other entries stay. The fixture
 * loads a filled preferences file into the global settings, so there is something to clear, and
 * resets those globals afterwards. Two tests call the clearing directly; the third goes through
 * the menu command, which asks for confirmation and then runs a refill callback. Settings and
 * shown messages are shared state, so the fixture resets the first and drains the second before a
 * test begins.
 */
#include <gtest/gtest.h>

#include "model/lines.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "scoring/clearpoints.h"
#include "settings/prefsmodule.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

namespace {

using namespace prefsModule;

// Top-level groups that clearing must remove from the document. \"constraint Points\" is left out
// because that entry has to survive.
const char *const kPointsGroups[] = {
    "points Aircraft Changes", "points AMPM",         "points Commutable",
    "points Days of Month",    "points Days of Week", "points Days Off",
    "points Duty Period",      "points Flight Time",  "points Overlap",
    "points Overnight Cities", "points Pay",          "points Trip Length",
};

// Returns pointers to the globals, not copies, so one list serves the check before clearing and
// the check after it. The constraint points text is absent because clearing must leave it alone.
QList<QString *> pointsTexts()
{
    return {&myPointsAircraftChanges,
            &myPointsAM,
            &myPointsPM,
            &myPointsMTReportEF,
            &myPointsFriReportEF,
            &myPointsSatReportEF,
            &myPointsSunReportEF,
            &myPointsMTRtbEF,
            &myPointsFriRtbEF,
            &myPointsSatRtbEF,
            &myPointsSunRtbEF,
            &myPointsComHome,
            &myPointsComBase,
            &myPointsComBoth,
            &myPointsSun,
            &myPointsMon,
            &myPointsTue,
            &myPointsWed,
            &myPointsThu,
            &myPointsFri,
            &myPointsSat,
            &myPointsDaysOff,
            &myPointsDutyMaxEF,
            &myPointsDutyPointsEF,
            &myPointsFlightTimeMaxEF,
            &myPointsFlightTimePointsEF,
            &myPointsOverlapEF,
            &myPointsNoOverlapEF,
            &myPointsTurnsEF,
            &myPointsTwoDaysEF,
            &myPointsThreeDaysEF,
            &myPointsFourDaysEF};
}

// Points start at 10 and rise by one per line, so none is zero before clearing.
QList<std::shared_ptr<Lines>> linesWithPoints(int count)
{
    QList<std::shared_ptr<Lines>> lines;
    for (int i = 0; i < count; ++i) {
        lines.append(std::make_shared<Lines>(QString(80, u' ')));
        lines.last()->myPoints = 10.0f + i;
    }
    return lines;
}

class ClearPoints : public ::testing::Test
{
protected:
    // The globals go back to their initial values before loading, so what one test changed cannot
    // leak into the next.
    ClearPoints() : prefs(velktest::fixturePath(QStringLiteral("settings-full/Velk.plist")))
    {
        resetToInitialValues();
        loadPrefsFromPlist(prefs.root());
        velk::Messages::takeShown();
    }
    ~ClearPoints() override { resetToInitialValues(); }

    velk::plist prefs;
};

TEST_F(ClearPoints, TakesEveryPointsSettingLineAndEntryBackToNothing)
{
    // Every text must be filled at the start, or finding it empty after the clearing would prove
    // nothing.
    for (QString *text : pointsTexts())
        ASSERT_FALSE(text->isEmpty());
    ASSERT_TRUE(myPointsDaysOfMonthPoints && !myPointsDaysOfMonthPoints->isEmpty());
    ASSERT_TRUE(myPointsOvernightCitiesD && !myPointsOvernightCitiesD->isEmpty());
    myPointsOvernightCities = {QStringLiteral("DFW")};
    // A calendar entry placed here must still be present afterwards: clearing empties the points
    // per day but keeps the dates of the grid.
    myPointsDaysOfMonthDays = CellDict<velk::Date>{{3, velk::Date(2010, 3, 1)}};
    const QString constraintPoints = myConstraintPointsEF;
    const QStringList rootKeys = prefs.root().types().keys();
    const auto lines = linesWithPoints(3);

    scoring::clearPoints(lines, prefs.root());

    for (QString *text : pointsTexts())
        EXPECT_TRUE(text->isEmpty());
    // The dictionaries stay present but empty. The next test covers the other state, where an
    // absent dictionary must not be created.
    EXPECT_TRUE(myPointsDaysOfMonthPoints && myPointsDaysOfMonthPoints->isEmpty());
    EXPECT_TRUE(myPointsOvernightCitiesD && myPointsOvernightCitiesD->isEmpty());
    EXPECT_TRUE(myPointsOvernightCities.isEmpty());
    EXPECT_FALSE(myPointsPayBevelButton);
    EXPECT_EQ(myPointsPayBevelButtonCaption, QStringLiteral("Off"));
    EXPECT_EQ(myConstraintPointsEF, constraintPoints);
    ASSERT_TRUE(myPointsDaysOfMonthDays);
    EXPECT_EQ(myPointsDaysOfMonthDays->size(), 1);
    for (const auto &line : lines)
        EXPECT_EQ(line->myPoints, 0.0f);

    // The expected keys are the original ones minus the points groups. Comparing the whole list
    // catches a foreign entry that was lost as well as a group that was left behind.
    QStringList kept = rootKeys;
    for (const char *group : kPointsGroups) {
        EXPECT_FALSE(prefs.root().Exists(QString::fromLatin1(group))) << group;
        kept.removeAll(QString::fromLatin1(group));
    }
    EXPECT_EQ(prefs.root().types().keys(), kept) << "every other entry stays";
    EXPECT_TRUE(prefs.root().Exists(QStringLiteral("constraint Points")));

    // A second clearing finds nothing more to remove.
    scoring::clearPoints(lines, prefs.root());
    EXPECT_EQ(prefs.root().types().keys(), kept);
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

TEST_F(ClearPoints, LeavesAbsentDictionariesAbsentAndMatchesGroupsInAnyCase)
{
    myPointsDaysOfMonthPoints.reset();
    myPointsOvernightCitiesD.reset();
    velk::plist doc(QString{});
    // The key differs from \"points Pay\" only in case and must still be removed. The entry after
    // it has \"Pay\" as its value, which must not count as a match.
    doc.root().child(QStringLiteral("POINTS PAY")).SetBoolean(QStringLiteral("x"), true);
    doc.root().SetString(QStringLiteral("sortSort"), QStringLiteral("Pay"));
    // An empty list of lines is valid input; the settings and the document are still processed.
    scoring::clearPoints({}, doc.root());
    EXPECT_FALSE(myPointsDaysOfMonthPoints.has_value());
    EXPECT_FALSE(myPointsOvernightCitiesD.has_value());
    EXPECT_EQ(doc.root().types().keys(), QStringList{QStringLiteral("sortSort")});
}

TEST_F(ClearPoints, TheSortMenuAsksFirst)
{
    const auto lines = linesWithPoints(2);
    int refills = 0;
    const auto refill = [&refills] { ++refills; };
    // The answer is an index into the buttons checked below: 1 is Cancel and 0 is Clear.
    // Cancelling must return false, skip the refill and leave lines, settings and document
    // unchanged.
    velk::Messages::setNextAnswer(1);
    EXPECT_FALSE(scoring::sortClearPoints(lines, prefs.root(), refill));
    EXPECT_EQ(refills, 0);
    const QList<velk::Message> asked = velk::Messages::takeShown();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Are you sure you want to clear your Points?"));
    EXPECT_EQ(asked[0].detail, QStringLiteral("This will reset the points to zero and resort. The "
                                              "Sort Prefs and Constraints will not be affected. "));
    EXPECT_EQ(asked[0].buttons, (QStringList{QStringLiteral("Clear"), QStringLiteral("Cancel")}));
    EXPECT_EQ(lines[0]->myPoints, 10.0f);
    EXPECT_FALSE(myPointsAM.isEmpty());
    EXPECT_TRUE(prefs.root().Exists(QStringLiteral("points AMPM")));

    velk::Messages::setNextAnswer(0);
    EXPECT_TRUE(scoring::sortClearPoints(lines, prefs.root(), refill));
    // The counter is still 0 after the cancelled call, so 1 means that the confirmed call ran the
    // refill exactly once.
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(lines[0]->myPoints, 0.0f);
    EXPECT_TRUE(myPointsAM.isEmpty());
    EXPECT_FALSE(prefs.root().Exists(QStringLiteral("points AMPM")));
    // Drains the second question so that it does not remain in the shared message storage.
    velk::Messages::takeShown();
}

} // namespace
