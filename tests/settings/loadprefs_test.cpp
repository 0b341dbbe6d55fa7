/*
 * Checks how the settings file is read into the globals of prefsModule and VelkGlobals and how it
 * is written back. Tables pair each key with its global, so one loop can check the defaults, the
 * stored values and the types in a saved file. Tests build a plist on a path, let
 * loadPrefsFromPlist fill the globals and correct the tree in memory, and then look at the
 * globals, the tree or the file that a save leaves. The globals and the list of shown messages
 * outlive a test, so the fixture resets them around each one.
 */
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace {

using velk::plist;
using velk::plistDict;

struct TextRow
{
    const char *dict; // nullptr: a key of the root
    const char *key;
    // Points at the live global, so the row shows whatever the latest load or reset left there.
    QString *global;
};
struct FlagRow
{
    const char *dict;
    const char *key;
    bool *global;
    // The full fixture stores the opposite, so a global that was not read cannot pass for one that
    // was.
    bool missing;
};
struct NumberRow
{
    const char *dict;
    const char *key;
    qint32 *global;
    // Expected after loading the full fixture; a first start gives 0 instead.
    qint32 stored;
};
struct ListRow
{
    const char *dict;
    const char *key;
    // The target may belong to prefsModule or to VelkGlobals.
    QStringList *global;
};

// Texts: the fixture stores "<dictionary>/<key>" ("root/<key>" at the root).
const TextRow kTexts[] = {
    {nullptr, "lastBidFileOpened", &prefsModule::myLastBidFileOpened},
    {nullptr, "bidReceipt", &prefsModule::myBidReceipt},
    {nullptr, "bidYear", &prefsModule::myBidYear},
    {"newBidWindow", "newBidDomicile", &prefsModule::myNewBidDomicile},
    {"OpenExistingBid Window", "bidDomicile", &prefsModule::myBidDomicile},
    {"general", "FirstNameField", &prefsModule::myFirstName},
    {"general", "LastNameField", &prefsModule::myLastName},
    {"general", "EmployeeNumberField", &prefsModule::myEmployeeNumber},
    {"vacation", "vacation1a", &prefsModule::myVacation1a},
    {"vacation", "vacation1b", &prefsModule::myVacation1b},
    {"vacation", "vacation2a", &prefsModule::myVacation2a},
    {"vacation", "vacation2b", &prefsModule::myVacation2b},
    {"vacation", "vacation3a", &prefsModule::myVacation3a},
    {"vacation", "vacation3b", &prefsModule::myVacation3b},
    {"vacation", "vacation4a", &prefsModule::myVacation4a},
    {"vacation", "vacation4b", &prefsModule::myVacation4b},
    {"vacation", "vacation5a", &prefsModule::myVacation5a},
    {"vacation", "vacation5b", &prefsModule::myVacation5b},
    {"avoidance", "avoidance1", &prefsModule::myAvoidance1},
    {"avoidance", "avoidance2", &prefsModule::myAvoidance2},
    {"avoidance", "avoidance3", &prefsModule::myAvoidance3},
    {"constraint Aircraft Changes", "acChangesPopupMenu", &prefsModule::myacChangesPopupMenu},
    {"constraint Commutable", "anyBevelbuttonCaption", &prefsModule::myanyBevelbuttonCaption},
    {"constraint Commutable", "mtReportEditField", &prefsModule::mymtReportEditField},
    {"constraint Commutable", "mtRTBEditField", &prefsModule::mymtRTBEditField},
    {"constraint Commutable", "friReportEditField", &prefsModule::myfriReportEditField},
    {"constraint Commutable", "friRTBEditField", &prefsModule::myfriRTBEditField},
    {"constraint Commutable", "satReportEditField", &prefsModule::mysatReportEditField},
    {"constraint Commutable", "satRTBEditField", &prefsModule::mysatRTBEditField},
    {"constraint Commutable", "sunReportEditField", &prefsModule::mysunReportEditField},
    {"constraint Commutable", "sunRTBEditField", &prefsModule::mysunRTBEditField},
    {"constraint Days Off", "daysOffPopupMenu", &prefsModule::myDaysOffPopupMenu},
    {"constraint Duty Period", "dutyPeriodEditField", &prefsModule::myDutyPeriodEditField},
    {"constraint Flight Time", "flightTimeEditField", &prefsModule::myFlightTimeEditField},
    {"constraint Max Legs Per Day", "maxLegsDayPopupMenu", &prefsModule::myMaxLegsDayPopUpMenu},
    {"constraint Overlap", "previousMonthPopupMenu", &prefsModule::myPreviousMonthPopupMenu},
    {"constraint Overlap", "overlapLineEditField", &prefsModule::myOverlapLineEditfield},
    {"constraint Overlap", "releaseTimeEditField", &prefsModule::myReleaseTimeEditfield},
    {"constraint Overlap", "releaseDateEditField", &prefsModule::myReleaseDateEditfield},
    {"constraint Overlap", "block1EditField", &prefsModule::myBlk1EditField},
    {"constraint Overlap", "block2EditField", &prefsModule::myBlk2EditField},
    {"constraint Overlap", "block3EditField", &prefsModule::myBlk3EditField},
    {"constraint Overlap", "block4EditField", &prefsModule::myBlk4EditField},
    {"constraint Overlap", "block5EditField", &prefsModule::myBlk5EditField},
    {"constraint Overlap", "block6EditField", &prefsModule::myBlk6EditField},
    {"constraint Overlap", "block7EditField", &prefsModule::myBlk7EditField},
    {"constraint Overlap", "block8EditField", &prefsModule::myBlk8EditField},
    {"constraint Overlap", "block9EditField", &prefsModule::myBlk9EditField},
    {"constraint Overlap", "overlapBevelButtonCaption", &prefsModule::myOverlapBevelButtonCaption},
    {"constraint Overnight Cities", "overnightBevelButtonCaption",
     &prefsModule::myOverNightBevelButtonCaption},
    {"constraint Pay", "payEditField", &prefsModule::myPayEditField},
    {"constraint Pay", "payBevelButtonCaption", &prefsModule::myPayBevelButtonCaption},
    {"constraint Points", "constraintPointsEF", &prefsModule::myConstraintPointsEF},
    {"constraint TAFB", "constraintTAFBEF", &prefsModule::myConstraintTAFBEF},
    {"points Aircraft Changes", "pointsACEditfield", &prefsModule::myPointsAircraftChanges},
    {"points AMPM", "pointsAMEditfield", &prefsModule::myPointsAM},
    {"points AMPM", "pointsPMEditfield", &prefsModule::myPointsPM},
    {"points Commutable", "pointsMTReportEF", &prefsModule::myPointsMTReportEF},
    {"points Commutable", "pointsFriReportEF", &prefsModule::myPointsFriReportEF},
    {"points Commutable", "pointsSatReportEF", &prefsModule::myPointsSatReportEF},
    {"points Commutable", "pointsSunReportEF", &prefsModule::myPointsSunReportEF},
    {"points Commutable", "pointsMTRtbEF", &prefsModule::myPointsMTRtbEF},
    {"points Commutable", "pointsFriRtbEF", &prefsModule::myPointsFriRtbEF},
    {"points Commutable", "pointsSatRtbEF", &prefsModule::myPointsSatRtbEF},
    {"points Commutable", "pointsSunRtbEF", &prefsModule::myPointsSunRtbEF},
    {"points Commutable", "pointsComHomeEditfield", &prefsModule::myPointsComHome},
    {"points Commutable", "pointsComBaseEditfield", &prefsModule::myPointsComBase},
    {"points Commutable", "pointsComBothEditfield", &prefsModule::myPointsComBoth},
    {"points Days of Week", "pointsSunEditfield", &prefsModule::myPointsSun},
    {"points Days of Week", "pointsMonEditfield", &prefsModule::myPointsMon},
    {"points Days of Week", "pointsTueEditfield", &prefsModule::myPointsTue},
    {"points Days of Week", "pointsWedEditfield", &prefsModule::myPointsWed},
    {"points Days of Week", "pointsThuEditfield", &prefsModule::myPointsThu},
    {"points Days of Week", "pointsFriEditfield", &prefsModule::myPointsFri},
    {"points Days of Week", "pointsSatEditfield", &prefsModule::myPointsSat},
    {"points Days Off", "pointsDaysOffEditfield", &prefsModule::myPointsDaysOff},
    {"points Duty Period", "pointsDutyMaxEF", &prefsModule::myPointsDutyMaxEF},
    {"points Duty Period", "pointsDutyPointsEF", &prefsModule::myPointsDutyPointsEF},
    {"points Flight Time", "pointsFlightTimeMaxEF", &prefsModule::myPointsFlightTimeMaxEF},
    {"points Flight Time", "pointsFlightTimePointsEF", &prefsModule::myPointsFlightTimePointsEF},
    {"points Overlap", "pointsOverlapEF", &prefsModule::myPointsOverlapEF},
    {"points Overlap", "pointsNoOverlapEF", &prefsModule::myPointsNoOverlapEF},
    {"points Pay", "pointsPayBevelButtonCaption", &prefsModule::myPointsPayBevelButtonCaption},
    {"points Trip Length", "pointsTurnsEF", &prefsModule::myPointsTurnsEF},
    {"points Trip Length", "pointsTwoDaysEF", &prefsModule::myPointsTwoDaysEF},
    {"points Trip Length", "pointsThreeDaysEF", &prefsModule::myPointsThreeDaysEF},
    {"points Trip Length", "pointsFourDaysEF", &prefsModule::myPointsFourDaysEF},
};

// Booleans, with the value a missing key gives; the fixture stores the other.
const FlagRow kFlags[] = {
    {"exportPairingToiCal", "airportCodeRadioButton", &prefsModule::myPairingAirportCodeRadioButton,
     true},
    {"exportPairingToiCal", "cityNameRadioButton", &prefsModule::myPairingCityNameRadioButton,
     false},
    {"exportLineToiCal", "airportCodeRadioButton", &prefsModule::myLineAirportCodeRadioButton,
     true},
    {"exportLineToiCal", "cityNameRadioButton", &prefsModule::myLineCityNameRadioButton, false},
    {"newBidWindow", "Captain", &prefsModule::myNewBidCaptain, true},
    {"newBidWindow", "FirstOfficer", &prefsModule::myNewBidFirstOfficer, false},
    {"newBidWindow", "Monthly", &prefsModule::myNewBidMonthly, true},
    {"newBidWindow", "secondRound", &prefsModule::myNewBidSecondRound, false},
    {"OpenExistingBid Window", "January", &prefsModule::myBidJanuary, false},
    {"OpenExistingBid Window", "February", &prefsModule::myBidFebruary, false},
    {"OpenExistingBid Window", "March", &prefsModule::myBidMarch, false},
    {"OpenExistingBid Window", "April", &prefsModule::myBidApril, false},
    {"OpenExistingBid Window", "May", &prefsModule::myBidMay, false},
    {"OpenExistingBid Window", "June", &prefsModule::myBidJune, false},
    {"OpenExistingBid Window", "July", &prefsModule::myBidJuly, false},
    {"OpenExistingBid Window", "August", &prefsModule::myBidAugust, false},
    {"OpenExistingBid Window", "September", &prefsModule::myBidSeptember, false},
    {"OpenExistingBid Window", "October", &prefsModule::myBidOctober, false},
    {"OpenExistingBid Window", "November", &prefsModule::myBidNovember, false},
    {"OpenExistingBid Window", "December", &prefsModule::myBidDecember, false},
    {"OpenExistingBid Window", "Captain", &prefsModule::myBidCaptain, true},
    {"OpenExistingBid Window", "FirstOfficer", &prefsModule::myBidFirstOfficer, false},
    {"OpenExistingBid Window", "Monthly", &prefsModule::myBidMonthly, true},
    {"OpenExistingBid Window", "secondRound", &prefsModule::myBidSecondRound, false},
    {"general", "showHotelCheckBox", &prefsModule::myShowHotelCheckBox, false},
    {"general", "showHotelCalendarCheckBox", &prefsModule::myShowHotelCalendarCheckBox, false},
    {"general", "autoCheckHotelData", &prefsModule::myAutoCheckHotelData, false},
    {"general", "autoCheckForUpdates", &prefsModule::myAutoCheckForUpdates, false},
    {"sortParameters", "ReserveLineCheckBox", &prefsModule::myReserveCheckBox, false},
    {"sortParameters", "BlankLineCheckBox", &prefsModule::myBlankLineCheckbox, false},
    {"sortParameters", "BlankLockedLineCheckbox", &prefsModule::myBlankLockedLineCheckbox, false},
    {"constraint AM/PM", "AMPMNoConstraint", &prefsModule::myAMPMNoConstraint, true},
    {"constraint AM/PM", "AMsOnly", &prefsModule::myAMsOnlyRadiobutton, false},
    {"constraint AM/PM", "PMsOnly", &prefsModule::myPMsOnlyRadioButton, false},
    {"constraint Commutable", "commuteBothWays", &prefsModule::myCommuteBothWays, false},
    {"constraint Commutable", "commuteToBase", &prefsModule::myCommuteToBase, false},
    {"constraint Commutable", "commuteHome", &prefsModule::myCommuteHome, false},
    {"constraint Commutable", "anyBevelButton", &prefsModule::myAnyBevelButton, false},
    {"constraint Days of Week", "sunBevelButton", &prefsModule::mySunBevelButton, false},
    {"constraint Days of Week", "monBevelButton", &prefsModule::myMonBevelButton, false},
    {"constraint Days of Week", "tueBevelButton", &prefsModule::myTueBevelButton, false},
    {"constraint Days of Week", "wedBevelButton", &prefsModule::myWedBevelButton, false},
    {"constraint Days of Week", "thuBevelButton", &prefsModule::myThuBevelButton, false},
    {"constraint Days of Week", "friBevelButton", &prefsModule::myFriBevelButton, false},
    {"constraint Days of Week", "satBevelButton", &prefsModule::mySatBevelButton, false},
    {"constraint Duty Period", "longestRadioButton", &prefsModule::myLongestRadioButton, false},
    {"constraint Duty Period", "shortestRadioButton", &prefsModule::myShortestRadioButton, false},
    {"constraint Flight Time", "mostRadioButton", &prefsModule::myMostRadioButton, false},
    {"constraint Flight Time", "leastRadioButton", &prefsModule::myLeastRadioButton, false},
    {"constraint Overlap", "overlapBevelButtonValue", &prefsModule::myOverlapBevelButton, false},
    {"constraint Overnight Cities", "overnightBevelButton", &prefsModule::myOverNightBevelButton,
     false},
    {"constraint Pay", "payBevelButton", &prefsModule::myPayBevelButton, false},
    {"points Pay", "pointsPayBevelButtonValue", &prefsModule::myPointsPayBevelButton, false},
};

// Integers, with the value the fixture stores; a missing key gives 0.
const NumberRow kNumbers[] = {
    {"exportPairingToiCal", "lastCalendarSelected", &prefsModule::myPairingLastCalendarSelected, 4},
    {"exportLineToiCal", "lastCalendarSelected", &prefsModule::myLineLastCalendarSelected, 5},
    {"Last Prefs TabPanel used", "prefsTabPanel", &prefsModule::myPrefsTabPanel, 3},
    {nullptr, "columnsAvailableListCount", &prefsModule::myColumnsAvailableListCount, 3},
    {nullptr, "columnsDesiredListCount", &prefsModule::myColumnsDesiredListCount, 3},
    {"sortPrefsLastSelected", "sortPrefsTabPanel", &prefsModule::mySortPrefsTabPanel, 2},
    {"sortPrefsLastSelected", "sortPrefsPagePanel", &prefsModule::mySortPrefsPagepanel, 10},
    {"sortPrefsLastSelected", "SortPrefsConstraintChoicesRow",
     &prefsModule::mySortPrefsConstrainChoicesRow, 11},
    {"sortPrefsLastSelected", "SortPrefsPointsChoicesRow",
     &prefsModule::mySortPrefsPointsChoicesRow, 9},
    {"constraint Start Day", "startDayPopupMenu", &prefsModule::myStartDayPopupMenu, 13},
    {"constraint Trip Length", "turnsBevelButton", &prefsModule::myTurnsBevelButton, 14},
    {"constraint Trip Length", "twoDaysBevelButton", &prefsModule::myTwoDaysBevelButton, 15},
    {"constraint Trip Length", "threeDaysBevelButton", &prefsModule::myThreeDaysBevelButton, 16},
    {"constraint Trip Length", "fourDaysBevelButton", &prefsModule::myFourDaysBevelButton, -1},
};

// String lists; a missing key gives an empty list.
const ListRow kLists[] = {
    {nullptr, "columnsAvailable", &prefsModule::myColumnsAvailable},
    {nullptr, "columnsDesired", &prefsModule::myColumnsDesired},
    {"sortParameters", "sortList", &VelkGlobals::sortListItems},
    {"sortParameters", "sortSort", &VelkGlobals::sortSortItems},
};

// The root entries a first start leaves, in the order they are read.
const char *const kRootEntries[] = {
    "lastBidFileOpened",
    "bidReceipt",
    "bidYear",
    "disclaimer",
    "exportPairingToiCal",
    "exportLineToiCal",
    "newBidWindow",
    "OpenExistingBid Window",
    "Last Prefs TabPanel used",
    "general",
    "columnsAvailable",
    "columnsDesired",
    "columnsAvailableListCount",
    "columnsDesiredListCount",
    "vacation",
    "avoidance",
    "sortPrefsLastSelected",
    "sortParameters",
    "constraint Aircraft Changes",
    "constraint AM/PM",
    "constraint Commutable",
    "constraint Days of Week",
    "constraint Days Off",
    "constraint Duty Period",
    "constraint Flight Time",
    "constraint Max Legs Per Day",
    "constraint Overlap",
    "constraint Overnight Cities",
    "constraint Pay",
    "constraint Points",
    "constraint Start Day",
    "constraint TAFB",
    "constraint Trip Length",
    "points Aircraft Changes",
    "points AMPM",
    "points Commutable",
    "points Days of Week",
    "points Days Off",
    "points Duty Period",
    "points Flight Time",
    "points Overlap",
    "points Pay",
    "points Trip Length",
};

// Names a row in failure messages and is also the expected value of the texts: the full fixture
// stores under general/FirstNameField exactly that path. A key wired to the wrong global therefore
// shows up as another row's path.
QString where(const char *dict, const char *key)
{
    return QString::fromLatin1(dict ? dict : "root") + QLatin1Char('/') + QLatin1String(key);
}

// Returns a reference into the tree, so a change made through it is a change of root. A null dict
// stands for the root itself.
plistDict &nodeOf(plistDict &root, const char *dict)
{
    return dict ? root.child(QString::fromLatin1(dict)) : root;
}

// The form in which myDatesSelected holds a day: the seconds velk::Date counts for the date given
// without a time.
qint64 seconds(int year, int month, int day)
{
    return velk::Date(year, month, day).totalSeconds();
}

// Gives each test its own temporary folder and globals at their initial values. Tests that need a
// loaded file do the loading themselves or derive from this class.
class SettingsLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which could not
        // work without the folder.
        ASSERT_TRUE(m_dir.isValid());
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
        // takeShown hands over the recorded messages and empties the record. Calling it here drops
        // what earlier tests left, so a later count covers this test alone.
        velk::Messages::takeShown();
    }
    void TearDown() override
    {
        // Repeated after the test, since tests of other suites in the same process share these
        // globals.
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
    }

    // Builds the path and creates neither the file nor its folder. Several tests depend on the
    // path not existing yet.
    QString temp(const QString &relative) const
    {
        return m_dir.path() + QLatin1Char('/') + relative;
    }

