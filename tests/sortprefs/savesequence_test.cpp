// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "calendar/monthcalendar.h"
#include "mainwindow/mainwindow.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "sorting/resets.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

namespace {

// Follows a Save in the sort preferences window from the controls to the settings in memory, the
// property list tree and the file on disk. Where a test needs certain prefsModule values, it sets
// them before the window opens, because the window takes its contents from them at that moment. A
// table of expected entries drives the check of a first Save, key by key. The other tests cover
// picked dates, the keyboard, and Saves made with no main window open. A successful Save closes
// the window, so a later open() builds a new one.
struct Key
{
    const char *section;
    const char *key;
    const char *type;
    const char *value;
};

// What a Save of an untouched window writes, section by section.
const Key kWritten[] = {
    {"sortPrefsLastSelected", "sortPrefsTabPanel", "integer", "0"},
    {"sortPrefsLastSelected", "sortPrefsPagePanel", "integer", "0"},
    {"sortPrefsLastSelected", "SortPrefsConstraintChoicesRow", "integer", "0"},
    {"sortPrefsLastSelected", "SortPrefsPointsChoicesRow", "integer", "0"},
    {"sortParameters", "ReserveLineCheckBox", "boolean", "false"},
    {"sortParameters", "BlankLineCheckBox", "boolean", "false"},
    {"sortParameters", "BlankLockedLineCheckBox", "boolean", "false"},
    {"constraint Aircraft Changes", "acChangesPopupMenu", "string", ""},
    {"constraint AM/PM", "AMPMNoConstraint", "boolean", "true"},
    {"constraint AM/PM", "AMsOnly", "boolean", "false"},
    {"constraint AM/PM", "PMsOnly", "boolean", "false"},
    {"constraint Commutable", "mtReportEditField", "string", ""},
    {"constraint Commutable", "mtRTBEditField", "string", ""},
    {"constraint Commutable", "friReportEditField", "string", ""},
    {"constraint Commutable", "friRTBEditField", "string", ""},
    {"constraint Commutable", "satReportEditField", "string", ""},
    {"constraint Commutable", "satRTBEditField", "string", ""},
    {"constraint Commutable", "sunReportEditField", "string", ""},
    {"constraint Commutable", "sunRTBEditField", "string", ""},
    {"constraint Commutable", "commuteBothWays", "boolean", "false"},
    {"constraint Commutable", "commuteToBase", "boolean", "false"},
    {"constraint Commutable", "commuteHome", "boolean", "false"},
    {"constraint Commutable", "anyBevelButton", "boolean", "false"},
    {"constraint Commutable", "anyBevelbuttonCaption", "string", "Any Pairing"},
    {"constraint Days of Week", "sunBevelButton", "boolean", "false"},
    {"constraint Days of Week", "monBevelButton", "boolean", "false"},
    {"constraint Days of Week", "tueBevelButton", "boolean", "false"},
    {"constraint Days of Week", "wedBevelButton", "boolean", "false"},
    {"constraint Days of Week", "thuBevelButton", "boolean", "false"},
    {"constraint Days of Week", "friBevelButton", "boolean", "false"},
    {"constraint Days of Week", "satBevelButton", "boolean", "false"},
    {"constraint Days Off", "daysOffPopupMenu", "string", ""},
    {"constraint Duty Period", "dutyPeriodEditField", "string", ""},
    {"constraint Duty Period", "dutyPeriodNoConstraint", "boolean", "true"},
    {"constraint Duty Period", "longestRadioButton", "boolean", "false"},
    {"constraint Duty Period", "shortestRadioButton", "boolean", "false"},
    {"constraint Flight Time", "flightTimeEditField", "string", ""},
    {"constraint Flight Time", "flightTimeNoConstraint", "boolean", "true"},
    {"constraint Flight Time", "mostRadioButton", "boolean", "false"},
    {"constraint Flight Time", "leastRadioButton", "boolean", "false"},
    {"constraint Max Legs Per Day", "maxLegsDayPopupMenu", "string", ""},
    {"constraint Overnight Cities", "overnightBevelButton", "boolean", "false"},
    {"constraint Overnight Cities", "overnightBevelButtonCaption", "string", "Off"},
    {"constraint Pay", "payEditField", "string", ""},
    {"constraint Pay", "payBevelButton", "boolean", "false"},
    {"constraint Pay", "payBevelButtonCaption", "string", "Off"},
    {"constraint Points", "constraintPointsEF", "string", ""},
    {"constraint Start Day", "startDayPopupMenu", "integer", "0"},
    {"constraint TAFB", "constraintTAFBEF", "string", ""},
    {"constraint Trip Length", "turnsBevelButton", "integer", "0"},
    {"constraint Trip Length", "twoDaysBevelButton", "integer", "0"},
    {"constraint Trip Length", "threeDaysBevelButton", "integer", "0"},
    {"constraint Trip Length", "fourDaysBevelButton", "integer", "0"},
    {"points Aircraft Changes", "pointsACEditfield", "string", ""},
    {"points AMPM", "pointsAMEditfield", "string", ""},
    {"points AMPM", "pointsPMEditfield", "string", ""},
    {"points Commutable", "pointsMTReportEF", "string", ""},
    {"points Commutable", "pointsFriReportEF", "string", ""},
    {"points Commutable", "pointsSatReportEF", "string", ""},
    {"points Commutable", "pointsSunReportEF", "string", ""},
    {"points Commutable", "pointsMTRtbEF", "string", ""},
    {"points Commutable", "pointsFriRtbEF", "string", ""},
    {"points Commutable", "pointsSatRtbEF", "string", ""},
    {"points Commutable", "pointsSunRtbEF", "string", ""},
    {"points Commutable", "pointsComHomeEditfield", "string", ""},
    {"points Commutable", "pointsComBaseEditfield", "string", ""},
    {"points Commutable", "pointsComBothEditfield", "string", ""},
    {"points Days of Month", "firstOfMonth", "date", "2026-03-01T00:00:00Z"},
    {"points Days of Week", "pointsSunEditfield", "string", ""},
    {"points Days of Week", "pointsMonEditfield", "string", ""},
    {"points Days of Week", "pointsTueEditfield", "string", ""},
    {"points Days of Week", "pointsWedEditfield", "string", ""},
    {"points Days of Week", "pointsThuEditfield", "string", ""},
    {"points Days of Week", "pointsFriEditfield", "string", ""},
    {"points Days of Week", "pointsSatEditfield", "string", ""},
    {"points Days Off", "pointsDaysOffEditfield", "string", ""},
    {"points Duty Period", "pointsDutyMaxEF", "string", ""},
    {"points Duty Period", "pointsDutyPointsEF", "string", ""},
    {"points Flight Time", "pointsFlightTimeMaxEF", "string", ""},
    {"points Flight Time", "pointsFlightTimePointsEF", "string", ""},
    {"points Pay", "pointsPayBevelButtonCaption", "string", "Off"},
    {"points Pay", "pointsPayBevelButtonValue", "boolean", "false"},
    {"points Trip Length", "pointsTurnsEF", "string", ""},
    {"points Trip Length", "pointsTwoDaysEF", "string", ""},
    {"points Trip Length", "pointsThreeDaysEF", "string", ""},
    {"points Trip Length", "pointsFourDaysEF", "string", ""},
};

// Reads the entries under the keys "0", "1" and so on up to the count. A null array gives an empty
// list, so the comparison with the default keys fails without a crash when the array is absent.
QStringList arrayItems(velk::plistDict *array)
{
    QStringList items;
    for (int i = 0; array && i < array->count(); ++i)
        items.append(array->GetString(QString::number(i)));
    return items;
}

} // namespace

