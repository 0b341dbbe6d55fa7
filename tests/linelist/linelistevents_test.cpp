// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include "linelist/linecolours.h"
#include "linelist/linelist.h"
#include "linelisttestsupport.h"
#include "model/bidmonth.h"
#include "settings/prefsmodule.h"

namespace {

// A month of lines 1 to n filled in line order, with hooks that record what
// the handlers ask of the window.
class LineListEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefsModule::myColumnsDesiredListCount = 0;
        lineList.hooks.sortPass = velktest::sortByKey;
        lineList.hooks.refreshCalendar = [this] {
            calls << QStringLiteral("show %1").arg(lineList.selRow());
        };
        lineList.hooks.clearLineDisplay = [this] { calls << QStringLiteral("clear"); };
        lineList.hooks.MoveSelectedRows = [this](int row) {
            calls << QStringLiteral("MoveSelectedRows %1").arg(row);
        };
        lineList.hooks.dragRows = [this](int position) {
            calls << QStringLiteral("dragRows %1").arg(position);
        };
        lineList.hooks.moveDown = [this] { step(+1); };
        lineList.hooks.moveUp = [this] { step(-1); };
    }

    void open(int lines)
    {
        for (int n = 1; n <= lines; ++n)
            month.AllLines.append(velktest::makeLine(n));
        list.resize(400, 300);
        list.show();
        ASSERT_TRUE(lineList.loadList1A());
        QApplication::processEvents();
        calls.clear();
    }

    // A single-step move of the selected line, as the bid-order edits make it.
    void step(int by)
    {
        const int from = list.ListIndex();
        const int to = from + by;
        if (from < 0 || to < 0 || to >= list.ListCount())
            return;
        const qint32 fromTag = list.RowTag(from);
        const qint32 toTag = list.RowTag(to);
        lineList.fillRow(from, *month.AllLines[toTag]);
        list.setRowTag(from, toTag);
        lineList.fillRow(to, *month.AllLines[fromTag]);
        list.setRowTag(to, fromTag);
        list.setListIndex(to);
    }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(&list, &press);
    }

    QList<qint32> selectedTags() const
    {
        QList<qint32> tags;
        for (int row : list.selectedRowList())
            tags << list.RowTag(row);
        return tags;
    }

    BidMonth month;
    BrixListbox list;
    LineList lineList{list, month};
    velktest::ListDriver drive{list};
    QStringList calls;
};

} // namespace

TEST_F(LineListEventsTest, PressesOnTheHeadingDoNothingAndOthersSetTheRowShown)
{
    open(5);
    // The heading's last pixel row is y = 20 of the list: consumed, no sort.
    list.setSortedColumn(2);
    list.setSortAscending(false);
    QWidget *heading = list.header()->viewport();
    drive.press(heading, QPoint(80, heading->height() - 1));
    EXPECT_EQ(list.Cell(0, 2), QStringLiteral("1"));
    EXPECT_EQ(lineList.selRow(), -1);
    EXPECT_TRUE(calls.isEmpty());

    // y = 21, the first row's top pixel.
    drive.press(list.viewport(), QPoint(80, 0));
    EXPECT_EQ(lineList.selRow(), 0);
    EXPECT_EQ(lineList.lastSelectedRow, 0);

    // Below the last row: no row, no cell click.
    drive.press(list.viewport(), QPoint(80, list.viewport()->height() - 2));
    EXPECT_EQ(lineList.selRow(), -1);
    EXPECT_EQ(lineList.lastSelectedRow, 0);
    EXPECT_EQ(lineList.heldRow, -1);
}

TEST_F(LineListEventsTest, AClickShowsTheLineAndAClickThatClearsTheSelectionEmptiesTheDisplay)
{
    open(5);
    list.setCell(3, 1, QStringLiteral("x"));
    drive.click(2);
    EXPECT_EQ(lineList.selRow(), 2);
    EXPECT_EQ(calls, QStringList({"show 2"}));
    for (int row = 0; row < list.ListCount(); ++row)
        EXPECT_EQ(list.Cell(row, 1), QString::number(row + 1));

    // A Command-click on the selected row empties the display at once; the
    // list then deselects the row.
    calls.clear();
    drive.click(2, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list.SelCount(), 0);
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(), QStringLiteral("clear"));
    EXPECT_FALSE(calls.join(u' ').contains(QStringLiteral("show")));
}