private:
    // Deleted with its contents when the fixture object goes, and GoogleTest makes a new fixture
    // object for each test.
    QTemporaryDir m_dir;
};

TEST_F(SettingsLoader, AFirstStartGivesEveryGlobalItsDefault)
{
    // No file exists at this path, so the tree starts empty and each value below comes from the
    // loader's defaults.
    plist prefs(temp(QStringLiteral("config/Velk.plist")));
    prefsModule::loadPrefsFromPlist(prefs.root());

    // A missing text gives an empty one. Qt's comparison treats null and empty strings as equal,
    // so this does not tell the two apart.
    for (const TextRow &row : kTexts)
        EXPECT_EQ(*row.global, QString()) << where(row.dict, row.key).toStdString();
    for (const FlagRow &row : kFlags)
        EXPECT_EQ(*row.global, row.missing) << where(row.dict, row.key).toStdString();
    for (const NumberRow &row : kNumbers)
        EXPECT_EQ(*row.global, 0) << where(row.dict, row.key).toStdString();
    for (const ListRow &row : kLists)
        EXPECT_TRUE(row.global->isEmpty()) << where(row.dict, row.key).toStdString();

    EXPECT_FALSE(prefsModule::myDisclaimer);
    // The list is not empty by default: position 0 holds 0.0 and real dates follow from position
    // 1.
    EXPECT_EQ(prefsModule::myDatesSelected, QList<double>{0.0});
    EXPECT_TRUE(prefsModule::myLastUsedOverlapDates.isEmpty());
    // No value means that the file has no such dictionary. An empty dictionary is a different
    // state, which the odd settings file shows for myOvernightCityYes.
    EXPECT_FALSE(prefsModule::myOvernightCityYes.has_value());
    EXPECT_FALSE(prefsModule::myOvernightCityNo.has_value());
    EXPECT_FALSE(prefsModule::myPointsDaysOfMonthPoints.has_value());
    EXPECT_FALSE(prefsModule::myPointsOvernightCitiesD.has_value());
    // The update account has built-in values that stand when the file names none. They are used in
    // memory and must not be saved.
    EXPECT_EQ(prefsModule::myUpdateServerPassword, QStringLiteral("quiver"));
    // Run-time values are not in the file and keep their initial values.
    EXPECT_FALSE(prefsModule::myFirstOfMonth.has_value());
    EXPECT_FALSE(prefsModule::myPointsDaysOfMonthDays.has_value());
    EXPECT_TRUE(prefsModule::myOverlapDates.isEmpty());
    // A missing file is the normal first start, so the pilot is told nothing.
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

TEST_F(SettingsLoader, AFirstStartWritesEverySectionTheLoaderCreates)
{
    // The settings folder does not exist yet: saving makes it.
    const QString file = temp(QStringLiteral("fresh/Preferences/Velk.plist"));
    {
        // The inner block ends this plist before the file is opened again, so the checks below see
        // what reached the disk and not the tree in memory.
        plist prefs(file);
        prefsModule::loadPrefsFromPlist(prefs.root());
        // Fatal, because the rest of the test reads the saved file.
        ASSERT_TRUE(prefsModule::savePrefs(prefs));
    }
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());

    plist saved(file);
    ASSERT_FALSE(saved.error) << saved.errorMessage.toStdString();
    plistDict &root = saved.root();
    QStringList expected;
    for (const char *entry : kRootEntries)
        expected.append(QString::fromLatin1(entry));
    // Comparing lists also compares their order. A section added to the loader must be entered in
    // kRootEntries at the place where it is read.
    EXPECT_EQ(root.types().keys(), expected);

    // Reports the stored type without converting the value, so a boolean written as text would be
    // noticed.
    const auto typeOf = [&root](const char *dict, const char *key) {
        return nodeOf(root, dict).GetType(QString::fromLatin1(key));
    };
    for (const TextRow &row : kTexts)
        EXPECT_EQ(typeOf(row.dict, row.key), QStringLiteral("string"))
            << where(row.dict, row.key).toStdString();
    for (const FlagRow &row : kFlags) {
        EXPECT_EQ(typeOf(row.dict, row.key), QStringLiteral("boolean"))
            << where(row.dict, row.key).toStdString();
        // The second argument is what GetBoolean gives for an absent key. Passing the opposite of
        // the expected value makes an absent key fail: for Captain, expected true, the fallback is
        // false.
        EXPECT_EQ(nodeOf(root, row.dict).GetBoolean(QString::fromLatin1(row.key), !row.missing),
                  row.missing)
            << where(row.dict, row.key).toStdString();
    }
    for (const NumberRow &row : kNumbers)
        EXPECT_EQ(typeOf(row.dict, row.key), QStringLiteral("integer"))
            << where(row.dict, row.key).toStdString();
    // Lists are counted as child nodes; a first start leaves them empty.
    for (const ListRow &row : kLists)
        EXPECT_EQ(nodeOf(root, row.dict).child(QString::fromLatin1(row.key)).count(), 0)
            << where(row.dict, row.key).toStdString();
    // Again the fallback is the wrong answer, so the false must come from the file.
    EXPECT_EQ(root.GetBoolean(QStringLiteral("disclaimer"), true), false);

    // Entries read only when present are not made up.
    EXPECT_FALSE(root.child(QStringLiteral("constraint Overlap"))
                     .Exists(QStringLiteral("lastUsedOverlapDates")));
    // Its absence is what keeps myOvernightCityYes without a value at the next start.
    EXPECT_FALSE(root.child(QStringLiteral("constraint Overnight Cities"))
                     .Exists(QStringLiteral("overnightCitiesYes")));
    EXPECT_FALSE(root.child(QStringLiteral("constraint Overnight Cities"))
                     .Exists(QStringLiteral("overnightCitiesNo")));
    // The built-in update account never reaches the pilot's file.
    EXPECT_FALSE(velktest::readFile(file).contains("quiver"));
}