TEST_F(SortPrefsSavingTest, SaveOnFreshSettingsWritesEveryKey)
{
    // The month has to be set before the window opens; the firstOfMonth row of the table expects
    // exactly this day, written as midnight UTC.
    prefsModule::myFirstOfMonth = velk::Date(2026, 3, 1);
    sortPrefs *window = open();
    // Only what the Save writes is in the tree.
    QStringList sections;
    for (const Key &k : kWritten)
        sections.append(QString::fromLatin1(k.section));
    // No row of the table names "points Overnight Cities", yet its stations are checked below, so
    // it is added by hand. The table repeats its section names and already has "sortParameters";
    // removeDuplicates leaves one of each.
    sections += {"points Overnight Cities", "sortParameters"};
    sections.removeDuplicates();
    // The removal comes after open(), so entries made while the window opened are gone as well and
    // cannot pass for something the Save wrote.
    for (const QString &section : sections) {
        if (root().Exists(section))
            root().Remove(section);
    }

    window->checkStoreSaveSortStuff();
    ASSERT_EQ(shownTexts(), QStringList());

    for (const Key &k : kWritten) {
        SCOPED_TRACE(std::string(k.section) + " / " + k.key);
        // The type is checked apart from the text, because the value is compared as a string: a 0
        // stored as a string would pass the second check, although startDayPopupMenu must be an
        // integer.
        EXPECT_EQ(storedType(k.section, k.key), QString::fromLatin1(k.type));
        EXPECT_EQ(stored(k.section, k.key), QString::fromUtf8(k.value));
    }
    velk::plistDict &sortParameters = root().child("sortParameters");
    // With no key chosen, the whole default list belongs in sortList, in its default order.
    EXPECT_EQ(arrayItems(sortParameters.findChild("sortList")), resets::defaultSortKeys());
    // An empty choice must still be stored as an array, which tells it apart from a missing one.
    // The null check has to stop the test before the count is read.
    ASSERT_NE(sortParameters.findChild("sortSort"), nullptr);
    EXPECT_EQ(sortParameters.findChild("sortSort")->count(), 0);
    // No city ticked, no day points typed: no dictionaries for them.
    EXPECT_EQ(root().child("constraint Overnight Cities").findChild("overnightCitiesYes"), nullptr);
    EXPECT_EQ(root().child("constraint Overnight Cities").findChild("overnightCitiesNo"), nullptr);
    EXPECT_EQ(root().child("points Days of Month").findChild("pointsDaysOfMonthPoints"), nullptr);
    // Every station is written, without points.
    velk::plistDict *stations =
        root().child("points Overnight Cities").findChild("pointsOvernightCities");
    ASSERT_NE(stations, nullptr);
    EXPECT_EQ(stations->count(), 83);
    // A missing key would return "none", so an empty text here shows that the station is present
    // with no points.
    EXPECT_EQ(stations->GetString("ABQ", "none"), QString());
    EXPECT_EQ(stations->GetString("TUS", "none"), QString());
}

