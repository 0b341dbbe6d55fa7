// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "disk/files.h"
#include "linelist/brixlistbox.h"
#include "linelisttestsupport.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/resets.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

namespace {

// Exercises the two key lists of the sort preferences, the offered keys and the keys in use,
// together with the blank line check boxes. Keys move between the lists by double-click and are
// dragged within the list in use, and the expected rows are worked out from the default keys minus
// those taken. VelkGlobals holds the stored choice: it fills the lists when the window opens and
// takes the new choice on Save. A test therefore sets it first, and closes the window before
// trying another choice.
QStringList rows(const BrixListbox *list)
{
    QStringList texts;
    for (int row = 0; row < list->ListCount(); ++row)
        texts.append(list->Cell(row, 0));
    return texts;
}

// Keeps the order of the remaining keys. Each name in gone takes out one exact match, and a name
// that is not there changes nothing.
QStringList without(QStringList keys, const QStringList &gone)
{
    for (const QString &key : gone)
        keys.removeOne(key);
    return keys;
}

// Gives -1 for a key that is not in the list. The match is exact, so upper and lower case count.
int rowOf(const BrixListbox *list, const QString &text)
{
    return int(rows(list).indexOf(text));
}

// Fetches the lists through open() on each call, so a test that has closed the window gets the
// lists of a new one and holds no pointer into the old.
class SortKeyListsTest : public SortPrefsSavingTest
{
protected:
    BrixListbox *list() { return open()->control<BrixListbox>(QStringLiteral("sortList")); }
    BrixListbox *sort() { return open()->control<BrixListbox>(QStringLiteral("sortSort")); }

    // Selects a key in a list and double-clicks it.
    void moveFrom(BrixListbox *from, const QString &key)
    {
        // The double-click handlers act on the selected row, so the key has to be selected first.
        from->setListIndex(rowOf(from, key));
        if (from == list())
            open()->sortList_DoubleClick();
        else
            open()->sortSort_DoubleClick();
    }
};

const QStringList &offered()
{
    return resets::defaultSortKeys();
}

} // namespace