TEST_F(SettingsLoader, EveryGlobalTakesItsStoredValue)
{
    // Values from before the load are replaced, never extended.
    prefsModule::myDatesSelected = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
    // A loader that appended would leave Old in front of the stored columns.
    prefsModule::myColumnsDesired = {QStringLiteral("Old")};
    VelkGlobals::sortSortItems = {QStringLiteral("Old")};

    // The fixture file is read and not saved by this test, so corrections stay in memory.
    plist prefs(velktest::fixturePath(QStringLiteral("settings-full/Velk.plist")));
    ASSERT_FALSE(prefs.error) << prefs.errorMessage.toStdString();
    // Both blank-line options are stored; the window never leaves them so,
    // and the list would follow the first: the second is refused.
    EXPECT_EQ(prefsModule::loadPrefsFromPlist(prefs.root()),
              QStringList{QStringLiteral("sortParameters/BlankLockedLineCheckbox")});

    // Each text holds its own path, so the expected value needs no table of its own.
    for (const TextRow &row : kTexts)
        EXPECT_EQ(*row.global, where(row.dict, row.key));
    for (const FlagRow &row : kFlags) {
        // Compares addresses to find the one flag whose stored true is refused. It falls back to
        // its default, while the other blank-line option keeps its stored true.
        const bool refused = row.global == &prefsModule::myBlankLockedLineCheckbox;
        // Accepted flags must have the opposite of their default: Captain, true when missing, is
        // false here.
        EXPECT_EQ(*row.global, refused ? row.missing : !row.missing)
            << where(row.dict, row.key).toStdString();
    }
    // The rows include -1, so a negative number has to survive the reading unchanged.
    for (const NumberRow &row : kNumbers)
        EXPECT_EQ(*row.global, row.stored) << where(row.dict, row.key).toStdString();
    // A list holds its key followed by 1, 2 and 3, as in "sortList 1". The desired columns are the
    // exception and hold real column names.
    for (const ListRow &row : kLists) {
        const QString key = QString::fromLatin1(row.key);
        const QStringList expected =
            key == QLatin1String("columnsDesired")
                ? QStringList{QStringLiteral("Ord"), QStringLiteral("Line"), QStringLiteral("Lock")}
                : QStringList{key + QStringLiteral(" 1"), key + QStringLiteral(" 2"),
                              key + QStringLiteral(" 3")};
        EXPECT_EQ(*row.global, expected) << where(row.dict, row.key).toStdString();
    }

    EXPECT_TRUE(prefsModule::myDisclaimer);
    // Four entries, where six stood before the load: the leading 0.0 and three stored dates. A
    // list merely overwritten from the front would still end in 4.0 and 5.0.
    EXPECT_EQ(prefsModule::myDatesSelected,
              (QList<double>{0.0, double(seconds(2010, 3, 5)), double(seconds(2010, 3, 12)),
                             double(seconds(2010, 3, 31))}));
    // Unlike the selected dates, this list has no leading entry and holds velk::Date values.
    EXPECT_EQ(prefsModule::myLastUsedOverlapDates,
              (QList<velk::Date>{velk::Date(2010, 2, 25), velk::Date(2010, 3, 1)}));

    ASSERT_TRUE(prefsModule::myOvernightCityYes.has_value());
    // Keys keep their stored spelling, although the lookup below finds ATL by atl.
    EXPECT_EQ(prefsModule::myOvernightCityYes->keys(),
              (QStringList{QStringLiteral("ATL"), QStringLiteral("DEN")}));
    EXPECT_TRUE(prefsModule::myOvernightCityYes->value(QStringLiteral("atl")));
    EXPECT_TRUE(prefsModule::myOvernightCityYes->value(QStringLiteral("DEN")));
    ASSERT_TRUE(prefsModule::myOvernightCityNo.has_value());
    EXPECT_EQ(prefsModule::myOvernightCityNo->keys(), QStringList{QStringLiteral("ORD")});
    // The keys are compared first, because a false alone could not show that ORD was read.
    EXPECT_FALSE(prefsModule::myOvernightCityNo->value(QStringLiteral("ORD")));

    ASSERT_TRUE(prefsModule::myPointsDaysOfMonthPoints.has_value());
    // The key is a cell number and the value stays text, sign included. It is turned into a number
    // when points are scored.
    EXPECT_EQ(*prefsModule::myPointsDaysOfMonthPoints,
              (prefsModule::CellDict<QString>{{0, QStringLiteral("5")},
                                              {12, QStringLiteral("-3")},
                                              {35, QStringLiteral("2")}}));
    ASSERT_TRUE(prefsModule::myPointsOvernightCitiesD.has_value());
    EXPECT_EQ(prefsModule::myPointsOvernightCitiesD->keys(),
              (QStringList{QStringLiteral("ATL"), QStringLiteral("DEN")}));
    EXPECT_EQ(prefsModule::myPointsOvernightCitiesD->value(QStringLiteral("ATL")),
              QStringLiteral("10"));
    // A city may be listed without points: it keeps its key and has empty text.
    EXPECT_EQ(prefsModule::myPointsOvernightCitiesD->value(QStringLiteral("DEN")), QString());

    EXPECT_EQ(prefsModule::mySupportMailAddress, QStringLiteral("help@example.org"));
    EXPECT_EQ(prefsModule::mySupportWebSite, QStringLiteral("www.example.org"));
    EXPECT_EQ(prefsModule::myUpdateServerHost, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(prefsModule::myUpdateServerAccount, QStringLiteral("updates"));
    // A value in the file takes precedence over the built-in one.
    EXPECT_EQ(prefsModule::myUpdateServerPassword, QStringLiteral("from the file"));
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

// A hand-edited file: odd letter case, wrong types, unknown keys and
// missing sections load with defaults where needed and keep the rest.
class OddSettings : public SettingsLoader
{
protected:
    // The base class must run first: it resets the globals, and doing so after the load would wipe
    // out what the tests examine.
    void SetUp() override
    {
        SettingsLoader::SetUp();
        // Created here rather than in a constructor so that reading starts after the reset. The
        // member keeps the tree alive for root().
        m_prefs = std::make_unique<plist>(
            velktest::fixturePath(QStringLiteral("settings-oddities/Velk.plist")));
        ASSERT_FALSE(m_prefs->error) << m_prefs->errorMessage.toStdString();
        // Loading also corrects the tree in memory, so the tests check both the globals and
        // root(). Nothing is written back to the fixture file.
        unusable = prefsModule::loadPrefsFromPlist(root());
        EXPECT_TRUE(velk::Messages::takeShown().isEmpty()) << "the caller tells the pilot";
    }
    // The reference is valid as long as m_prefs lives, which is the whole test.
    plistDict &root() { return m_prefs->root(); }

    // Paths of the values the loader could not use, in the order in which it met them.
    QStringList unusable;

private:
    std::unique_ptr<plist> m_prefs;
};

TEST_F(OddSettings, NamesMatchWithoutRegardToCase)
{
    EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("CDDAL1.737"));
    // The default is true, so false proves that the stored entry was found despite its spelling.
    EXPECT_FALSE(prefsModule::myNewBidCaptain);
    EXPECT_EQ(prefsModule::myNewBidDomicile, QStringLiteral("HOU"));
    // The option is false by default and was refused in the full fixture, where both blank-line
    // options were set. Here the stored true is accepted.
    EXPECT_TRUE(prefsModule::myBlankLockedLineCheckbox);
    // Found under their stored spelling; no second entry was made.
    const QStringList keys = root().types().keys();
    // Counts spellings that differ only in letter case. A loader that looked for the exact name
    // would have added its own section and made this 2.
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                            [](const QString &key) {
                                return key.compare(QStringLiteral("newBidWindow"),
                                                   Qt::CaseInsensitive) == 0;
                            }),
              1);
}