// With no main window there is no list to resort, and the Save must not create a window just for
// that. Unlike instance(), openInstance() only reports an existing window, so the checks do not
// open one themselves.
TEST_F(SortPrefsSavingTest, SaveWithoutAMainWindowStoresAndOpensNone)
{
    ASSERT_EQ(MainWindow::openInstance(), nullptr);
    sortPrefs *window = open();
    window->control<QLineEdit>(QStringLiteral("constraintTAFBEF"))->setText("72");
    window->checkStoreSaveSortStuff();
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(MainWindow::openInstance(), nullptr);
    EXPECT_EQ(sortPrefs::openInstance(), nullptr);
    // The value is checked in both places the Save writes: the setting in memory and the tree.
    EXPECT_EQ(prefsModule::myConstraintTAFBEF, "72");
    EXPECT_EQ(stored("constraint TAFB", "constraintTAFBEF"), "72");
}

// A picked date goes from the setting into the calendar control and back through a Save without
// change. A second Save with nothing picked must then remove the stored dates and not leave the
// old ones behind.
TEST_F(SortPrefsSavingTest, SaveKeepsThePickedDatesOfTheMonth)
{
    const velk::Date tenth(2026, 3, 10);
    prefsModule::myFirstOfMonth = velk::Date(2026, 3, 1);
    // The list starts with a 0.0 entry that is no picked date, and the dates follow as seconds.
    // Both settings are in place before open(), which fills the calendar from them.
    prefsModule::myDatesSelected = {0.0, double(tenth.totalSeconds())};
    ASSERT_TRUE(open()->control<constraintCalendar>("constraintCalendar1")->DateIsSelected(tenth));
    open()->checkStoreSaveSortStuff();
    EXPECT_EQ(prefsModule::myDatesSelected, QList<double>({0.0, double(tenth.totalSeconds())}));
    velk::plistDict *dates = root().findChild("datesSelected");
    ASSERT_NE(dates, nullptr);
    // Two entries in memory give one in the tree, since the leading 0.0 is left out.
    EXPECT_EQ(dates->count(), 1);

    // With no date picked the tree keeps none.
    prefsModule::myDatesSelected = {0.0};
    // The first Save closed the window, so this open() reads the changed setting into a new one.
    open()->checkStoreSaveSortStuff();
    EXPECT_EQ(root().findChild("datesSelected"), nullptr);
}

