// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStringList>
#include <QStyle>
#include <QTest>

#include "linelist/brixlistbox.h"
#include "linelisttestsupport.h"
#include "text/checked.h"
#include "widgets/messages.h"

using velktest::ListDriver;

namespace {

// A list of one column "Key" and the given first cells, shown on screen.
class BrixListboxTest : public ::testing::Test
{
protected:
    void fill(const QStringList &texts)
    {
        list.setColumnCount(2);
        list.setHeading(0, QStringLiteral("Key"));
        list.setHeading(1, QStringLiteral("Other"));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            list.AddRow(texts[i]);
            list.setRowTag(list.LastIndex(), static_cast<qint32>(i));
        }
        list.setSortedColumn(0);
        list.resize(300, 400);
        list.show();
        QApplication::processEvents();
        QObject::connect(&list, &BrixListbox::Change, [this] { ++changes; });
        QObject::connect(&list, &BrixListbox::SortComplete, [this] { ++sortsComplete; });
    }

    // Sixty rows "0" to "59" with multiple selection, the list in front and
    // focused; false when the window did not come to the front.
    [[nodiscard]] bool fillSixtyFocused()
    {
        QStringList texts;
        for (int i = 0; i < 60; ++i)
            texts << QString::number(i);
        fill(texts);
        list.setMultipleSelection(true);
        list.activateWindow();
        const bool active = QTest::qWaitForWindowActive(&list);
        list.setFocus();
        return active;
    }

    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < list.ListCount(); ++row)
            texts << list.Cell(row, c);
        return texts;
    }

    BrixListbox list;
    ListDriver drive{list};
    int changes = 0;
    int sortsComplete = 0;
};

} // namespace

TEST_F(BrixListboxTest, RowsCellsAndTagsFollowInsertAndRemove)
{
    fill({"a", "b", "c"});
    list.InsertRow(1, QStringLiteral("x"));
    EXPECT_EQ(list.LastIndex(), 1);
    list.setCell(1, 1, QStringLiteral("second"));
    list.setRowTag(1, 42);
    list.RemoveRow(0);
    EXPECT_EQ(column(0), QStringList({"x", "b", "c"}));
    EXPECT_EQ(list.Cell(0, 1), QStringLiteral("second"));
    EXPECT_EQ(list.RowTag(0), 42);
    EXPECT_EQ(list.RowTag(1), 1);
    list.AddRow();
    EXPECT_EQ(list.Cell(3, 0), QString());
    EXPECT_EQ(list.LastIndex(), 3);
}

TEST_F(BrixListboxTest, CellsOutsideTheListRaiseInsteadOfReadingPastIt)
{
    fill({"a"});
    EXPECT_THROW(list.Cell(1, 0), velk::OutOfBounds);
    EXPECT_THROW(list.Cell(0, 2), velk::OutOfBounds);
    EXPECT_THROW(list.setRowTag(-1, 3), velk::OutOfBounds);
    EXPECT_THROW(list.Heading(5), velk::OutOfBounds);
    EXPECT_THROW(list.InsertRow(3), velk::OutOfBounds);
    EXPECT_THROW(list.Selected(1), velk::OutOfBounds);
}

TEST_F(BrixListboxTest, AZeroWidthHidesAColumnAndAWidthShowsItAgain)
{
    fill({"a"});
    list.setColumnWidth(0, 0);
    list.setColumnWidth(1, 47);
    EXPECT_EQ(list.ColumnWidth(0), 0);
    EXPECT_TRUE(list.isColumnHidden(0));
    EXPECT_EQ(list.ColumnWidth(1), 47);
    list.setColumnWidth(0, 35);
    EXPECT_EQ(list.ColumnWidth(0), 35);
}

TEST_F(BrixListboxTest, SortIsStableWhenTheComparisonAnswersMinusOneForEqualRows)
{
    fill({"2", "1", "2", "1", "3"});
    // Numeric comparison that never answers 0, as the line list's does.
    list.CompareRows = [this](int a, int b, int c, int &result) {
        result = list.Cell(a, c).toInt() > list.Cell(b, c).toInt() ? 1 : -1;
        return true;
    };
    list.Sort();
    EXPECT_EQ(column(0), QStringList({"1", "1", "2", "2", "3"}));
    QStringList tags;
    for (int row = 0; row < list.ListCount(); ++row)
        tags << QString::number(list.RowTag(row));
    EXPECT_EQ(tags, QStringList({"1", "3", "0", "2", "4"}));

    list.setSortAscending(false);
    list.Sort();
    tags.clear();
    for (int row = 0; row < list.ListCount(); ++row)
        tags << QString::number(list.RowTag(row));
    EXPECT_EQ(tags, QStringList({"4", "0", "2", "1", "3"}));
}