TEST_F(OddSettings, MistypedValuesTakeTheirDefaultsAndAreNamed)
{
    // The order is that of the root sections. A mistyped value is named as section/key, while a
    // whole section of the wrong type is named by the section alone.
    EXPECT_EQ(unusable,
              (QStringList{QStringLiteral("exportPairingToiCal/lastCalendarSelected"),
                           QStringLiteral("OpenExistingBid Window/Captain"),
                           QStringLiteral("general"), QStringLiteral("sortParameters/sortSort")}));
    // A boolean stored as text takes its default, which the tree now holds.
    EXPECT_TRUE(prefsModule::myBidCaptain);
    plistDict &openBid = root().child(QStringLiteral("OpenExistingBid Window"));
    // The tree is corrected along with the global, so the next save writes a proper boolean and
    // the value is not reported again.
    EXPECT_EQ(openBid.GetType(QStringLiteral("Captain")), QStringLiteral("boolean"));
    EXPECT_TRUE(prefsModule::myBidMonthly) << "a missing key takes its default";
    // A missing key is filled in too but does not appear in unusable, which names mistyped values.
    EXPECT_EQ(openBid.GetType(QStringLiteral("Monthly")), QStringLiteral("boolean"));

    EXPECT_EQ(prefsModule::myPairingLastCalendarSelected, 0) << "an integer stored as a date";

    // A section stored as a plain value starts again as an empty one, which
    // the window's next save fills.
    EXPECT_EQ(prefsModule::myFirstName, QString());
    // Settings inside the replaced section fall back to their own defaults, as if the section had
    // been missing.
    EXPECT_FALSE(prefsModule::myShowHotelCheckBox);
    EXPECT_EQ(root().GetType(QStringLiteral("general")), QStringLiteral("dict"));
    EXPECT_TRUE(VelkGlobals::sortSortItems.isEmpty());

    // Unknown keys stay in the tree.
    EXPECT_EQ(root().GetString(QStringLiteral("someFutureSetting")), QStringLiteral("kept"));
    // The unknown key survives inside a section the loader does read, not just at the root.
    EXPECT_EQ(root()
                  .child(QStringLiteral("constraint Pay"))
                  .GetInteger(QStringLiteral("someFutureSetting")),
              9);
}

