/*
 * Checks the two clearing functions against both places where a setting lives: the process-wide
 * globals of prefsModule and VelkGlobals, and the property-list tree behind root(). A test first
 * moves the state away from its cleared values, then calls resets::clearSortPrefs or
 * resets::clearConstraints and reads globals and tree separately. The constraint round trip takes
 * a text snapshot through constraintState(), wipes the globals, loads the tree again and compares
 * the two snapshots. Because the globals outlive a test, the fixture resets them before and after
 * each one.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/linessorter.h"
#include "sorting/resets.h"
#include "support/testsupport.h"

namespace {

using namespace prefsModule;

QString yes(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Joins only the keys, so an absent set and an empty set both read as empty text. The tests that
// care about that difference check the optionals themselves.
QString cities(const std::optional<velk::CaseInsensitiveDict<bool>> &set)
{
    return set ? set->keys().join(u',') : QString();
}

// Every constraint setting that a start loads, as text.
QStringList constraintState()
{
    // Snapshots are compared entry by entry, so a new setting must be added at one fixed position.
    // For the selected dates only the count goes in: the cleared list {0.0} reads "1".
    // myLastUsedOverlapDates is left out on purpose of the comparison, since the clear keeps it in
    // memory while a fresh load leaves it empty.
    QStringList state = {myacChangesPopupMenu,
                         yes(myAMPMNoConstraint),
                         yes(myAMsOnlyRadiobutton),
                         yes(myPMsOnlyRadioButton),
                         mymtReportEditField,
                         myfriReportEditField,
                         mysatReportEditField,
                         mysunReportEditField,
                         mymtRTBEditField,
                         myfriRTBEditField,
                         mysatRTBEditField,
                         mysunRTBEditField,
                         yes(myCommuteBothWays),
                         yes(myCommuteToBase),
                         yes(myCommuteHome),
                         yes(myAnyBevelButton),
                         myanyBevelbuttonCaption,
                         QString::number(myDatesSelected.size()),
                         yes(mySunBevelButton),
                         yes(myMonBevelButton),
                         yes(myTueBevelButton),
                         yes(myWedBevelButton),
                         yes(myThuBevelButton),
                         yes(myFriBevelButton),
                         yes(mySatBevelButton),
                         myDaysOffPopupMenu,
                         myDutyPeriodEditField,
                         yes(myLongestRadioButton),
                         yes(myShortestRadioButton),
                         myFlightTimeEditField,
                         yes(myMostRadioButton),
                         yes(myLeastRadioButton),
                         myMaxLegsDayPopUpMenu,
                         myPreviousMonthPopupMenu,
                         myOverlapLineEditfield,
                         myReleaseTimeEditfield,
                         myReleaseDateEditfield,
                         myOverlapBevelButtonCaption,
                         yes(myOverlapBevelButton),
                         yes(myOverNightBevelButton),
                         myOverNightBevelButtonCaption,
                         cities(myOvernightCityNo),
                         cities(myOvernightCityYes),
                         myPayEditField,
                         yes(myPayBevelButton),
                         myPayBevelButtonCaption,
                         myConstraintPointsEF,
                         QString::number(myStartDayPopupMenu),
                         myConstraintTAFBEF,
                         QString::number(myTurnsBevelButton),
                         QString::number(myTwoDaysBevelButton),
                         QString::number(myThreeDaysBevelButton),
                         QString::number(myFourDaysBevelButton)};
    // The nine block fields follow the list above in number order, so a difference near the end of
    // a snapshot points to one of them.
    for (const QString *blk :
         {&myBlk1EditField, &myBlk2EditField, &myBlk3EditField, &myBlk4EditField, &myBlk5EditField,
          &myBlk6EditField, &myBlk7EditField, &myBlk8EditField, &myBlk9EditField})
        state.append(*blk);
    return state;
}

// Sets every constraint global away from its cleared value.
void setEveryConstraint()
{
    // One non-empty text serves every field, because the snapshot only has to differ from the
    // cleared one, not tell the fields apart.
    const QString t = QStringLiteral("12");
    for (QString *text :
         {&myacChangesPopupMenu,   &mymtReportEditField,      &myfriReportEditField,
          &mysatReportEditField,   &mysunReportEditField,     &mymtRTBEditField,
          &myfriRTBEditField,      &mysatRTBEditField,        &mysunRTBEditField,
          &myDaysOffPopupMenu,     &myDutyPeriodEditField,    &myFlightTimeEditField,
          &myMaxLegsDayPopUpMenu,  &myPreviousMonthPopupMenu, &myOverlapLineEditfield,
          &myReleaseTimeEditfield, &myReleaseDateEditfield,   &myBlk1EditField,
          &myBlk2EditField,        &myBlk3EditField,          &myBlk4EditField,
          &myBlk5EditField,        &myBlk6EditField,          &myBlk7EditField,
          &myBlk8EditField,        &myBlk9EditField,          &myPayEditField,
          &myConstraintPointsEF,   &myConstraintTAFBEF})
        *text = t;
    // These flags all become true, so a flag that the clear forgot shows up as "true" in the
    // snapshot unless true is also what a load gives.
    for (bool *flag : {&myAMPMNoConstraint,    &myAMsOnlyRadiobutton,   &myPMsOnlyRadioButton,
                       &myCommuteBothWays,     &myCommuteToBase,        &myCommuteHome,
                       &myAnyBevelButton,      &mySunBevelButton,       &myMonBevelButton,
                       &myTueBevelButton,      &myWedBevelButton,       &myThuBevelButton,
                       &myFriBevelButton,      &mySatBevelButton,       &myLongestRadioButton,
                       &myShortestRadioButton, &myMostRadioButton,      &myLeastRadioButton,
                       &myOverlapBevelButton,  &myOverNightBevelButton, &myPayBevelButton})
        *flag = true;
    myanyBevelbuttonCaption = QStringLiteral("All Pairings");
    myOverlapBevelButtonCaption = QStringLiteral("Overlap On");
    myOverNightBevelButtonCaption = QStringLiteral("On");
    myPayBevelButtonCaption = QStringLiteral("On");
    // Three entries, so that the count in constraintState() falls from 3 to 1 when the clear
    // leaves just {0.0}.
    myDatesSelected = {0, 3000000000.0, 3000086400.0};
    // Both optionals get a set with a city in it. The clear is expected to empty a set that exists
    // but not to create one that does not, so this is what makes the later isEmpty() checks
    // meaningful.
    velk::CaseInsensitiveDict<bool> set;
    set.setValue(QStringLiteral("ORD"), true);
    myOvernightCityNo = set;
    myOvernightCityYes = set;
    // None of these numbers equals its cleared value, which is 0 for the start day and -1 for the
    // trip lengths that the tests check.
    myStartDayPopupMenu = 3;
    myTurnsBevelButton = 2;
    myTwoDaysBevelButton = 3;
    myThreeDaysBevelButton = 4;
    myFourDaysBevelButton = 5;
    // This one is expected to survive the clear in memory with its single date, and to be gone
    // only after the next load.
    myLastUsedOverlapDates = {velk::Date(2010, 3, 29)};
}

// Gives each test initial globals and a property list of its own in a temporary directory.
class Resets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
        // The temporary directory is new for each test, so no Velk.plist exists at this path yet
        // and nothing stored by another test can be read.
        prefs = std::make_unique<velk::plist>(dir.filePath(QStringLiteral("Velk.plist")));
    }
    void TearDown() override
    {
        // Runs after a failed assertion too, which keeps changed globals from reaching later tests
        // in the same process.
        prefsModule::resetToInitialValues();
        VelkGlobals::resetToInitialValues();
    }
    velk::plistDict &root() { return prefs->root(); }

    // Declared before prefs so that it is destroyed after it: members go in reverse order, and the
    // directory still exists while the property list is torn down.
    QTemporaryDir dir;
    std::unique_ptr<velk::plist> prefs;
};

// Whether the key holds a boolean false (not merely a missing entry).
bool storedFalse(velk::plistDict &dict, const QString &key)
{
    // The type is compared as well as the text, so a string entry that reads "false" does not pass
    // for a boolean.
    return dict.GetType(key) == QStringLiteral("boolean") &&
           dict.GetValue(key) == QStringLiteral("false");
}

QStringList stringsOf(velk::plistDict &array)
{
    QStringList out;
    // Array entries are addressed by their index written as text: "0", "1" and so on up to count()
    // - 1.
    for (int i = 0; i < array.count(); ++i)
        out.append(array.GetString(QString::number(i)));
    return out;
}

} // namespace

TEST_F(Resets, ClearSortPrefsOffersEveryKeyAndChoosesNone)
{
    // A loaded tree with chosen keys and all three options set.
    prefsModule::loadPrefsFromPlist(root());
    velk::plistDict &sort = root().child(QStringLiteral("sortParameters"));
    // Removing and adding the array again makes "Pay" its only entry, whatever loading put there
    // before.
    sort.Remove(QStringLiteral("sortSort"));
    sort.AddArray(QStringLiteral("sortSort"));
    sort.child(QStringLiteral("sortSort")).AppendString(QStringLiteral("Pay"));
    // The globals are changed by hand as well as the tree, because the clear has to bring both
    // into line and each is checked on its own below.
    VelkGlobals::sortSortItems = {QStringLiteral("Pay")};
    VelkGlobals::sortListItems = {QStringLiteral("Legs")};
    // All three options start as true, but only the first two are expected to be cleared. The
    // locked-line option must stay true in memory and in the tree.
    prefsModule::myReserveCheckBox = true;
    prefsModule::myBlankLineCheckbox = true;
    prefsModule::myBlankLockedLineCheckbox = true;
    sort.SetBoolean(QStringLiteral("BlankLockedLineCheckbox"), true);

    resets::clearSortPrefs(root());

    EXPECT_EQ(VelkGlobals::sortListItems, resets::defaultSortKeys());
    EXPECT_TRUE(VelkGlobals::sortSortItems.isEmpty());
    EXPECT_FALSE(prefsModule::myReserveCheckBox);
    EXPECT_FALSE(prefsModule::myBlankLineCheckbox);
    EXPECT_TRUE(prefsModule::myBlankLockedLineCheckbox);
    // The comparison covers the order of the keys too, not just which ones are present.
    EXPECT_EQ(stringsOf(sort.child(QStringLiteral("sortList"))), resets::defaultSortKeys());
    // The chosen list has to remain as an array with no entries. Checking the type first tells
    // that apart from a key that was removed, where a count alone might not.
    EXPECT_EQ(sort.GetType(QStringLiteral("sortSort")), QStringLiteral("array"));
    EXPECT_EQ(sort.child(QStringLiteral("sortSort")).count(), 0);
    EXPECT_FALSE(sort.GetBoolean(QStringLiteral("ReserveLineCheckBox")));
    EXPECT_FALSE(sort.GetBoolean(QStringLiteral("BlankLineCheckBox")));
    EXPECT_TRUE(sort.GetBoolean(QStringLiteral("BlankLockedLineCheckbox")));
    EXPECT_FALSE(prefs->error) << prefs->errorMessage.toStdString();
}

TEST_F(Resets, ClearSortPrefsOnAnEmptyTree)
{
    resets::clearSortPrefs(root());
    // The result is a pointer, so the assertion can stop the test before a missing group is
    // dereferenced.
    velk::plistDict *sort = root().findChild(QStringLiteral("sortParameters"));
    ASSERT_TRUE(sort);
    EXPECT_EQ(stringsOf(sort->child(QStringLiteral("sortList"))), resets::defaultSortKeys());
    EXPECT_TRUE(sort->Exists(QStringLiteral("sortSort")));
    // Here the entries did not exist before, so the test asks for a stored boolean and not just
    // for a value that reads as false.
    EXPECT_TRUE(storedFalse(*sort, QStringLiteral("ReserveLineCheckBox")));
    EXPECT_TRUE(storedFalse(*sort, QStringLiteral("BlankLineCheckBox")));
}

TEST_F(Resets, EveryDefaultKeyIsASorterKey)
{
    // Pins the number of offered keys, so adding or dropping a default key means changing this
    // number as well.
    ASSERT_EQ(resets::defaultSortKeys().size(), 25);
    for (const QString &key : resets::defaultSortKeys()) {
        // A name that keyOf() maps to None would be offered in the list without selecting any real
        // key. "Line" and "T234" do map to keys of their own, but they must not be among the
        // offered defaults.
        EXPECT_NE(LinesSorter::keyOf(key), LinesSorter::Key::None) << key.toStdString();
        EXPECT_NE(LinesSorter::keyOf(key), LinesSorter::Key::Line);
        EXPECT_NE(LinesSorter::keyOf(key), LinesSorter::Key::T234);
    }
}

TEST_F(Resets, ClearConstraintsSetsTheGlobalsAndTheNextStartLoadsTheSame)
{
    setEveryConstraint();
    resets::clearConstraints(root());
    // Taken before the globals are wiped further down, since the snapshot reads them directly.
    const QStringList cleared = constraintState();

    EXPECT_EQ(myanyBevelbuttonCaption, QStringLiteral("Any Pairing"));
    EXPECT_EQ(myOverlapBevelButtonCaption, QStringLiteral("Overlap Off"));
    EXPECT_EQ(myOverNightBevelButtonCaption, QStringLiteral("Off"));
    EXPECT_EQ(myPayBevelButtonCaption, QStringLiteral("Off"));
    EXPECT_EQ(myDatesSelected, QList<double>{0.0});
    // setEveryConstraint() gave both optionals a set, so they must still hold one, now empty. The
    // assertion also guards the dereferences that follow.
    ASSERT_TRUE(myOvernightCityNo && myOvernightCityYes);
    EXPECT_TRUE(myOvernightCityNo->isEmpty());
    EXPECT_TRUE(myOvernightCityYes->isEmpty());
    EXPECT_EQ(myStartDayPopupMenu, 0);
    // These two started as 2 and 5. The cleared value is -1 and not 0, unlike the start day above.
    EXPECT_EQ(myTurnsBevelButton, -1);
    EXPECT_EQ(myFourDaysBevelButton, -1);
    EXPECT_FALSE(myAMPMNoConstraint);
    // The last used overlap dates stay in memory.
    EXPECT_EQ(myLastUsedOverlapDates.size(), 1);

    // Stands in for a restart. With the globals back at their initial values, the second snapshot
    // can only come from the tree and the loader's defaults, so equality shows that the clear
    // stored a state that loads as the same one.
    prefsModule::resetToInitialValues();
    prefsModule::loadPrefsFromPlist(root());
    EXPECT_EQ(constraintState(), cleared);
    EXPECT_TRUE(myLastUsedOverlapDates.isEmpty());
}

TEST_F(Resets, ClearConstraintsRemovesTheStoredListsAndSets)
{
    // This reference and cityGroup are taken before the clear and read after it, so the test
    // relies on the clear keeping the group dictionaries in the tree and removing only entries
    // inside them.
    velk::plistDict &overlap = root().child(QStringLiteral("constraint Overlap"));
    overlap.AddArray(QStringLiteral("lastUsedOverlapDates"));
    overlap.child(QStringLiteral("lastUsedOverlapDates")).AppendDate(velk::Date(2010, 3, 29));
    velk::plistDict &cityGroup = root().child(QStringLiteral("constraint Overnight Cities"));
    // Only the "No" set is stored. The "Yes" set stays absent, which covers clearing a key that
    // was never there.
    cityGroup.child(QStringLiteral("overnightCitiesNo")).SetBoolean(QStringLiteral("ORD"), true);
    root().AddArray(QStringLiteral("datesSelected"));
    root().child(QStringLiteral("datesSelected")).AppendDate(velk::Date(2010, 3, 29));

    resets::clearConstraints(root());

    EXPECT_FALSE(root().Exists(QStringLiteral("datesSelected")));
    EXPECT_FALSE(overlap.Exists(QStringLiteral("lastUsedOverlapDates")));
    EXPECT_FALSE(cityGroup.Exists(QStringLiteral("overnightCitiesNo")));
    EXPECT_FALSE(cityGroup.Exists(QStringLiteral("overnightCitiesYes")));
    // Sets that were never made stay absent.
    EXPECT_FALSE(myOvernightCityNo);
    EXPECT_FALSE(myOvernightCityYes);
    // The keys the loader does not read are stored too.
    EXPECT_TRUE(storedFalse(root().child(QStringLiteral("constraint Duty Period")),
                            QStringLiteral("dutyPeriodNoConstraint")));
    EXPECT_TRUE(storedFalse(root().child(QStringLiteral("constraint Flight Time")),
                            QStringLiteral("flightTimeNoConstraint")));
    EXPECT_TRUE(storedFalse(root().child(QStringLiteral("constraint AM/PM")),
                            QStringLiteral("AMPMNoConstraint")));
    EXPECT_EQ(root()
                  .child(QStringLiteral("constraint Trip Length"))
                  .GetInteger(QStringLiteral("threeDaysBevelButton")),
              -1);
    EXPECT_FALSE(prefs->error) << prefs->errorMessage.toStdString();
}

TEST_F(Resets, ClearingLeavesTheOtherSettingsAlone)
{
    // One value from the sort settings and one from the points, neither of which belongs to the
    // constraints that are cleared next.
    VelkGlobals::sortSortItems = {QStringLiteral("Pay")};
    prefsModule::myPointsAM = QStringLiteral("5");
    resets::clearConstraints(root());
    EXPECT_EQ(VelkGlobals::sortSortItems, QStringList{QStringLiteral("Pay")});
    EXPECT_EQ(prefsModule::myPointsAM, QStringLiteral("5"));

    // Set only now, because clearing the constraints above would have emptied it.
    prefsModule::myPayEditField = QStringLiteral("75");
    resets::clearSortPrefs(root());
    EXPECT_EQ(prefsModule::myPayEditField, QStringLiteral("75"));
    EXPECT_EQ(prefsModule::myPointsAM, QStringLiteral("5"));
}