TEST_F(BrixListboxTest, WithoutAComparisonRowsSortByTextIgnoringCase)
{
    fill({"b", "C", "a", "B"});
    list.Sort();
    EXPECT_EQ(column(0), QStringList({"a", "b", "B", "C"}));
}

TEST_F(BrixListboxTest, TheGuardedSortSortsOnceAndCompletesOnce)
{
    fill({"c", "a", "b"});
    EXPECT_TRUE(list.SortColumn(0));
    EXPECT_EQ(column(0), QStringList({"a", "b", "c"}));
    EXPECT_EQ(sortsComplete, 1);
}

TEST_F(BrixListboxTest, ASortRequestFromWithinTheSortIsRefused)
{
    fill({"c", "a", "b"});
    QList<bool> innerAnswers;
    list.CompareRows = [&](int, int, int, int &) {
        innerAnswers.append(list.SortColumn(0));
        return false;
    };
    EXPECT_TRUE(list.SortColumn(0));
    ASSERT_FALSE(innerAnswers.isEmpty());
    EXPECT_FALSE(innerAnswers.contains(true));
    EXPECT_EQ(sortsComplete, 1);
    EXPECT_EQ(column(0), QStringList({"a", "b", "c"}));
}

TEST_F(BrixListboxTest, AFailedSortReleasesTheGuard)
{
    fill({"c", "a", "b"});
    list.CompareRows = [](int, int, int, int &) -> bool { throw velk::OutOfBounds(9, 3); };
    EXPECT_THROW(list.SortColumn(0), velk::OutOfBounds);
    EXPECT_EQ(sortsComplete, 0);
    list.CompareRows = nullptr;
    EXPECT_TRUE(list.SortColumn(0));
    EXPECT_EQ(sortsComplete, 1);
}

TEST_F(BrixListboxTest, APressOnTheHeadingSortsUnlessTheOwnerConsumesIt)
{
    fill({"c", "a", "b"});
    QWidget *heading = list.header()->viewport();
    const int headingY = list.RowFromXY(5, BrixListbox::kHeadingHeight);
    EXPECT_EQ(headingY, -1);

    list.MouseDown = [](int, int y) { return y <= BrixListbox::kHeadingHeight; };
    drive.press(heading, QPoint(10, heading->height() - 1));
    EXPECT_EQ(column(0), QStringList({"c", "a", "b"}));
    EXPECT_EQ(sortsComplete, 0);

    // The first press on a heading sorts ascending, the next one descending.
    list.MouseDown = nullptr;
    list.setSortedColumn(-1);
    drive.press(heading, QPoint(10, 5));
    EXPECT_EQ(column(0), QStringList({"a", "b", "c"}));
    EXPECT_EQ(sortsComplete, 1);
    drive.press(heading, QPoint(10, 5));
    EXPECT_EQ(column(0), QStringList({"c", "b", "a"}));
    EXPECT_EQ(sortsComplete, 2);
}

TEST_F(BrixListboxTest, TheHeadingRowEndsAtTwentyPixels)
{
    fill({"a", "b"});
    EXPECT_EQ(list.RowFromXY(5, 20), -1);
    EXPECT_EQ(list.RowFromXY(5, 21), 0);
    const QPoint headingBottom = list.header()->mapTo(&list, QPoint(0, list.header()->height()));
    EXPECT_EQ(headingBottom.y(), 21);
}

TEST_F(BrixListboxTest, APressAsksMouseDownThenCellClickThenSelects)
{
    fill({"a", "b", "c"});
    QStringList calls;
    list.MouseDown = [&](int x, int y) {
        calls << QStringLiteral("MouseDown %1").arg(list.RowFromXY(x, y));
        return false;
    };
    list.CellClick = [&](int row, int, int, int, BrixListbox::ClickKeys keys) {
        calls << QStringLiteral("CellClick %1 %2%3 selected=%4")
                     .arg(row)
                     .arg(keys.control ? "control" : "-", keys.command ? "command" : "-")
                     .arg(list.Selected(row));
        return false;
    };
    QObject::connect(&list, &BrixListbox::Change,
                     [&] { calls << QStringLiteral("Change %1").arg(list.SelCount()); });
    drive.click(1);
    EXPECT_EQ(calls, QStringList({"MouseDown 1", "CellClick 1 -- selected=0", "Change 1"}));

    calls.clear();
    list.setMultipleSelection(true);
    drive.click(2, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(calls, QStringList({"MouseDown 2", "CellClick 2 -command selected=0", "Change 2"}));

    calls.clear();
    drive.click(0, Qt::RightButton);
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[1], QStringLiteral("CellClick 0 control- selected=0"));
}