TEST_F(OddSettings, DateListsSkipWhatIsNoDateAndAlwaysEnd)
{
    // An entry that is no date leaves no gap: March 31st moves up to directly follow March 5th.
    EXPECT_EQ(prefsModule::myDatesSelected,
              (QList<double>{0.0, double(seconds(2010, 3, 5)), double(seconds(2010, 3, 31))}));
    // Elements keyed other than by position are not read, and no element
    // (with today's date) is made up for the missing positions.
    EXPECT_TRUE(prefsModule::myLastUsedOverlapDates.isEmpty());
    // The node itself is examined because an empty global would not show whether reading had added
    // entries to the tree.
    plistDict &overlapDates = root()
                                  .child(QStringLiteral("constraint Overlap"))
                                  .child(QStringLiteral("lastUsedOverlapDates"));
    // The two entries with other keys are still there, and reading by position did not create the
    // missing "0".
    EXPECT_EQ(overlapDates.count(), 2);
    EXPECT_FALSE(overlapDates.Exists(QStringLiteral("0")));
}

TEST_F(OddSettings, FreeKeyDictionaries)
{
    // An empty city dictionary is an empty dictionary: no entry for an
    // empty city code, which would make every line fail.
    ASSERT_TRUE(prefsModule::myOvernightCityYes.has_value());
    EXPECT_TRUE(prefsModule::myOvernightCityYes->isEmpty());
    // The tree is checked as well: an entry for an empty code added there would reach the file
    // with the next save.
    EXPECT_EQ(root()
                  .child(QStringLiteral("constraint Overnight Cities"))
                  .child(QStringLiteral("overnightCitiesYes"))
                  .count(),
              0);
    // This dictionary is absent, so there is no value at all, in contrast to the present but empty
    // one above.
    EXPECT_FALSE(prefsModule::myOvernightCityNo.has_value());

    // Cell keys are read by their leading number; of two keys for one cell
    // the later one wins.
    ASSERT_TRUE(prefsModule::myPointsDaysOfMonthPoints.has_value());
    // A key without a leading number counts as cell 0, which is how "letters" gets there. For cell
    // 7 the later text, "second", has replaced the earlier one.
    EXPECT_EQ(*prefsModule::myPointsDaysOfMonthPoints,
              (prefsModule::CellDict<QString>{{7, QStringLiteral("second")},
                                              {0, QStringLiteral("letters")},
                                              {12, QStringLiteral("twelve")}}));

    // A points city group without its dictionary gives the one pass over an
    // empty node: the entry for the empty code, with empty text.
    ASSERT_TRUE(prefsModule::myPointsOvernightCitiesD.has_value());
    // One key that is the empty string, which differs from having no keys; the list must have
    // exactly one element.
    EXPECT_EQ(prefsModule::myPointsOvernightCitiesD->keys(), QStringList{QString()});
    EXPECT_EQ(prefsModule::myPointsOvernightCitiesD->valueAt(0), QString());
}