TEST_F(SortKeyListsTest, OpeningFillsBothListsFromTheChosenKeys)
{
    struct Case
    {
        const char *what;
        QStringList chosen;
        QStringList listLacks;
    };
    // The list in use shows the stored keys exactly as they are, repeats and odd letters included.
    // The offered list drops a key whatever its case: "pAY per dAY" takes out "Pay per Day", while
    // "Overlap" takes out nothing.
    const Case cases[] = {
        {"none chosen", {}, {}},
        {"two chosen, in their order", {"Pay", "Days Off"}, {"Pay", "Days Off"}},
        {"a key stored in other letters", {"pAY per dAY"}, {"Pay per Day"}},
        {"a key that is not offered", {"Overlap"}, {}},
        {"a key stored twice", {"Legs", "legs"}, {"Legs"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VelkGlobals::sortSortItems = c.chosen;
        EXPECT_EQ(rows(sort()), c.chosen);
        EXPECT_EQ(rows(list()), without(offered(), c.listLacks));
        // The lists are filled from sortSortItems when a window opens, so the next case needs this
        // one closed.
        open()->close();
    }
}

TEST_F(SortKeyListsTest, DoubleClicksMoveKeysBetweenTheLists)
{
    VelkGlobals::sortSortItems = {"Pay", "Overlap"};
    moveFrom(list(), "Legs");
    moveFrom(list(), "Aircraft Changes");
    // New keys come last, the least significant.
    EXPECT_EQ(rows(sort()), QStringList({"Pay", "Overlap", "Legs", "Aircraft Changes"}));

    EXPECT_EQ(list()->SelCount() + sort()->SelCount(), 0) << "after moving to Sort";
    moveFrom(sort(), "Pay");
    EXPECT_EQ(list()->SelCount(), 0) << "after moving Pay back";
    EXPECT_EQ(sort()->SelCount(), 0) << "after moving Pay back";
    // Pay was missing because of the stored choice and has just been put back, so only the two
    // moved keys are still gone.
    QStringList expected = without(offered(), {"Legs", "Aircraft Changes"});
    EXPECT_EQ(rows(list()), expected);
    EXPECT_EQ(rowOf(list(), "Pay"), rowOf(list(), "Max Legs Per Day") + 1);

    // A key that is not offered goes back in its alphabetical place.
    moveFrom(sort(), "Overlap");
    // Overlap now takes the row that Pay had, and Pay moves down by one.
    EXPECT_EQ(rowOf(list(), "Overlap"), rowOf(list(), "Max Legs Per Day") + 1);
    EXPECT_EQ(list()->SelCount() + sort()->SelCount(), 0);

    // With nothing selected a double-click moves nothing.
    const QStringList before = rows(list()) + rows(sort());
    list()->setListIndex(-1);
    sort()->setListIndex(-1);
    open()->sortList_DoubleClick();
    open()->sortSort_DoubleClick();
    EXPECT_EQ(rows(list()) + rows(sort()), before);
}

TEST_F(SortKeyListsTest, TheMouseMovesKeysAndTheHeadingIsNoTarget)
{
    sortPrefs *window = open();
    window->show();
    BrixListbox *from = list();
    // The point is taken while Legs is still in the list, because the double-click removes that
    // row.
    const QPoint onLegs = from->rowRect(rowOf(from, "Legs")).center();
    QTest::mouseClick(from->viewport(), Qt::LeftButton, {}, onLegs);
    QTest::mouseDClick(from->viewport(), Qt::LeftButton, {}, onLegs);
    EXPECT_EQ(rows(sort()), QStringList{"Legs"});

    // A press on the heading row neither selects nor sorts.
    sort()->setListIndex(0);
    // MouseDown is a handler that can be unset, so it is checked before it is called. The edge is
    // exact: a press at kHeadingHeight still belongs to the heading, and one pixel lower it does
    // not.
    ASSERT_TRUE(sort()->MouseDown);
    EXPECT_TRUE(sort()->MouseDown(10, BrixListbox::kHeadingHeight));
    EXPECT_FALSE(sort()->MouseDown(10, BrixListbox::kHeadingHeight + 1));
    EXPECT_TRUE(list()->MouseDown(10, 0));
}

// The pilot drags the keys in use into a new order with the mouse: Save
// keeps it, the close box drops it; the offered keys stay where they are.
TEST_F(SortKeyListsTest, TheMouseDragsTheKeysInUseIntoANewOrder)
{
    const QStringList chosen = {"Points", "Days Off", "Pay"};
    VelkGlobals::sortSortItems = chosen;
    sortPrefs *window = open();
    window->show();
    const QStringList offeredRows = rows(list());
    // The second number is a gap between rows, counted before the row is taken out. Dragging row 2
    // to gap 0 puts Pay first; dragging row 1 to gap 3 further down puts Points after the last of
    // the three rows.
    velktest::ListDriver(*sort()).handDrag(2, 0);
    EXPECT_EQ(rows(sort()), QStringList({"Pay", "Points", "Days Off"}));
    EXPECT_EQ(sort()->selectedRowList(), QList<int>{0});
    velktest::ListDriver(*sort()).handDrag(1, 3);
    EXPECT_EQ(rows(sort()), QStringList({"Pay", "Days Off", "Points"}));
    // One drag goes down and one goes up, as the offered list must refuse both directions.
    velktest::ListDriver(*list()).handDrag(0, 5);
    velktest::ListDriver(*list()).handDrag(6, 1);
    EXPECT_EQ(rows(list()), offeredRows);

    window->close();
    EXPECT_EQ(VelkGlobals::sortSortItems, chosen);
    window = open();
    window->show();
    EXPECT_EQ(rows(sort()), chosen);
    velktest::ListDriver(*sort()).handDrag(0, 3);
    ASSERT_EQ(rows(sort()), QStringList({"Days Off", "Pay", "Points"}));
    QTest::mouseClick(window->control<QPushButton>(QStringLiteral("SaveButtonS")), Qt::LeftButton);
    // The order is read back from disk, so this covers the file and not just the settings in
    // memory.
    velk::plist onDisk(velk::preferencesFolder() + QStringLiteral("/Velk.plist"));
    ASSERT_FALSE(onDisk.error) << onDisk.errorMessage.toStdString();
    QStringList stored;
    onDisk.root()
        .child(QStringLiteral("sortParameters"))
        .GetList(QStringLiteral("sortSort"), stored, 0);
    EXPECT_EQ(stored, QStringList({"Days Off", "Pay", "Points"}));
    // Save has closed the window, so sort() opens a new one, which must show the stored order.
    EXPECT_EQ(rows(sort()), QStringList({"Days Off", "Pay", "Points"}));
}

TEST_F(SortKeyListsTest, KeysGoBackInOrderWhateverTheLocale)
{
    // Turkish folds I and i apart; the lists must not.
    const QLocale before;
    // The default locale is shared by the whole program, so the old one is kept and put back
    // before the checks.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    VelkGlobals::sortSortItems = offered();
    QStringList reversed = offered();
    std::reverse(reversed.begin(), reversed.end());
    // With the last key going back first, each key has to be placed above those already there.
    // Simply appending them would leave the list reversed.
    for (const QString &key : reversed)
        moveFrom(sort(), key);
    QLocale::setDefault(before);
    EXPECT_EQ(rows(list()), offered());
    EXPECT_EQ(rows(sort()), QStringList());
}

TEST_F(SortKeyListsTest, TickingOneBlankLineOptionClearsTheOther)
{
    struct Case
    {
        bool blank;
        bool afterLocked;
        const char *ticked;
        bool blankAfter;
        bool afterLockedAfter;
    };
    // The first two rows tick one option while the other is set. The third ticks an unrelated box,
    // which must leave both as they were.
    const Case cases[] = {
        {false, true, "BlankLineCheckBox", true, false},
        {true, false, "BlankLockedLineCheckBox", false, true},
        {true, false, "ReserveLineCheckBox", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticked);
        prefsModule::myBlankLineCheckbox = c.blank;
        prefsModule::myBlankLockedLineCheckbox = c.afterLocked;
        sortPrefs *window = open();
        window->control<QCheckBox>(QString::fromLatin1(c.ticked))->click();
        EXPECT_EQ(window->control<QCheckBox>(QStringLiteral("BlankLineCheckBox"))->isChecked(),
                  c.blankAfter);
        EXPECT_EQ(
            window->control<QCheckBox>(QStringLiteral("BlankLockedLineCheckBox"))->isChecked(),
            c.afterLockedAfter);
        window->close();
    }

    // Unticking leaves the other box as it is.
    prefsModule::myBlankLineCheckbox = true;
    prefsModule::myBlankLockedLineCheckbox = false;
    open()->control<QCheckBox>(QStringLiteral("BlankLineCheckBox"))->click();
    EXPECT_FALSE(
        open()->control<QCheckBox>(QStringLiteral("BlankLockedLineCheckBox"))->isChecked());
}

TEST_F(SortKeyListsTest, BothBlankLineOptionsStoredKeepOnlyTheLastOnSave)
{
    // Clicking cannot bring this state about, as ticking one option clears the other, so the
    // settings are written directly.
    prefsModule::myBlankLineCheckbox = true;
    prefsModule::myBlankLockedLineCheckbox = true;
    open()->checkStoreSaveSortStuff();
    EXPECT_FALSE(prefsModule::myBlankLineCheckbox);
    EXPECT_TRUE(prefsModule::myBlankLockedLineCheckbox);
}

TEST_F(SortKeyListsTest, SaveStoresBothListsAndCancelNothing)
{
    VelkGlobals::sortSortItems = {"Pay"};
    moveFrom(list(), "Legs");
    // Closing without a Save drops the move of Legs, so the next window starts again with Pay
    // alone in use.
    open()->close();
    EXPECT_EQ(VelkGlobals::sortSortItems, QStringList{"Pay"});

    // rows() returns a copy of the texts, so the loop is not disturbed when moveFrom() takes rows
    // out of the list.
    for (const QString &key : rows(list()))
        moveFrom(list(), key);
    open()->checkStoreSaveSortStuff();
    EXPECT_EQ(VelkGlobals::sortListItems, QStringList());
    ASSERT_EQ(VelkGlobals::sortSortItems.size(), offered().size());
    // Pay was already in use, so the keys moved later must come behind it.
    EXPECT_EQ(VelkGlobals::sortSortItems.first(), "Pay");

    restart();
    // An emptied list must stay empty after a restart. If it were filled with the default keys
    // again, every key would stand in both lists.
    EXPECT_EQ(VelkGlobals::sortListItems, QStringList());
    EXPECT_EQ(VelkGlobals::sortSortItems.size(), offered().size());
    for (const QString &key : rows(sort()))
        moveFrom(sort(), key);
    // This is the opposite extreme: no key is in use, and that empty choice has to survive a
    // restart as well.
    open()->checkStoreSaveSortStuff();
    restart();
    EXPECT_EQ(VelkGlobals::sortSortItems, QStringList());
    EXPECT_EQ(VelkGlobals::sortListItems, offered());
    EXPECT_EQ(rows(list()), offered());
}