TEST_F(BrixListboxTest, AConsumedPressNeitherClicksNorSelects)
{
    fill({"a", "b"});
    int clicks = 0;
    list.MouseDown = [](int, int) { return true; };
    list.CellClick = [&](int, int, int, int, BrixListbox::ClickKeys) {
        ++clicks;
        return false;
    };
    drive.click(0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(list.SelCount(), 0);
    list.MouseDown = nullptr;
    list.CellClick = [](int, int, int, int, BrixListbox::ClickKeys) { return true; };
    drive.click(0);
    EXPECT_EQ(list.SelCount(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(BrixListboxTest, AFailingHandlerIsReportedAndStopsThePress)
{
    fill({"a"});
    list.setObjectName(QStringLiteral("ListBox1"));
    velk::Messages::takeShown();
    list.CellClick = [](int, int, int, int, BrixListbox::ClickKeys) -> bool {
        throw velk::OutOfBounds(4, 1);
    };
    drive.click(0);
    const auto shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("ListBox1_CellClick")));
    EXPECT_EQ(list.SelCount(), 0);
}

TEST_F(BrixListboxTest, DraggedRowsLandTogetherAtTheNewPositionAndStaySelected)
{
    const struct
    {
        QList<int> selected;
        int pressRow;
        int dropBefore; // the gap the pointer is released at, 0 to ListCount
        int newPosition;
        QStringList order;
    } cases[] = {
        {{0}, 0, 3, 2, {"b", "c", "a", "d", "e"}},    {{4}, 4, 1, 1, {"a", "e", "b", "c", "d"}},
        {{1, 3}, 3, 5, 3, {"a", "c", "e", "b", "d"}}, {{1, 3}, 1, 0, 0, {"b", "d", "a", "c", "e"}},
        {{0, 4}, 0, 2, 1, {"b", "a", "e", "c", "d"}},
    };
    fill({"a", "b", "c", "d", "e"});
    list.setMultipleSelection(true);
    list.setEnableDragReorder(true);
    QList<int> dragRows;
    QList<int> positions;
    list.DragRow = [&](int row) {
        dragRows << row;
        return true;
    };
    list.DragReorderRows = [&](int position, int) {
        positions << position;
        return false;
    };
    for (const auto &c : cases) {
        list.DeleteAllRows();
        for (const char *text : {"a", "b", "c", "d", "e"})
            list.AddRow(QString::fromLatin1(text));
        for (int row : c.selected)
            list.setSelected(row, true);
        dragRows.clear();
        positions.clear();
        changes = 0;
        drive.drag(c.pressRow, c.dropBefore);
        EXPECT_EQ(dragRows, QList<int>({c.pressRow}));
        EXPECT_EQ(positions, QList<int>({c.newPosition}));
        EXPECT_EQ(column(0), c.order) << c.newPosition;
        QList<int> expected;
        for (int i = 0; i < c.selected.size(); ++i)
            expected << c.newPosition + i;
        EXPECT_EQ(list.selectedRowList(), expected);
        EXPECT_EQ(changes, 1);
    }
}

// A hand presses any row, selected or not, and moves straight down or up:
// the row goes where the pointer is let go, in a list of one selected row
// as in a list of several, also when the owner has no handler for the
// start of a drag.
TEST_F(BrixListboxTest, ARowPressedAndMovedStraightToAGapLandsThere)
{
    const struct
    {
        bool multiple;
        int selectedBefore; // -1: none
        int pressRow;
        int dropBefore;
        QStringList order;
        int selectedAfter;
    } cases[] = {
        {false, -1, 0, 3, {"b", "c", "a", "d", "e"}, 2},
        {false, 4, 1, 5, {"a", "c", "d", "e", "b"}, 4},
        {false, 2, 2, 0, {"c", "a", "b", "d", "e"}, 0},
        {false, -1, 3, 1, {"a", "d", "b", "c", "e"}, 1},
        {true, -1, 0, 3, {"b", "c", "a", "d", "e"}, 2},
        {true, 4, 1, 5, {"a", "c", "d", "e", "b"}, 4},
    };
    fill({"a", "b", "c", "d", "e"});
    list.setEnableDragReorder(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiple << " " << c.pressRow << " " << c.dropBefore);
        list.DeleteAllRows();
        for (const char *text : {"a", "b", "c", "d", "e"})
            list.AddRow(QString::fromLatin1(text));
        list.setMultipleSelection(c.multiple);
        if (c.selectedBefore >= 0)
            list.setSelected(c.selectedBefore, true);
        drive.handDrag(c.pressRow, c.dropBefore);
        EXPECT_EQ(column(0), c.order);
        EXPECT_EQ(list.selectedRowList(), QList<int>({c.selectedAfter}));
    }
}

TEST_F(BrixListboxTest, AnOwnerCanRefuseADragOrTakeTheDrop)
{
    fill({"a", "b", "c"});
    list.setEnableDragReorder(true);
    list.setSelected(0, true);
    int drops = 0;
    list.DragRow = [](int) { return false; };
    list.DragReorderRows = [&](int, int) {
        ++drops;
        return true;
    };
    drive.drag(0, 3);
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(column(0), QStringList({"a", "b", "c"}));

    list.DragRow = [](int) { return true; };
    drive.drag(0, 3);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(column(0), QStringList({"a", "b", "c"}));
}

TEST_F(BrixListboxTest, RowsDoNotDragUnlessDragReorderIsOn)
{
    fill({"a", "b", "c"});
    list.setSelected(0, true);
    int starts = 0;
    list.DragRow = [&](int) { return ++starts > 0; };
    drive.drag(0, 3);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(column(0), QStringList({"a", "b", "c"}));
}

TEST_F(BrixListboxTest, RemovingSelectedRowsIsOneChange)
{
    fill({"a", "b", "c"});
    list.setMultipleSelection(true);
    list.setSelected(0, true);
    list.setSelected(2, true);
    changes = 0;
    list.DeleteAllRows();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.LastIndex(), -1);
    list.AddRow(QStringLiteral("x"));
    list.DeleteAllRows();
    EXPECT_EQ(changes, 1);
}