TEST_F(OddSettings, ALeftoverSecondRunMarkClearsTheDisclaimerOnce)
{
    // The global is false although the stored disclaimer is true, as the check of the tree below
    // shows. The mark overrides it for this load.
    EXPECT_FALSE(prefsModule::myDisclaimer);
    // Removing the mark limits its effect to one start: once the tree is saved, the next load
    // finds no mark and takes the stored true.
    EXPECT_FALSE(root().Exists(QStringLiteral("mySecondRun")));
    EXPECT_TRUE(root().GetBoolean(QStringLiteral("disclaimer"), false));
}

TEST_F(OddSettings, MakerServicesTakeWhatTheFileHolds)
{
    EXPECT_EQ(prefsModule::myUpdateServerHost, QStringLiteral("ftp.example.org"));
    // The file names the host but no password, so values are taken one by one and the built-in one
    // fills the gap.
    EXPECT_EQ(prefsModule::myUpdateServerPassword, QStringLiteral("quiver"));
    // Had the loader stored its built-in values here, the count would have grown and the next save
    // would have written them to the file.
    EXPECT_EQ(root().child(QStringLiteral("makerServices")).count(), 1) << "nothing is added";
}

// The transfer limits keep their defaults unless the file names sound ones.
TEST_F(SettingsLoader, TransferLimitsComeFromMakerServicesWhenSound)
{
    {
        plist prefs(temp(QStringLiteral("limits/Velk.plist")));
        prefsModule::loadPrefsFromPlist(prefs.root());
        // Times are in seconds and sizes in bytes: one minute for a request, ten minutes for a
        // download, 1 MiB for an answer and 256 MiB for an archive.
        EXPECT_EQ(prefsModule::myTransferTimeLimit, 60);
        EXPECT_EQ(prefsModule::myDownloadTimeLimit, 600);
        EXPECT_EQ(prefsModule::myAnswerSizeLimit, qint64(1) << 20);
        EXPECT_EQ(prefsModule::myDownloadSizeLimit, qint64(256) << 20);
        EXPECT_FALSE(prefs.root().Exists(QStringLiteral("makerServices"))) << "nothing is added";
    }
    // The first plist was not saved, so this one on the same path starts empty again. The globals
    // were not reset, so the second load has to set them itself.
    plist prefs(temp(QStringLiteral("limits/Velk.plist")));
    // Asking for a missing child gives a node within the tree, so the values set on it are there
    // when the loader looks.
    velk::plistDict &services = prefs.root().child(QStringLiteral("makerServices"));
    // Stored as a floating-point number, which is accepted as well as an integer.
    services.SetDouble(QStringLiteral("transferTimeLimit"), 20);
    services.SetDouble(QStringLiteral("answerSizeLimit"), 65536);
    prefsModule::loadPrefsFromPlist(prefs.root());
    EXPECT_EQ(prefsModule::myTransferTimeLimit, 20);
    EXPECT_EQ(prefsModule::myAnswerSizeLimit, 65536);
    EXPECT_EQ(prefsModule::answerLimits().time, std::chrono::seconds(20));
    // A request's limit is also how long any transfer may go without data.
    EXPECT_EQ(prefsModule::answerLimits().stall, std::chrono::seconds(20));
    // The file names no download limit, so 600 stands. The stall time below is 20 because it
    // follows the request limit, not the download's own.
    EXPECT_EQ(prefsModule::downloadLimits().time, std::chrono::seconds(600));
    EXPECT_EQ(prefsModule::downloadLimits().stall, std::chrono::seconds(20));
}