// The window is no dialog, yet Return and Enter press the shown tab's Save
// and Escape its Cancel, wherever on the tab the focus is.
TEST_F(SortPrefsSavingTest, ReturnSavesAndEscapeCancelsOnEveryTab)
{
    // Each tab is tried with a different kind of control in focus, because a control could take
    // Return or Escape for itself before the window sees it.
    const struct
    {
        int tab;
        const char *focus;
    } tabs[] = {{0, "sortSort"}, {1, "constraintChoices"}, {2, "pointsACEditfield"}};
    // The keypad's Enter arrives as another key code with its own modifier, so it needs its own
    // case. Together with the three tabs this makes nine passes.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool saves;
    } keys[] = {
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, false},
    };
    for (const auto &tab : tabs) {
        for (const auto &key : keys) {
            SCOPED_TRACE(std::string(tab.focus) + (key.saves ? " saves" : " cancels"));
            // A pass that saves leaves "72" behind. Without the reset, the next window would open
            // with it, and a cancelling pass could not expect an empty setting.
            prefsModule::myConstraintTAFBEF.clear();
            sortPrefs *window = open();
            window->activateWindow();
            // Keyboard focus needs an active window, so the test waits for it; otherwise
            // focusWidget() below would not be the field.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))
                ->setCurrentIndex(tab.tab);
            // The same field is edited on every pass, whichever tab is shown, so a Save pressed on
            // one tab is seen to store what was typed on another.
            window->control<QLineEdit>(QStringLiteral("constraintTAFBEF"))->setText("72");
            QWidget *field = window->control(QString::fromLatin1(tab.focus));
            field->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), field);

            // The key goes to the focused control and not straight to the window, so the test
            // covers the whole way from there to Save or Cancel.
            QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
            EXPECT_EQ(sortPrefs::openInstance(), nullptr);
            EXPECT_EQ(prefsModule::myConstraintTAFBEF, key.saves ? "72" : "");
            // The current tab is remembered on both ways out, even when the edits are dropped.
            EXPECT_EQ(prefsModule::mySortPrefsTabPanel, tab.tab);
            EXPECT_EQ(shownTexts(), QStringList());
            // Deferred deletions wait for an event loop; sending them here removes the closed
            // window before the next pass opens its own.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// The settings file is written when the main window closes; a Save made
// after that writes it itself, or nothing would keep the pilot's settings.
TEST_F(SortPrefsSavingTest, SaveAfterTheMainWindowClosedWritesTheSettingsFile)
{
    MainWindow *main = MainWindow::instance();
    // Discards the texts from opening the main window, so that the check at the end sees only
    // later ones.
    shownTexts();
    sortPrefs *window = open();
    window->control<QLineEdit>(QStringLiteral("constraintTAFBEF"))->setText("72");
    window->checkStoreSaveSortStuff();
    // With the main window open, the file waits for it to close.
    EXPECT_EQ(velk::plist(settingsFile())
                  .root()
                  .child(QStringLiteral("constraint TAFB"))
                  .GetString(QStringLiteral("constraintTAFBEF")),
              QString());

    // This window is opened while the main window still exists and has to outlive it.
    window = open();
    main->close();
    // The closed main window goes away when its deferred deletion is handled; until then
    // openInstance() could still return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(MainWindow::openInstance(), nullptr);
    // Closing the main window may already have written the earlier "72", so only a different value
    // shows that this Save wrote the file.
    window->control<QLineEdit>(QStringLiteral("constraintTAFBEF"))->setText("80");
    window->checkStoreSaveSortStuff();
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(velk::plist(settingsFile())
                  .root()
                  .child(QStringLiteral("constraint TAFB"))
                  .GetString(QStringLiteral("constraintTAFBEF")),
              QStringLiteral("80"));
}