TEST_F(BrixListboxTest, ListIndexIsTheFirstSelectedRowAndSettingItSelectsOneRow)
{
    fill({"a", "b", "c", "d"});
    list.setMultipleSelection(true);
    EXPECT_EQ(list.ListIndex(), -1);
    list.setSelected(3, true);
    list.setSelected(1, true);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.SelCount(), 2);
    list.setListIndex(2);
    EXPECT_EQ(list.selectedRowList(), QList<int>({2}));
    list.setListIndex(-1);
    EXPECT_EQ(list.SelCount(), 0);
}

// With no row highlighted the keys step as from just above the first row,
// wherever the list is scrolled: Up, Down, Home and Page Up highlight the
// first row, End the last one, and Page Down the row a page below, one short
// of where it goes from the first row: the lowest row wholly in view while
// the first is at the top. With Shift the rows from the first one to there
// are highlighted, and Shift goes on extending from the first row.
TEST_F(BrixListboxTest, WithNoRowHighlightedTheKeysStepAsFromJustAboveTheFirstRow)
{
    ASSERT_TRUE(fillSixtyFocused());
    const int last = 59;
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    const auto wholly = [this](int row) {
        const QRect rect = list.rowRect(row);
        return rect.top() >= 0 && rect.bottom() < list.viewport()->height();
    };

    // Where Page Down goes from the first row, clicked.
    drive.click(0);
    press(Qt::Key_PageDown);
    ASSERT_EQ(list.SelCount(), 1);
    const int pageBelowFirst = list.ListIndex();
    ASSERT_GT(pageBelowFirst, 2);
    ASSERT_LT(pageBelowFirst, last);

    const auto rows = [](int first, int count) {
        QList<int> out;
        for (int row = first; row < first + count; ++row)
            out << row;
        return out;
    };
    const struct
    {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<int> highlighted;
    } presses[] = {
        {"Up", Qt::Key_Up, Qt::NoModifier, {0}},
        {"Down", Qt::Key_Down, Qt::NoModifier, {0}},
        {"Home", Qt::Key_Home, Qt::NoModifier, {0}},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, {0}},
        {"End", Qt::Key_End, Qt::NoModifier, {last}},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, {pageBelowFirst - 1}},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, {0}},
        {"Shift+Page Up", Qt::Key_PageUp, Qt::ShiftModifier, {0}},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, rows(0, last + 1)},
        {"Shift+Page Down", Qt::Key_PageDown, Qt::ShiftModifier, rows(0, pageBelowFirst)},
    };
    for (const bool scrolledDown : {false, true}) {
        for (const auto &p : presses) {
            SCOPED_TRACE(std::string(p.what) + (scrolledDown ? ", scrolled down" : ""));
            list.setListIndex(-1);
            list.setScrollPosition(scrolledDown ? 30 : 0);
            ASSERT_EQ(list.SelCount(), 0);
            changes = 0;
            press(p.key, p.modifiers);
            EXPECT_EQ(list.selectedRowList(), p.highlighted);
            EXPECT_EQ(changes, 1);
            // The row the key reached is in view.
            const int reached = p.key == Qt::Key_End || p.key == Qt::Key_PageDown
                                    ? p.highlighted.last()
                                    : p.highlighted.first();
            EXPECT_TRUE(wholly(reached)) << "row " << reached;
            if (p.key == Qt::Key_PageDown && !scrolledDown) {
                EXPECT_FALSE(wholly(reached + 1));
            }
        }
    }

    // Shift goes on from the first row: back up one row, then down a row.
    list.setListIndex(-1);
    list.setScrollPosition(0);
    press(Qt::Key_End, Qt::ShiftModifier);
    press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(list.selectedRowList(), rows(0, last));
    press(Qt::Key_Down);
    EXPECT_EQ(list.selectedRowList(), QList<int>{last});
}