// Each limit has a range: requests 1 s to 1 h, downloads 1 s to 24 h,
// answers 1 KiB to 16 MiB, archives 1 MiB to 4 GiB. A value outside it, or
// no number at all, is named as unusable, leaves the file, and the default
// stands (not the end of the range it missed).
TEST_F(SettingsLoader, ATransferLimitOutsideItsRangeIsRefusedAndTheDefaultKept)
{
    // The rows sit on and just beyond the ends of each range: 3600 is taken and 3601 is not. The
    // largest 32-bit and 64-bit integers check that a huge number is refused rather than wrapped
    // or cut to fit, and 0.5 that a fraction below one second is not rounded up.
    const struct
    {
        const char *key;
        const char *stored; // the value's element as written in the file
        // What the global must hold after the load: the stored number, or the default if it was
        // refused. It needs 64 bits, as 4294967296 does not fit in 32.
        qint64 taken;
        // Decides both whether the key is reported and whether it has left the tree.
        bool refused;
    } cases[] = {
        {"transferTimeLimit", "<integer>1</integer>", 1, false},
        {"transferTimeLimit", "<integer>3600</integer>", 3600, false},
        {"transferTimeLimit", "<integer>3601</integer>", 60, true},
        {"transferTimeLimit", "<integer>2147483647</integer>", 60, true},
        {"transferTimeLimit", "<integer>0</integer>", 60, true},
        {"downloadTimeLimit", "<integer>86400</integer>", 86400, false},
        {"downloadTimeLimit", "<integer>86401</integer>", 600, true},
        {"downloadTimeLimit", "<real>0.5</real>", 600, true},
        {"answerSizeLimit", "<integer>1024</integer>", 1024, false},
        {"answerSizeLimit", "<integer>16777216</integer>", 16777216, false},
        {"answerSizeLimit", "<integer>1023</integer>", 1048576, true},
        {"answerSizeLimit", "<real>1e15</real>", 1048576, true},
        {"answerSizeLimit", "<integer>9223372036854775807</integer>", 1048576, true},
        {"answerSizeLimit", "<string>65536</string>", 1048576, true},
        {"downloadSizeLimit", "<integer>1048576</integer>", 1048576, false},
        {"downloadSizeLimit", "<integer>4294967296</integer>", 4294967296, false},
        {"downloadSizeLimit", "<integer>4294967297</integer>", 268435456, true},
        {"downloadSizeLimit", "<integer>9223372036854775807</integer>", 268435456, true},
        {"downloadSizeLimit", "<integer>-5</integer>", 268435456, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored);
        // Without this a refused value could be hidden by what the previous case left: the default
        // has to come from this case.
        prefsModule::resetToInitialValues();
        const QString file = temp(QStringLiteral("range/Velk.plist"));
        // The text is put together by hand so that the element reaches the reader exactly as
        // written in the row, including a string or a number in exponent form.
        velktest::writeFile(file, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<plist version=\"1.0\">\n<dict>\n"
                                             "<key>makerServices</key>\n<dict>\n<key>") +
                                      c.key + "</key>\n" + c.stored +
                                      "\n</dict>\n</dict>\n</plist>\n");
        plist prefs(file);
        // The file must parse, so that a refusal is due to the value and not to broken XML.
        ASSERT_FALSE(prefs.error) << prefs.errorMessage.toStdString();
        const QString key = QString::fromLatin1(c.key);

        const QStringList unusable = prefsModule::loadPrefsFromPlist(prefs.root());

        // The array copies the four values, so it has to be built after the load.
        const std::pair<const char *, qint64> globals[] = {
            {"transferTimeLimit", prefsModule::myTransferTimeLimit},
            {"downloadTimeLimit", prefsModule::myDownloadTimeLimit},
            {"answerSizeLimit", prefsModule::myAnswerSizeLimit},
            {"downloadSizeLimit", prefsModule::myDownloadSizeLimit},
        };
        for (const auto &[name, value] : globals) {
            // Only the limit named by the case is compared; the other three are not part of this
            // file.
            if (key == QLatin1String(name)) {
                EXPECT_EQ(value, c.taken);
            }
        }
        EXPECT_EQ(unusable,
                  c.refused ? QStringList{QStringLiteral("makerServices/") + key} : QStringList());
        // A refused entry is removed from the tree, so a save drops it and the next start does not
        // report it again. An accepted one stays.
        EXPECT_EQ(prefs.root().child(QStringLiteral("makerServices")).Exists(key), !c.refused);
    }
}

// A save that cannot be written is reported and keeps nothing half-written.
TEST_F(SettingsLoader, AFailedSaveIsReported)
{
    // A plain file stands where a parent folder is needed, so the folder for the first target
    // cannot be made.
    velktest::writeFile(temp(QStringLiteral("blocker")), "a file where a folder should be");
    // The second target fails differently: its folder exists, but a folder already occupies the
    // name of the settings file.
    QDir().mkpath(temp(QStringLiteral("taken/Velk.plist")));
    const QString targets[] = {temp(QStringLiteral("blocker/Preferences/Velk.plist")),
                               temp(QStringLiteral("taken/Velk.plist"))};
    for (const QString &target : targets) {
        plist prefs(target);
        prefsModule::loadPrefsFromPlist(prefs.root());

        EXPECT_FALSE(prefsModule::savePrefs(prefs)) << target.toStdString();

        const QList<velk::Message> shown = velk::Messages::takeShown();
        // Fatal, because the lines below index the first message. The count also shows that a
        // second, different failure is reported although the first was already shown.
        ASSERT_EQ(shown.size(), 1) << target.toStdString();
        const QString prefix = QStringLiteral("Could not save the settings: ");
        EXPECT_TRUE(shown[0].text.startsWith(prefix)) << shown[0].text.toStdString();
        // Being longer than the prefix is as much as can be asked, since the reason's wording may
        // depend on the system.
        EXPECT_GT(shown[0].text.size(), prefix.size()) << "the reason is given";
        // The detail line names the settings file.
        EXPECT_EQ(shown[0].detail,
                  QStringLiteral("Settings file: ") +
                      QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));

        // The same failure at the next save is not shown again.
        EXPECT_FALSE(prefsModule::savePrefs(prefs)) << target.toStdString();
        // The save still returns false, so callers learn of the failure even when the pilot is not
        // told again.
        EXPECT_TRUE(velk::Messages::takeShown().isEmpty()) << target.toStdString();
    }
    // Once a save succeeds, a later failure is news again.
    const QString good = temp(QStringLiteral("good/Velk.plist"));
    plist prefs(good);
    // The success is on another path than the failures, yet it is enough to let the next failure
    // be shown.
    EXPECT_TRUE(prefsModule::savePrefs(prefs));
    plist blocked(targets[0]);
    // The first target has already been reported in the loop. Without the success in between, a
    // repeated failure could stay silent.
    EXPECT_FALSE(prefsModule::savePrefs(blocked));
    EXPECT_EQ(velk::Messages::takeShown().size(), 1);
    // The failed save must leave what stood at the target: the folder has neither been removed nor
    // replaced by a file.
    EXPECT_TRUE(QFileInfo(temp(QStringLiteral("taken/Velk.plist"))).isDir());
}

} // namespace

namespace {

using Change = std::function<void(plistDict &root)>;

// Returns the change as a function to be run later on a loaded tree. The lambda copies the
// pointers, not the characters, so the arguments must outlive it, as string literals do.
Change setText(const char *dict, const char *key, const char *text)
{
    return [=](plistDict &root) {
        nodeOf(root, dict).SetString(QString::fromLatin1(key), QString::fromLatin1(text));
    };
}

// A null dict changes a key of the root, as with the disclaimer.
Change setFlag(const char *dict, const char *key, bool value)
{
    return [=](plistDict &root) { nodeOf(root, dict).SetBoolean(QString::fromLatin1(key), value); };
}

// The same deferred form for integers, such as a remembered page or tab.
Change setNumber(const char *dict, const char *key, int value)
{
    return [=](plistDict &root) { nodeOf(root, dict).SetInteger(QString::fromLatin1(key), value); };
}

// The settings of a first start as a closing window writes them.
QByteArray firstSettings(const QString &file)
{
    // Loading before saving fills in the sections and defaults, so the result is a complete
    // settings file. Loading it again finds nothing to add.
    plist prefs(file);
    prefsModule::loadPrefsFromPlist(prefs.root());
    prefs.Save();
    return velktest::readFile(file);
}

} // namespace

