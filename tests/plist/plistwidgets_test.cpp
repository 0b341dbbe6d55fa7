/*
 * Checks the functions that carry the state of Qt widgets into a settings dictionary and back. The
 * Set functions store what a widget shows, the Get functions apply a stored entry to a widget, and
 * the Append functions add to an array and refuse a node that is none. Where a Get function finds
 * no entry, it stores the current state of the widget, so reading can change the document. Windows
 * and colours are stored under a key from the caller; controls supply the key through their object
 * name. Lists, tables and popups add an index to that name and keep their state in a dict of
 * "default" and "elements".
 */
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QWidget>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plist/plistwidgets.h"
#include "plisttestsupport.h"

using velk::plist;
using velk::plistDict;
using velktest::PlistFile;
using velktest::plistText;
using velktest::S;

namespace {

// The part of the primary screen that the desktop leaves to windows. Expected bounds are worked
// out from it, since it differs between machines.
QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

using PlistWidgets = velktest::PlistTest;

TEST_F(PlistWidgets, ColoursAreSixUpperCaseHexDigits)
{
    // Each channel takes two digits, padded with a zero: 10, 171 and 205 become 0A, AB and CD.
    const QList<std::pair<QColor, const char *>> colours = {
        {QColor(255, 8, 0), "FF0800"},
        {QColor(0, 0, 0), "000000"},
        {QColor(255, 255, 255), "FFFFFF"},
        {QColor(10, 171, 205), "0AABCD"},
    };
    for (const auto &[colour, text] : colours) {
        velk::SetColor(root, S("c"), colour);
        EXPECT_EQ(root.GetType(S("c")), S("string"));
        EXPECT_EQ(root.values().value(S("c")), S(text));
        EXPECT_EQ(velk::GetColor(root, S("c")), colour);
    }
    // An absent colour is stored as the default given, so 1, 2, 3 becomes "010203". Without a
    // default it is black, as the next key shows.
    EXPECT_EQ(velk::GetColor(root, S("missing"), QColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(root.values().value(S("missing")), S("010203"));
    EXPECT_EQ(velk::GetColor(root, S("black")), QColor(0, 0, 0));
    EXPECT_EQ(root.values().value(S("black")), S("000000"));

    root.SetInteger(S("n"), 5);
    // An entry of another type gives black and an error, not the default passed in.
    EXPECT_EQ(velk::GetColor(root, S("n"), QColor(9, 9, 9)), QColor(0, 0, 0));
    EXPECT_EQ(doc.errorMessage, S("Type Mismatch: n is a integer"));
    // The entry is an integer, so storing a colour there is refused and the 5 stays.
    velk::SetColor(root, S("n"), QColor(1, 1, 1));
    EXPECT_EQ(root.values().value(S("n")), S("5"));

    ASSERT_TRUE(root.AddArray(S("colours")));
    velk::AppendColor(root.child(S("colours")), QColor(255, 8, 0));
    EXPECT_EQ(root.child(S("colours")).GetString(S("0")), S("FF0800"));
    // The root is a dict, so the append is refused and reported in the document's message.
    velk::AppendColor(root, QColor(0, 0, 0));
    EXPECT_EQ(doc.errorMessage, S("root is not an array"));
}

TEST_F(PlistWidgets, AWindowStoredIsRestoredOnAnotherWindow)
{
    QWidget first;
    first.setWindowTitle(S("Lines"));
    first.setGeometry(30, 40, 320, 240);
    velk::SetWindow(root, S("viewLinesTextWindow"), first);
    plistDict &entry = root.child(S("viewLinesTextWindow"));
    EXPECT_EQ(entry.GetString(S("windowName")), S("Lines"));
    plistDict &pos = entry.child(S("WindowPos"));
    // The keys come back in the order in which they were stored, so this fixes their order as well
    // as their names.
    EXPECT_EQ(pos.types().keys(), (QStringList{S("left"), S("top"), S("width"), S("height")}));
    EXPECT_EQ(pos.GetType(S("width")), S("integer"));
    EXPECT_EQ(pos.GetInteger(S("width")), 320);

    QWidget second;
    // The second window starts with another size and no title, so the matches below can come only
    // from the stored entry.
    second.resize(500, 400);
    velk::GetWindow(root, S("viewLinesTextWindow"), second);
    EXPECT_EQ(second.windowTitle(), S("Lines"));
    EXPECT_EQ(second.geometry(), QRect(30, 40, 320, 240));

    // Storing again replaces title and bounds and keeps other keys.
    entry.SetString(S("extra"), S("kept"));
    first.setWindowTitle(S("Lines 2"));
    first.setGeometry(50, 60, 300, 200);
    // Storing again writes into the nodes already there. That is why entry and pos, fetched before
    // this call, can still be used afterwards.
    velk::SetWindow(root, S("viewLinesTextWindow"), first);
    EXPECT_EQ(entry.GetString(S("windowName")), S("Lines 2"));
    EXPECT_EQ(pos.GetInteger(S("left")), 50);
    EXPECT_EQ(entry.GetString(S("extra")), S("kept"));
}

// Nothing calls SetWindow here: GetWindow itself creates the entry from the title and bounds that
// the window has.
TEST_F(PlistWidgets, AWindowWithoutAnEntryKeepsItsBoundsAndStoresThem)
{
    QWidget window;
    window.setWindowTitle(S("Main"));
    window.setGeometry(20, 30, 400, 300);
    velk::GetWindow(root, S("MainWindow"), window);
    EXPECT_EQ(window.windowTitle(), S("Main"));
    EXPECT_EQ(window.geometry(), QRect(20, 30, 400, 300));
    plistDict &pos = root.child(S("MainWindow")).child(S("WindowPos"));
    EXPECT_EQ(pos.GetInteger(S("top")), 30);
    EXPECT_EQ(pos.GetInteger(S("height")), 300);
}

TEST_F(PlistWidgets, RestoredBoundsStayOnAScreenAndWithinTheWindowsSizes)
{
    const QRect area = screenArea();
    // Without a usable screen area the expected bounds below would mean nothing.
    ASSERT_TRUE(area.isValid());
    // stored is written to the entry as it stands; expected is the geometry the window must have
    // after GetWindow.
    struct Case
    {
        const char *name;
        QRect stored;
        QRect expected;
    };
    // QRect::right() is left plus width minus 1, hence the + 1 in the second row: in an area from
    // 0 with a width of 1920, right() is 1919 and a window 200 wide lands at 1720. A zero size
    // gives the 260 by 180 the window already has, 10 by 10 is raised to the minimum of 120 by 90,
    // and a size three times the area is cut to the area.
    const QList<Case> cases = {
        {"inside", QRect(area.left() + 10, area.top() + 10, 200, 150),
         QRect(area.left() + 10, area.top() + 10, 200, 150)},
        {"far right and below", QRect(area.right() + 5000, area.bottom() + 5000, 200, 150),
         QRect(area.right() + 1 - 200, area.bottom() + 1 - 150, 200, 150)},
        {"far left and above", QRect(-9000, -9000, 200, 150),
         QRect(area.left(), area.top(), 200, 150)},
        {"zero size gives the design size", QRect(area.left() + 5, area.top() + 5, 0, 0),
         QRect(area.left() + 5, area.top() + 5, 260, 180)},
        {"below the minimum", QRect(area.left(), area.top(), 10, 10),
         QRect(area.left(), area.top(), 120, 90)},
        {"larger than the screen",
         QRect(area.left(), area.top(), area.width() * 3, area.height() * 3),
         QRect(area.left(), area.top(), area.width(), area.height())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without an entry. The child calls then create both dicts, so pos has to
        // be fetched after the removal.
        root.Remove(S("w"));
        plistDict &pos = root.child(S("w")).child(S("WindowPos"));
        pos.SetInteger(S("left"), c.stored.x());
        pos.SetInteger(S("top"), c.stored.y());
        pos.SetInteger(S("width"), c.stored.width());
        pos.SetInteger(S("height"), c.stored.height());
        QWidget window;
        window.setMinimumSize(120, 90);
        // The minimum and the design size are set before GetWindow, which takes them into account
        // when it works out the bounds.
        window.resize(260, 180);
        velk::GetWindow(root, S("w"), window);
        EXPECT_EQ(window.geometry(), c.expected);
    }
}

TEST_F(PlistWidgets, AnIncompleteWindowEntryIsCompleted)
{
    root.child(S("w")).child(S("WindowPos")).SetInteger(S("left"), 15);
    QWidget window;
    window.setWindowTitle(S("Before"));
    window.resize(260, 180);
    velk::GetWindow(root, S("w"), window);
    // The entry exists but has no windowName, so an empty one is added and applied. A window with
    // no entry at all keeps its title instead.
    EXPECT_EQ(window.windowTitle(), QString());
    EXPECT_EQ(root.child(S("w")).GetType(S("windowName")), S("string"));
    plistDict &pos = root.child(S("w")).child(S("WindowPos"));
    EXPECT_EQ(pos.count(), 4);
    // The absent height is filled in as 0, and a stored size of 0 leaves the window as large as it
    // was.
    EXPECT_EQ(pos.GetInteger(S("height")), 0);
    EXPECT_EQ(window.size(), QSize(260, 180));

    // A plain value under the key is no window entry: nothing changes.
    root.SetString(S("plain"), S("x"));
    // Neither function turns a string into a window entry: the stored text and the size of the
    // window both stay.
    velk::GetWindow(root, S("plain"), window);
    velk::SetWindow(root, S("plain"), window);
    EXPECT_EQ(root.GetString(S("plain")), S("x"));
    EXPECT_EQ(window.size(), QSize(260, 180));
}

TEST_F(PlistWidgets, AppendWindowAddsAWindowElement)
{
    ASSERT_TRUE(root.AddArray(S("windows")));
    plistDict &windows = root.child(S("windows"));
    windows.AppendString(S("first"));
    QWidget window;
    window.setWindowTitle(S("Pairing"));
    window.setGeometry(1, 2, 300, 200);
    velk::AppendWindow(windows, window);
    ASSERT_NE(windows.index(1), nullptr);
    // The string took position 0, so the window becomes element 1 and is named after that
    // position.
    EXPECT_EQ(windows.index(1)->name(), S("1"));
    EXPECT_EQ(windows.index(1)->GetString(S("windowName")), S("Pairing"));
    EXPECT_EQ(windows.index(1)->child(S("WindowPos")).GetInteger(S("width")), 300);
    velk::AppendWindow(root, window);
    EXPECT_EQ(doc.errorMessage, S("root is not an array"));
}

// Takes the controls with one value in turn: edit field, check box, radio buttons and static text.
TEST_F(PlistWidgets, SingleValueControlsAreKeyedByTheirNames)
{
    QLineEdit field;
    field.setObjectName(S("FirstNameField"));
    field.setText(S("Ann"));
    velk::SetEditField(root, field);
    EXPECT_EQ(root.GetString(S("FirstNameField")), S("Ann"));

    QLineEdit other;
    // The name differs from the stored key in letter case only, and the entry is still found.
    other.setObjectName(S("firstnamefield"));
    velk::GetEditField(root, other);
    EXPECT_EQ(other.text(), S("Ann"));

    QLineEdit fresh;
    fresh.setObjectName(S("LastNameField"));
    fresh.setText(S("own text"));
    // With no entry under its name, the field keeps its own text, and that text becomes the entry.
    velk::GetEditField(root, fresh);
    EXPECT_EQ(fresh.text(), S("own text"));
    EXPECT_EQ(root.GetString(S("LastNameField")), S("own text"));

    QCheckBox box;
    box.setObjectName(S("showPairings"));
    box.setChecked(true);
    velk::GetCheckbox(root, box);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(root.GetType(S("showPairings")), S("boolean"));
    root.SetBoolean(S("showPairings"), false);
    velk::GetCheckbox(root, box);
    EXPECT_FALSE(box.isChecked());
    // The box is checked again while the entry still says false, so the stored "true" below must
    // come from SetCheckbox.
    box.setChecked(true);
    velk::SetCheckbox(root, box);
    EXPECT_EQ(root.values().value(S("showPairings")), S("true"));

    // Radio buttons with the same parent exclude one another in Qt. The parent also deletes them.
    QWidget group;
    auto *a = new QRadioButton(&group);
    auto *b = new QRadioButton(&group);
    a->setObjectName(S("airportCodeRadioButton"));
    b->setObjectName(S("cityNameRadioButton"));
    a->setChecked(true);
    velk::SetRadio(root, *a);
    velk::SetRadio(root, *b);
    EXPECT_TRUE(root.GetBoolean(S("airportCodeRadioButton"), false));
    // The default is the opposite of the expected answer, so false can come only from the stored
    // entry.
    EXPECT_FALSE(root.GetBoolean(S("cityNameRadioButton"), true));
    root.SetBoolean(S("airportCodeRadioButton"), false);
    root.SetBoolean(S("cityNameRadioButton"), true);
    // Qt keeps one button of such a group checked, so a is sure to be cleared only once b is
    // checked. Both are therefore restored before either is examined.
    velk::GetRadio(root, *a);
    velk::GetRadio(root, *b);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());

    QLabel label;
    label.setObjectName(S("caption"));
    root.SetString(S("caption"), S("<b>not bold</b>"));
    velk::GetStaticText(root, label);
    EXPECT_EQ(label.text(), S("<b>not bold</b>"));
    // A QLabel by default guesses whether its text is markup. The plain format makes the tags
    // appear as typed.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    label.setText(S("stored"));
    velk::SetStaticText(root, label);
    EXPECT_EQ(root.GetString(S("caption")), S("stored"));
}

TEST_F(PlistWidgets, ListBoxStateIsStoredAndRestored)
{
    QListWidget list;
    list.setObjectName(S("ListBox1"));
    // The controlIndex property completes the key: "ListBox1" with index 0 is stored as
    // "ListBox1.0".
    list.setProperty("controlIndex", 0);
    list.addItems({S("A"), S("B")});
    list.setCurrentRow(1);
    velk::SetListbox(root, list);
    ASSERT_TRUE(root.Exists(S("ListBox1.0")));
    plistDict &state = root.child(S("ListBox1.0"));
    // The selection is kept as the text of the row, not as its number.
    EXPECT_EQ(state.GetString(S("default")), S("B"));
    EXPECT_EQ(state.child(S("elements")).GetString(S("0")), S("A"));
    EXPECT_EQ(state.child(S("elements")).GetString(S("1")), S("B"));

    // A second store replaces the first.
    list.addItem(S("C"));
    velk::SetListbox(root, list);
    // The old state node is gone with the old entry.
    plistDict &replaced = root.child(S("ListBox1.0"));
    EXPECT_EQ(replaced.child(S("elements")).count(), 3);

    // The lower-case "b" must still select the row "B", which is row 1.
    replaced.SetString(S("default"), S("b"));
    QListWidget restored;
    restored.setObjectName(S("ListBox1"));
    restored.setProperty("controlIndex", 0);
    velk::GetListbox(root, restored, true);
    ASSERT_EQ(restored.count(), 3);
    EXPECT_EQ(restored.item(2)->text(), S("C"));
    EXPECT_EQ(restored.currentRow(), 1);

    QListWidget unselected;
    unselected.setObjectName(S("ListBox1"));
    unselected.setProperty("controlIndex", 0);
    // With false the items are restored but the stored default is not applied, so no row is
    // current.
    velk::GetListbox(root, unselected, false);
    EXPECT_EQ(unselected.count(), 3);
    EXPECT_EQ(unselected.currentRow(), -1);

    QListWidget empty;
    empty.setObjectName(S("Other"));
    velk::GetListbox(root, empty, true);
    EXPECT_EQ(empty.count(), 0);
    // Without a controlIndex property the key ends in -1. The absent entry is created with an
    // empty default and an empty array.
    ASSERT_TRUE(root.Exists(S("Other.-1")));
    EXPECT_EQ(root.child(S("Other.-1")).GetString(S("default")), QString());
    EXPECT_TRUE(root.child(S("Other.-1")).child(S("elements")).isArray());
}

TEST_F(PlistWidgets, AListBoxOfSeveralColumnsStoresRowsOfCells)
{
    QTableWidget table(2, 3);
    table.setObjectName(S("grid"));
    // The cells name their own place, so "r1c2" is row 1, column 2. The table takes ownership of
    // the items.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            table.setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
    table.setCurrentCell(1, 2);
    velk::SetListbox(root, table);
    plistDict &elements = root.child(S("grid.-1")).child(S("elements"));
    // The current cell is in column 2, but the default is the text in the first column of that
    // row.
    EXPECT_EQ(root.child(S("grid.-1")).GetString(S("default")), S("r1c0"));
    ASSERT_NE(elements.index(1), nullptr);
    EXPECT_EQ(elements.index(1)->GetString(S("2")), S("r1c2"));

    QTableWidget narrower(0, 2);
    narrower.setObjectName(S("grid"));
    // The table keeps its two columns and the third cell of each stored row is passed over. The
    // default "r1c0" still finds row 1.
    velk::GetListbox(root, narrower, true);
    ASSERT_EQ(narrower.rowCount(), 2);
    EXPECT_EQ(narrower.item(1, 1)->text(), S("r1c1"));
    EXPECT_EQ(narrower.columnCount(), 2);
    EXPECT_EQ(narrower.currentRow(), 1);

    // A one-column list restored from rows of cells gets empty rows.
    QListWidget single;
    single.setObjectName(S("grid"));
    velk::GetListbox(root, single, false);
    ASSERT_EQ(single.count(), 2);
    EXPECT_EQ(single.item(0)->text(), QString());
    // And a table restored from a one-column state takes the texts into its
    // first column.
    QListWidget source;
    source.setObjectName(S("names"));
    source.addItems({S("x"), S("y")});
    velk::SetListbox(root, source);
    QTableWidget wide(0, 2);
    wide.setObjectName(S("names"));
    velk::GetListbox(root, wide, false);
    ASSERT_EQ(wide.rowCount(), 2);
    EXPECT_EQ(wide.item(1, 0)->text(), S("y"));
}

// A popup uses the same layout as a list box: the current text under "default" and the items under
// "elements".
TEST_F(PlistWidgets, PopupMenuStateIsStoredAndRestored)
{
    QComboBox popup;
    popup.setObjectName(S("monthPopup"));
    popup.addItems({S("January"), S("February"), S("March")});
    popup.setCurrentIndex(2);
    velk::SetPopup(root, popup);
    plistDict &state = root.child(S("monthPopup.-1"));
    EXPECT_EQ(state.GetString(S("default")), S("March"));
    EXPECT_EQ(state.child(S("elements")).count(), 3);

    QComboBox restored;
    restored.setObjectName(S("monthPopup"));
    velk::GetPopup(root, restored, true);
    ASSERT_EQ(restored.count(), 3);
    // "March" is looked up among the restored items, which makes index 2 current.
    EXPECT_EQ(restored.currentIndex(), 2);

    velk::AppendPopup(root, popup);
    EXPECT_EQ(doc.errorMessage, S("root is not an array"));
    ASSERT_TRUE(root.AddArray(S("controls")));
    velk::AppendPopup(root.child(S("controls")), popup);
    // Unlike an appended window, the popup is stored in the array under its own key and not under
    // a position.
    EXPECT_TRUE(root.child(S("controls")).Exists(S("monthPopup.-1")));
}

TEST_F(PlistWidgets, DumpsGoToTheClipboard)
{
    root.SetString(S("k"), S("v"));
    // Known text is put on the clipboard first, to show whether a dump replaces it or adds to it.
    QGuiApplication::clipboard()->setText(S("before"));
    velk::Dump(doc);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), doc.DumpText());
    QGuiApplication::clipboard()->setText(S("before"));
    velk::Dump(root, 0);
    // Dumping a node adds to the text already on the clipboard, whereas dumping the document above
    // replaced it. The lines of the dump end in carriage returns.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              S("before<key>k</key>\r<search/>\r<string>v</string>\r"));
}