TEST_F(LineListEventsTest, ExtendingTheSelectionShowsTheClickedLine)
{
    open(6);
    drive.click(1);
    calls.clear();
    drive.click(4, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_EQ(lineList.selRow(), 4);
    EXPECT_EQ(calls, QStringList({"show 4"}));
    EXPECT_EQ(lineList.heldRow, 1);
}

TEST_F(LineListEventsTest, AControlClickOnAnUnselectedRowMovesTheSelectedLinesThere)
{
    open(8);
    for (int row : {1, 2, 3})
        list.setSelected(row, true);
    // The move records the lines it moves and finishes as the bid-order
    // edits do; the list then selects the clicked row.
    lineList.hooks.MoveSelectedRows = [this](int row) {
        calls << QStringLiteral("MoveSelectedRows %1 moved=%2").arg(row).arg(lineList.moved);
        lineList.selectCount = 0;
        lineList.selectedRowTag.clear();
        for (int r : list.selectedRowList())
            lineList.selectedRowTag << list.RowTag(r);
        lineList.selectCount = static_cast<qint32>(lineList.selectedRowTag.size());
        lineList.done = true;
        lineList.moved = true;
    };
    calls.clear();
    drive.click(6, Qt::RightButton);
    EXPECT_EQ(calls.first(), QStringLiteral("MoveSelectedRows 6 moved=1"));
    EXPECT_TRUE(selectedTags().contains(1));
    EXPECT_TRUE(selectedTags().contains(2));
    EXPECT_TRUE(selectedTags().contains(3));
    EXPECT_FALSE(lineList.done);
}

// A move that the pilot cancels (or that is refused) clears the moved flag:
// the click then highlights nothing new and is not the last click.
TEST_F(LineListEventsTest, AControlClickWhoseMoveDoesNotHappenChangesNothing)
{
    open(8);
    drive.click(1);
    drive.click(2, Qt::LeftButton, Qt::ControlModifier);
    lineList.hooks.MoveSelectedRows = [this](int row) {
        calls << QStringLiteral("MoveSelectedRows %1").arg(row);
        lineList.moved = false;
    };
    calls.clear();
    drive.click(6, Qt::RightButton);
    EXPECT_EQ(calls, QStringList({"MoveSelectedRows 6"}));
    EXPECT_EQ(list.selectedRowList(), QList<int>({1, 2}));
    EXPECT_EQ(lineList.lastSelectedRow, 2);
    EXPECT_EQ(lineList.lastSelectedCellTag, 2);
    EXPECT_EQ(lineList.heldRow, 1);
}

TEST_F(LineListEventsTest, AControlClickOnASelectedRowKeepsTheSelection)
{
    open(8);
    for (int row : {1, 4, 6})
        list.setSelected(row, true);
    calls.clear();
    drive.click(4, Qt::RightButton);
    EXPECT_TRUE(lineList.doNothing);
    EXPECT_EQ(lineList.selectedRows, QList<qint32>({1, 6}));
    EXPECT_EQ(lineList.selectedRowTag, QList<qint32>({1, 6}));
    EXPECT_EQ(list.selectedRowList(), QList<int>({1, 4, 6}));
    // Further changes of the selection add the recorded rows again.
    list.setListIndex(3);
    EXPECT_EQ(list.selectedRowList(), QList<int>({1, 3, 6}));
    EXPECT_FALSE(calls.join(u' ').contains(QStringLiteral("MoveSelectedRows")));
}

// A change that code makes after a re-sort empties the display; a key or a
// click of the pilot's shows the line he highlights.
TEST_F(LineListEventsTest, AfterAReSortEveryChangeEmptiesTheDisplayUntilAKeyOrAClick)
{
    open(6);
    const struct
    {
        const char *what;
        std::function<void()> pilot;
        int shown;
    } cases[] = {
        {"Down", [this] { key(Qt::Key_Down); }, 2},
        {"End", [this] { key(Qt::Key_End); }, 5},
        {"a click", [this] { drive.click(4); }, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        drive.click(2);
        lineList.moved = true;
        lineList.done = false;
        lineList.sort = true;
        ASSERT_TRUE(lineList.loadList1B());
        calls.clear();
        list.setListIndex(1);
        EXPECT_EQ(calls, QStringList({"clear"}));
        calls.clear();
        c.pilot();
        EXPECT_EQ(list.selectedRowList(), QList<int>{c.shown});
        EXPECT_EQ(calls, QStringList({QStringLiteral("show %1").arg(c.shown)}));
    }
}

// The dropped line stays selected at its new row, and that row is the one
// shown, not the row the drag began on (which now holds another line).
TEST_F(LineListEventsTest, ADroppedRowIsShownWhereItLands)
{
    open(6);
    drive.click(1);
    month.sortOrder.clear();
    calls.clear();
    drive.drag(1, 5);
    EXPECT_EQ(lineList.draggedRow, 1);
    EXPECT_EQ(lineList.dragRow, 1);
    EXPECT_TRUE(lineList.selectedLines == QList<qint32>({1}));
    // The bid order is taken before the list moves the rows.
    EXPECT_EQ(month.sortOrder, QList<qint32>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(calls, QStringList({"dragRows 4", "show 4"}));
    EXPECT_EQ(list.RowTag(4), 1);
    EXPECT_EQ(list.selectedRowList(), QList<int>{4});
    EXPECT_FALSE(lineList.dragged);
    EXPECT_FALSE(lineList.done);
    for (int row = 0; row < list.ListCount(); ++row)
        EXPECT_EQ(list.Cell(row, 1), QString::number(row + 1));
}

TEST_F(LineListEventsTest, CommandArrowsMoveTheLineAndKeepItInView)
{
    open(60);
    const int visible = list.visibleRowCount();
    ASSERT_GT(visible, 2);
    list.setListIndex(visible - 1);
    lineList.done = true;
    lineList.moved = true;
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FALSE(lineList.done);
    EXPECT_FALSE(lineList.moved);
    EXPECT_EQ(list.ListIndex(), visible);
    EXPECT_EQ(list.RowTag(visible), visible - 1);
    EXPECT_EQ(list.ScrollPosition(), 1);

    list.setListIndex(1);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(list.ScrollPosition(), 0);
}

TEST_F(LineListEventsTest, RowsArePaintedByTheirMarks)
{
    const struct
    {
        const char *lock;
        const char *constraint;
        QColor colour;
    } cases[] = {
        {"B", "C", linelist::kBottomLockedColour},
        {"b", "", linelist::kBottomLockedColour},
        {"", "C", linelist::kConstrainedColour},
        {"L", "c", linelist::kConstrainedColour},
        {"L", "", QColor()},
        {"", "", QColor()},
    };
    open(1);
    for (const auto &c : cases) {
        list.setCell(0, 3, QString::fromLatin1(c.lock));
        list.setCell(0, 0, QString::fromLatin1(c.constraint));
        for (int column = 0; column < list.ColumnCount(); ++column) {
            QColor colour;
            const bool set = lineList.ListBox1_CellTextPaint(0, column, colour);
            EXPECT_EQ(set, c.colour.isValid()) << c.lock << c.constraint;
            if (set) {
                EXPECT_EQ(colour, c.colour) << c.lock << c.constraint;
            }
        }
    }
    // Without a "Lock" column no row is brown.
    prefsModule::myColumnsDesired = {QStringLiteral("Line"), QStringLiteral("Pay")};
    prefsModule::myColumnsDesiredListCount = 2;
    month.AllLines[0]->myLock = QStringLiteral("B");
    ASSERT_TRUE(lineList.loadList1B());
    QColor colour;
    EXPECT_FALSE(lineList.ListBox1_CellTextPaint(0, 1, colour));
    prefsModule::myColumnsDesiredListCount = 0;
}

TEST_F(LineListEventsTest, RowsCompareByNumberInTheNumericColumnsOnly)
{
    open(2);
    const struct
    {
        int column;
        const char *first;
        const char *second;
        bool answered;
        int result;
    } cases[] = {
        {10, "85.50", "102.25", true, -1},
        {10, "102.25", "85.50", true, 1},
        {10, "85.50", "85.50", true, -1},
        {2, "9", "10", true, -1},
        {5, "", "3", true, -1},
        {9, "9:00", "10:00", false, 0},
    };
    for (const auto &c : cases) {
        list.setCell(0, c.column, QString::fromLatin1(c.first));
        list.setCell(1, c.column, QString::fromLatin1(c.second));
        int result = 0;
        EXPECT_EQ(lineList.ListBox1_CompareRows(0, 1, c.column, result), c.answered);
        EXPECT_EQ(result, c.result) << c.first << " " << c.second;
    }
}