// What Velk keeps for itself beside the pilot's settings (the month's year,
// the month last opened, the last receipt's name, the dialogs' and windows'
// remembered choices, a window's title and place) is no change of his; a
// setting he makes is, alone or beside those, how the calendar exports name
// places among them.
TEST_F(SettingsLoader, OnlyWhatThePilotSetsIsAChangeOfHis)
{
    // This one file is the starting point of the cases. None of them saves, so it remains
    // unchanged throughout.
    const QString file = temp(QStringLiteral("Velk.plist"));
    firstSettings(file);
    // Kept under names because a later case combines them: a setting of the pilot's must count
    // even beside a change that does not.
    const Change name = setText("general", "FirstNameField", "Ann");
    const Change lastOpened = setText(nullptr, "lastBidFileOpened", "CDATL3.737");
    const struct
    {
        const char *name;
        Change change;
        // Whether pilotsSettingsChanged must report the change. It depends on the key and not only
        // on the section: in exportLineToiCal the last calendar does not count, but the city names
        // do.
        bool his;
    } cases[] = {
        {"nothing", [](plistDict &) {}, false},
        {"the month's year", setText(nullptr, "bidYear", "2011"), false},
        {"the month last opened", lastOpened, false},
        {"the last receipt's name", setText(nullptr, "bidReceipt", "4711 Bid Receipt "), false},
        {"Open Bid's domicile", setText("OpenExistingBid Window", "bidDomicile", "ATL"), false},
        {"Open Bid's month", setFlag("OpenExistingBid Window", "March", true), false},
        {"New Bid's seat", setFlag("newBidWindow", "FirstOfficer", true), false},
        {"the sort preferences' page", setNumber("sortPrefsLastSelected", "sortPrefsPagePanel", 5),
         false},
        {"the preferences' tab", setNumber("Last Prefs TabPanel used", "prefsTabPanel", 2), false},
        {"the line export's calendar", setNumber("exportLineToiCal", "lastCalendarSelected", 1),
         false},
        {"the pairing export's calendar",
         setNumber("exportPairingToiCal", "lastCalendarSelected", 2), false},
        {"a window's place",
         [](plistDict &root) {
             // The window's nodes are not among those a first start creates, so the change adds
             // them; new entries of this kind do not count either.
             root.child(QStringLiteral("MainWindow"))
                 .child(QStringLiteral("WindowPos"))
                 .SetInteger(QStringLiteral("left"), 120);
         },
         false},
        {"a window's title", setText("viewLinesTextWindow", "windowName", "ATLCPN.TXT"), false},
        {"his first name", name, true},
        {"his first name beside the month last opened",
         [&](plistDict &root) {
             // Order does not matter here: the two changes touch different keys, and the result
             // has to be true because of the name.
             lastOpened(root);
             name(root);
         },
         true},
        {"the note he asked not to be shown again", setFlag(nullptr, "disclaimer", true), true},
        {"a sort parameter", setFlag("sortParameters", "ReserveLineCheckBox", true), true},
        {"the line export's city names", setFlag("exportLineToiCal", "cityNameRadioButton", true),
         true},
        {"the pairing export's airport codes unticked",
         setFlag("exportPairingToiCal", "airportCodeRadioButton", false), true},
        {"a constraint", setText("constraint Pay", "payEditField", "80"), true},
        {"a vacation", setText("vacation", "vacation1a", "3/4"), true},
        {"the columns he shows",
         [](plistDict &root) {
             root.SetList(QStringLiteral("columnsDesired"), {QStringLiteral("Line")}, 0, 0);
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps one change from carrying over into the next.
        plist prefs(file);
        prefsModule::loadPrefsFromPlist(prefs.root());
        // Marks the tree as it stands as the state to compare with. It must follow the load, or
        // the loader's own corrections might count as changes, and precede the case's change, or
        // that change would be part of the baseline.
        prefs.keepAsSaved();
        c.change(prefs.root());
        EXPECT_EQ(prefsModule::pilotsSettingsChanged(prefs), c.his);
    }
}

// Another Velk of the pilot's saved its settings while this one ran: a save
// of settings as this Velk last read or wrote them (a leave, or Save in the
// sort preferences) leaves that file as it is, binary or not. A settings
// file gone is made again, and a change is written.
TEST_F(SettingsLoader, ASaveWritesOnlySettingsThatDifferFromThoseLastReadOrWritten)
{
    const QString file = temp(QStringLiteral("Velk.plist"));
    // The bytes a complete save produces. They serve as the file this program reads and later as
    // what it must write again.
    const QByteArray ours = firstSettings(file);
    QByteArray others = ours;
    const QByteArray end = "</dict>\n</plist>\n";
    ASSERT_TRUE(others.endsWith(end));
    // Inserted just before the closing tags, so the new key belongs to the root dictionary and the
    // file stays well formed. It marks the version written by the other program.
    others.insert(others.size() - end.size(),
                  "\t<key>anotherVelks</key>\n\t<string>kept</string>\n");
    const struct
    {
        const char *name;
        // True means success for both rows. The result of saveChangedPrefs is negated for that,
        // while savePrefs is used as it is.
        std::function<bool(plist &)> save;
    } saves[] = {
        {"a leave", [](plist &prefs) { return !prefsModule::saveChangedPrefs(prefs); }},
        {"an explicit save", [](plist &prefs) { return prefsModule::savePrefs(prefs); }},
    };
    for (const bool binary : {false, true}) {
        // A failed conversion becomes an empty array, which the fatal checks below catch before it
        // is written as a file.
        const QByteArray asRead = binary ? plist::xmlToBinary(ours).value_or("") : ours;
        const QByteArray another = binary ? plist::xmlToBinary(others).value_or("") : others;
        ASSERT_FALSE(asRead.isEmpty());
        ASSERT_FALSE(another.isEmpty());
        for (const auto &s : saves) {
            SCOPED_TRACE(std::string(s.name) + (binary ? ", binary" : ", XML"));
            velktest::writeFile(file, asRead);
            plist prefs(file);
            // Makes sure the pass tests the format it names; the saves below must keep that
            // format.
            ASSERT_EQ(prefs.isBinary(), binary);
            prefsModule::loadPrefsFromPlist(prefs.root());
            prefs.keepAsSaved();

            // Replaced behind the back of prefs, which still holds what it read before.
            velktest::writeFile(file, another);
            EXPECT_TRUE(s.save(prefs));
            // Compared byte by byte: the file must not even be rewritten in another form with the
            // same contents.
            EXPECT_EQ(velktest::readFile(file), another);

            // With the file gone, unchanged settings no longer justify skipping the write.
            ASSERT_TRUE(QFile::remove(file));
            EXPECT_TRUE(s.save(prefs));
            // Equal to what was read, which requires that loading added nothing and that the same
            // tree is written as the same bytes in either format.
            EXPECT_EQ(velktest::readFile(file), asRead);

            // The other program's version is put back, so the next save meets a file that differs
            // from its own last write.
            velktest::writeFile(file, another);
            prefs.root()
                .child(QStringLiteral("general"))
                .SetString(QStringLiteral("FirstNameField"), QStringLiteral("Ann"));
            // Now the tree differs from the state last written, so the save has to go through in
            // both rows.
            EXPECT_TRUE(s.save(prefs));
            plist reread(file);
            // A file that was read as binary is written as binary.
            EXPECT_EQ(reread.isBinary(), binary);
            EXPECT_EQ(reread.root()
                          .child(QStringLiteral("general"))
                          .GetString(QStringLiteral("FirstNameField")),
                      QStringLiteral("Ann"));
            // A save replaces the whole file and does not merge: once there is a change to write,
            // the other program's key is lost.
            EXPECT_FALSE(reread.root().Exists(QStringLiteral("anotherVelks")));
            // None of the three saves has anything to tell the pilot, including the one that left
            // the file alone.
            EXPECT_EQ(velk::Messages::takeShown().size(), 0);
        }
    }
}
