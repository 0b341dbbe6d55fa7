// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "calendar/monthcalendar.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

namespace {

// Drives the constraints side of the sort preferences window through its controls and compares the
// result with the stored settings. Settings live in the shared prefsModule values: open() loads
// them into the controls, so a test sets them beforehand, and checkStoreSaveSortStuff() writes the
// controls back. Closing the window without that call leaves the stored values as they were. The
// two helpers below read and flip the boxes of the overnight cities list, where a city can be
// wanted or avoided.
constexpr int kYes = 0;
// Column 1 between the two boxes holds the city's code, so the avoided box sits in column 2.
constexpr int kNo = 2;

bool ticked(QTableWidget *list, int row, int column)
{
    // The cell must exist, since item() gives null for an empty one. A partly checked box counts
    // as not ticked.
    return list->item(row, column)->checkState() == Qt::Checked;
}

// A click on a box as the list takes it: the state flips.
void clickBox(QTableWidget *list, int row, int column)
{
    QTableWidgetItem *box = list->item(row, column);
    // Setting the state through the item makes the table announce a changed item, which is how the
    // window gets to apply its rule for the other box of the row. No mouse event is involved.
    box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace

TEST_F(SortPrefsSavingTest, TogglesNameTheirState)
{
    const std::tuple<const char *, const char *, const char *> toggles[] = {
        {"anyBevelButton", "All Pairings", "Any Pairing"},
        {"overnightBevelButton", "On", "Off"},
        {"payBevelButton", "On", "Off"},
        {"pointsPayBevelButton", "On", "Off"},
    };
    for (const auto &[name, pressed, released] : toggles) {
        SCOPED_TRACE(name);
        auto *toggle = open()->control<QPushButton>(QString::fromLatin1(name));
        toggle->click();
        // Holds only if the button opened released, because click() flips whatever state it finds.
        EXPECT_TRUE(toggle->isChecked());
        EXPECT_EQ(toggle->text(), QString::fromLatin1(pressed));
        toggle->click();
        EXPECT_EQ(toggle->text(), QString::fromLatin1(released));
    }
}

TEST_F(SortPrefsSavingTest, AStoredCaptionIsShownOnlyWhenThereIsOne)
{
    prefsModule::myAnyBevelButton = true;
    // With no stored caption the button keeps the text it was drawn with, even though it is
    // pressed: "Any Pairing" here, where a click would have given "All Pairings".
    prefsModule::myanyBevelbuttonCaption.clear();
    prefsModule::myOverNightBevelButton = true;
    prefsModule::myOverNightBevelButtonCaption = QStringLiteral("On");
    sortPrefs *window = open();
    auto *any = window->control<QPushButton>(QStringLiteral("anyBevelButton"));
    EXPECT_TRUE(any->isChecked());
    EXPECT_EQ(any->text(), "Any Pairing");
    EXPECT_EQ(window->control<QPushButton>(QStringLiteral("overnightBevelButton"))->text(), "On");
    // Saving takes the caption on display, so the empty stored caption is replaced by the text the
    // button shows.
    window->checkStoreSaveSortStuff();
    EXPECT_EQ(prefsModule::myanyBevelbuttonCaption, "Any Pairing");
}

TEST_F(SortPrefsSavingTest, TripLengthLabelsShowTheChosenLimit)
{
    // Opening shows the stored limits in red: k stands for k - 1.
    prefsModule::myTurnsBevelButton = 0;
    // The stored number is a menu row, one more than the limit shown: 1 gives "0" and 11 gives
    // "10". Both 0 and -1 give an empty label.
    prefsModule::myTwoDaysBevelButton = 1;
    prefsModule::myThreeDaysBevelButton = 11;
    prefsModule::myFourDaysBevelButton = -1;
    sortPrefs *window = open();
    const std::pair<const char *, const char *> opened[] = {
        {"turnsStaticText", ""},
        {"twoDayStaticText", "0"},
        {"threeDayStaticText", "10"},
        {"fourDayStaticText", ""},
    };
    for (const auto &[label, text] : opened) {
        SCOPED_TRACE(label);
        auto *shown = window->control<QLabel>(QString::fromLatin1(label));
        EXPECT_EQ(shown->text(), QString::fromLatin1(text));
        EXPECT_EQ(shown->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }

    // Choosing from a menu: "-" clears the label, a number shows it.
    auto *turns = window->control<QPushButton>(QStringLiteral("turnsBevelButton"));
    auto *label = window->control<QLabel>(QStringLiteral("turnsStaticText"));
    // Row 0 is the "-" entry. The last pair matters beyond the loop, as row 4 is the choice saved
    // below.
    const std::pair<int, const char *> chosen[] = {{11, "10"}, {1, "0"}, {0, ""}, {4, "3"}};
    for (const auto &[row, text] : chosen) {
        // Triggering the action directly avoids opening the menu, which would wait for a user. The
        // button keeps its own caption; the choice appears in the label beside it.
        turns->menu()->actions().at(row)->trigger();
        EXPECT_EQ(label->text(), QString::fromLatin1(text));
        EXPECT_EQ(turns->text(), "Turns");
    }
    window->checkStoreSaveSortStuff();
    // What is stored is the row, 4, and not the limit "3" that the label shows.
    EXPECT_EQ(prefsModule::myTurnsBevelButton, 4);
    // A limit cleared by the Sort menu's reset is kept as it was stored.
    EXPECT_EQ(prefsModule::myFourDaysBevelButton, -1);
}

TEST_F(SortPrefsSavingTest, StoredChoicesAreMatchedAndRefusedOnesReported)
{
    prefsModule::myacChangesPopupMenu = QStringLiteral("21"); // beyond the last row
    // Matched by the row's text and not by its index, as the check on currentText() shows.
    prefsModule::myDaysOffPopupMenu = QStringLiteral("12");
    prefsModule::myStartDayPopupMenu = 9; // no such day
    prefsModule::myConstraintTAFBEF = QStringLiteral("88");
    // Both flags of one group are set on purpose, a state the radio buttons themselves cannot
    // show.
    prefsModule::myCommuteToBase = true;
    prefsModule::myCommuteHome = true;
    prefsModule::myAMsOnlyRadiobutton = true;
    sortPrefs *window = open();
    const QStringList messages = shownTexts();
    // One message for two values that fit no row: the unmatched text "21" falls back to the first
    // row silently, while the day 9 is reported under its control's name. The assertion also
    // guards the first() call that follows.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains("startDayPopupMenu"));
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("acChangesPopupMenu"))->currentIndex(), 0);
    EXPECT_EQ(window->control<QComboBox>(QStringLiteral("daysOffPopupMenu"))->currentText(), "12");
    // The settings after the refused one still load.
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("constraintTAFBEF"))->text(), "88");
    // Of two choices of one group the later one wins.
    EXPECT_TRUE(window->control<QRadioButton>(QStringLiteral("commuteHome"))->isChecked());
    // Still checked next to commuteHome, so the two belong to different groups.
    EXPECT_TRUE(window->control<QRadioButton>(QStringLiteral("AMsOnly"))->isChecked());

    window->checkStoreSaveSortStuff();
    // Saving replaces the values that could not be shown: the unmatched "21" becomes empty and the
    // refused day 9 becomes 0. The commute choice that lost is stored as false.
    EXPECT_EQ(prefsModule::myacChangesPopupMenu, QString());
    EXPECT_EQ(prefsModule::myStartDayPopupMenu, 0);
    EXPECT_FALSE(prefsModule::myCommuteToBase);
    EXPECT_TRUE(prefsModule::myCommuteHome);
}