// The keyboard's place put on a highlighted row: when the highlighted rows
// stand as one block with that row at one end, Shift extends from the other
// end, as after a click there and a Shift+click on the row, so that the
// block grows or shrinks; on a row inside the block, or with rows apart,
// Shift adds to what is highlighted. A Shift+click extends from the same
// row. Putting the place there changes no highlight and leaves the list
// scrolled as it was while the row is in view.
TEST_F(BrixListboxTest, ShiftExtendsFromTheFarEndOfABlockWithThePlaceOnOneEnd)
{
    ASSERT_TRUE(fillSixtyFocused());
    const auto rows = [](int first, int last) {
        QList<int> out;
        for (int row = first; row <= last; ++row)
            out << row;
        return out;
    };
    const auto place = [this](const QList<int> &highlighted, int row) {
        list.setListIndex(-1);
        for (const int r : highlighted)
            list.setSelected(r, true);
        changes = 0;
        list.setCursorRow(row);
        EXPECT_EQ(list.selectedRowList(), highlighted);
        EXPECT_EQ(changes, 0);
    };
    const struct
    {
        const char *what;
        QList<int> highlighted;
        int place;
        Qt::Key key;
        QList<int> after;
    } cases[] = {
        {"the last of rows 10-12, Shift+Up", rows(10, 12), 12, Qt::Key_Up, rows(10, 11)},
        {"the last of rows 10-12, Shift+Home", rows(10, 12), 12, Qt::Key_Home, rows(0, 10)},
        {"the last of rows 10-12, Shift+Down", rows(10, 12), 12, Qt::Key_Down, rows(10, 13)},
        {"the first of rows 10-12, Shift+Down", rows(10, 12), 10, Qt::Key_Down, rows(11, 12)},
        {"the first of rows 10-12, Shift+End", rows(10, 12), 10, Qt::Key_End, rows(12, 59)},
        {"the first of rows 10-12, Shift+Up", rows(10, 12), 10, Qt::Key_Up, rows(9, 12)},
        {"the one row 10, Shift+Up", {10}, 10, Qt::Key_Up, rows(9, 10)},
        {"row 11 inside rows 10-12, Shift+Up", rows(10, 12), 11, Qt::Key_Up, rows(10, 12)},
        {"row 11 inside rows 10-12, Shift+Down", rows(10, 12), 11, Qt::Key_Down, rows(10, 12)},
        {"the last of rows 10, 11 and 13, Shift+Up", {10, 11, 13}, 13, Qt::Key_Up, rows(10, 13)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        place(c.highlighted, c.place);
        QTest::keyClick(&list, c.key, Qt::ShiftModifier);
        EXPECT_EQ(list.selectedRowList(), c.after);
    }

    list.setScrollPosition(0);
    place(rows(10, 12), 12);
    drive.click(5, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(list.selectedRowList(), rows(5, 10));
    place(rows(10, 12), 10);
    drive.click(20, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(list.selectedRowList(), rows(12, 20));

    // The place on the lowest of rows 0-40 with rows 30 on in view: the list
    // stays where it is, and the first of those rows stays out of view.
    list.setScrollPosition(30);
    place(rows(0, 40), 40);
    EXPECT_EQ(list.ScrollPosition(), 30);
    EXPECT_LT(list.rowRect(0).bottom(), 0);
}

TEST_F(BrixListboxTest, SingleSelectionKeepsOneRow)
{
    fill({"a", "b", "c"});
    list.setSelected(0, true);
    list.setSelected(2, true);
    EXPECT_EQ(list.selectedRowList(), QList<int>({2}));
}

TEST_F(BrixListboxTest, TheCellTextColourComesFromTheOwner)
{
    fill({"a", "b"});
    list.CellTextPaint = [](int row, int, QColor &colour) {
        if (row != 1)
            return false;
        colour = QColor(190, 0, 0);
        return true;
    };
    const QAbstractItemModel *model = list.model();
    EXPECT_FALSE(model->data(model->index(0, 1), Qt::ForegroundRole).isValid());
    EXPECT_EQ(model->data(model->index(1, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(190, 0, 0));
}

TEST_F(BrixListboxTest, RowsAddedAtOnceHoldTheirCellsAndTags)
{
    fill({"a"});
    list.AddRows({{"b", "1"}, {}, {"d", "3", "beyond the columns"}}, {7, -1, 40});
    EXPECT_EQ(list.ListCount(), 4);
    EXPECT_EQ(list.LastIndex(), 3);
    EXPECT_EQ(column(0), QStringList({"a", "b", "", "d"}));
    EXPECT_EQ(column(1), QStringList({"", "1", "", "3"}));
    EXPECT_EQ(list.RowTag(0), 0);
    EXPECT_EQ(list.RowTag(1), 7);
    EXPECT_EQ(list.RowTag(2), -1);
    EXPECT_EQ(list.RowTag(3), 40);
    // Cells and tags stay apart per row: editing one row leaves the others.
    list.setCell(1, 1, QStringLiteral("edited"));
    EXPECT_EQ(column(1), QStringList({"", "edited", "", "3"}));

    EXPECT_THROW(list.AddRows({{"e"}}, {}), velk::OutOfBounds);
    EXPECT_EQ(list.ListCount(), 4);
}

// A fit measures each distinct text once and keeps the widths for the next
// fit; the widths are those of the font the list has at each fit.
TEST_F(BrixListboxTest, AFittedColumnIsAsWideAsItsWidestTextInTheFontOfTheMoment)
{
    // Repeated texts, and texts whose character counts do not order their widths.
    const QStringList texts = {"iiiiiiii", "WWW", "1.00", "WWW", "iiiiiiii", "100.25", "", "MMMM"};
    fill(texts);
    // Measured here, text by text.
    const auto needed = [this, &texts] {
        const int cellMargin =
            2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
        const int headingMargin = 2 * list.header()->style()->pixelMetric(QStyle::PM_HeaderMargin,
                                                                          nullptr, list.header());
        int width =
            int(std::ceil(
                QFontMetricsF(list.header()->font()).horizontalAdvance(QStringLiteral("Key")))) +
            headingMargin;
        const QFontMetricsF metrics(list.font());
        for (const QString &text : texts)
            width = std::max(width, int(std::ceil(metrics.horizontalAdvance(text))) + cellMargin);
        return width;
    };
    list.setColumnWidth(0, 1);
    list.fitColumnsToText();
    const int first = list.ColumnWidth(0);
    EXPECT_EQ(first, needed());

    QFont larger = list.font();
    larger.setPointSizeF(std::max(larger.pointSizeF(), 6.0) * 2);
    list.setFont(larger);
    list.setColumnWidth(0, 1);
    list.fitColumnsToText();
    EXPECT_EQ(list.ColumnWidth(0), needed());
    EXPECT_GT(list.ColumnWidth(0), first);

    // A column already wide enough keeps its width.
    list.setColumnWidth(0, 1000);
    list.fitColumnsToText();
    EXPECT_EQ(list.ColumnWidth(0), 1000);
}