TEST_F(SortPrefsSavingTest, ACityIsWantedOrAvoidedNeverBoth)
{
    prefsModule::myOvernightCityYes = velk::CaseInsensitiveDict<bool>();
    // Lower case on purpose: the dictionary ignores case, so this entry must still tick the ATL
    // row.
    prefsModule::myOvernightCityYes->setValue("atl", true);
    prefsModule::myOvernightCityYes->setValue("XXX", true); // no such row
    prefsModule::myOvernightCityNo = velk::CaseInsensitiveDict<bool>();
    prefsModule::myOvernightCityNo->setValue("ATL", true);
    prefsModule::myOvernightCityNo->setValue("BOS", true);
    // An entry stored as false leaves its box unticked, which is why the one click on DEN further
    // down ticks it.
    prefsModule::myOvernightCityNo->setValue("DEN", false);
    sortPrefs *window = open();
    auto *cities = window->control<QTableWidget>(QStringLiteral("overnightCitiesListBox"));
    const int atl = 3, bos = 10, den = 23;
    // The row numbers are fixed by hand, so these checks stop the test if the list's order changes
    // and the clicks would land on other cities.
    ASSERT_EQ(cities->item(atl, 1)->text(), "ATL");
    ASSERT_EQ(cities->item(bos, 1)->text(), "BOS");
    ASSERT_EQ(cities->item(den, 1)->text(), "DEN");
    // Stored in both, shown in both.
    EXPECT_TRUE(ticked(cities, atl, kYes));
    EXPECT_TRUE(ticked(cities, atl, kNo));

    // Ticking one box of a row clears the other; clearing leaves it.
    struct Click
    {
        int row;
        int column;
        bool yes;
        bool no;
    };
    // The clicks build on each other and must stay in this order. BOS goes from avoided to wanted,
    // then to neither. ATL starts with both boxes ticked, so clicking its second box unticks that
    // one and leaves the first alone.
    const Click clicks[] = {
        {bos, kYes, true, false}, // BOS was avoided
        {bos, kYes, false, false},
        {atl, kNo, true, false}, // both were ticked: the clicked one clears
        {den, kNo, false, true},
    };
    for (const Click &c : clicks) {
        clickBox(cities, c.row, c.column);
        EXPECT_EQ(ticked(cities, c.row, kYes), c.yes) << c.row;
        EXPECT_EQ(ticked(cities, c.row, kNo), c.no) << c.row;
    }

    window->checkStoreSaveSortStuff();
    ASSERT_TRUE(prefsModule::myOvernightCityYes && prefsModule::myOvernightCityNo);
    // Saving rebuilds both dictionaries from the ticked boxes. ATL is left in one and DEN in the
    // other, while BOS, now unticked, and XXX, which never had a row, are gone.
    EXPECT_EQ(prefsModule::myOvernightCityYes->count(), 1);
    EXPECT_TRUE(prefsModule::myOvernightCityYes->value("ATL"));
    EXPECT_EQ(prefsModule::myOvernightCityNo->count(), 1);
    EXPECT_TRUE(prefsModule::myOvernightCityNo->value("DEN"));
    EXPECT_EQ(stored("constraint Overnight Cities", "overnightCitiesYes"), QString());
    EXPECT_EQ(
        root().child("constraint Overnight Cities").child("overnightCitiesNo").GetString("DEN"),
        "true");
}

TEST_F(SortPrefsSavingTest, ClearButtonsEmptyTheirColumns)
{
    // The two flags tell whether the wanted tick and the avoided tick survive the button.
    const std::tuple<const char *, bool, bool> cases[] = {
        {"clearYesBevelButton", false, true},
        {"clearNoBevelButton", true, false},
        {"clearAllBevelButton", false, false},
    };
    for (const auto &[button, yesLeft, noLeft] : cases) {
        SCOPED_TRACE(button);
        sortPrefs *window = open();
        auto *cities = window->control<QTableWidget>(QStringLiteral("overnightCitiesListBox"));
        auto *overnight = window->control<QPushButton>(QStringLiteral("overnightBevelButton"));
        // Pressed first to show that the clear buttons empty the boxes without releasing the
        // toggle or changing its caption.
        overnight->click();
        // The two ticks go into different rows, because in one row the second would clear the
        // first.
        clickBox(cities, 0, kYes);
        clickBox(cities, 82, kNo);
        window->control<QPushButton>(QString::fromLatin1(button))->click();
        EXPECT_EQ(ticked(cities, 0, kYes), yesLeft);
        EXPECT_EQ(ticked(cities, 82, kNo), noLeft);
        EXPECT_TRUE(overnight->isChecked());
        EXPECT_EQ(overnight->text(), "On");
        // Closed without saving, so the ticks do not reach the stored settings. The next pass
        // needs unticked boxes, since clickBox() flips them.
        window->close();
    }
}

TEST_F(SortPrefsSavingTest, PickedDaysOfTheMonthAreSavedOnlyBySave)
{
    prefsModule::myFirstOfMonth = velk::Date(2010, 3, 1);
    const velk::Date twelfth(2010, 3, 12, 9), third(2010, 3, 3, 9);
    // The stored list begins with a 0.0 entry that is no picked date. The picker shows just the
    // twelfth, and saving puts the 0.0 back in front.
    prefsModule::myDatesSelected = {0.0, double(twelfth.totalSeconds())};
    sortPrefs *window = open();
    auto *picker = window->control<constraintCalendar>(QStringLiteral("constraintCalendar1"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->datesSelected.dates(), QList<velk::Date>{twelfth});

    // Closing without Save keeps the stored dates.
    picker->datesSelected.toggle(twelfth, 3);
    window->close();
    EXPECT_EQ(prefsModule::myDatesSelected, (QList<double>{0.0, double(twelfth.totalSeconds())}));

    window = open();
    // The picker belongs to its window, so it is looked up again after reopening.
    picker = window->control<constraintCalendar>(QStringLiteral("constraintCalendar1"));
    picker->datesSelected.append(third);
    window->checkStoreSaveSortStuff();
    // Dates are saved in the order they were picked, so the third of the month comes after the
    // twelfth. The twelfth is back because the earlier toggle was never saved.
    const QList<double> saved{0.0, double(twelfth.totalSeconds()), double(third.totalSeconds())};
    EXPECT_EQ(prefsModule::myDatesSelected, saved);
    restart();
    EXPECT_EQ(prefsModule::myDatesSelected, saved);
    // The month is shared state, cleared here so that it does not linger after this test.
    prefsModule::myFirstOfMonth.reset();
}
