// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QKeyEvent>

#include "bidnotation.h"
#include "bidorder/bidordereditor.h"
#include "linelist/linelist.h"
#include "linelisttestsupport.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "settings/prefsmodule.h"
#include "text/checked.h"
#include "widgets/messages.h"

namespace {

// A line list of the lines of a bid written in the tests' notation, with an
// editor on it and hooks that record what the edits ask of the window.
class BidOrderEditorTest : public ::testing::Test
{
protected:
    // Messages are captured and the two window hooks write into calls, so a test can tell whether
    // an edit asked for a line to be shown or for the display to be cleared, with no window behind
    // the list.
    void SetUp() override
    {
        velk::Messages::startCapture();
        // The row is read when the hook runs, not when it is set, so an entry such as "show 4"
        // tells which row lineList had as selected at that moment.
        lineList.hooks.refreshCalendar = [this] {
            calls << QStringLiteral("show %1").arg(lineList.selRow());
        };
        lineList.hooks.clearLineDisplay = [this] { calls << QStringLiteral("clear"); };
    }

    // Captured messages and the column choice live outside the fixture, so they are cleared here;
    // otherwise a test that ends with choice 1 would hand it on to the next test.
    void TearDown() override
    {
        velk::Messages::takeShown();
        prefsModule::myColumnsDesiredListCount = 0;
    }

    // Fills the list with the bid, in the columns of the pilot's choice
    // (0: the default columns, with "Lock"; 1: "Cnst" and "Line" only).
    void open(const char *bidText, int columnChoice = 0)
    {
        // The choice must be set before the columns are built from it, and the columns must stand
        // before fillRow writes cells into them.
        prefsModule::myColumnsDesiredListCount = columnChoice;
        lineList.listbox1ColumnChoices();
        const bidtest::Bid bid = bidtest::parse(QString::fromUtf8(bidText));
        // Row tags index this array: tag 2 stands for AllLines[2], which is the line numbered 3 in
        // the tests' bids.
        month.AllLines = bid.lines;
        // Tests call open once per case, so the rows of the case before must go first, or the new
        // bid would be added below them.
        list.DeleteAllRows();
        for (const qint32 tag : bid.order) {
            list.AddRow();
            lineList.fillRow(list.LastIndex(), *bid.lines[tag]);
            // The tag ties a row to its line once edits have moved rows about; the row number says
            // just where the line stands now.
            list.setRowTag(list.LastIndex(), tag);
        }
        lineList.refreshOrderColumn();
        list.resize(400, 300);
        list.show();
        // Lets the pending show and resize events run, so that the rows have their places before
        // the driver clicks or drags on them.
        QApplication::processEvents();
    }

    // Replaces the selection with these rows, without mouse events. calls is emptied last, because
    // selecting may itself run the hooks and a test wants to see what its command asked for and
    // nothing else.
    void select(const QList<int> &rows)
    {
        list.setListIndex(-1);
        for (const int row : rows)
            list.setSelected(row, true);
        calls.clear();
    }

    // The bid as the list shows it, after checking that every row shows its
    // line's mark in the "Lock" column (when there is one) and its position
    // in the "Ord" column, and that the bid is sound.
    QString shown()
    {
        const QList<qint32> order = lineList.rowTags();
        // Columns are looked up on every call, since open may have built another set. An answer of
        // -1 means the set lacks the column, and its check is skipped.
        const int lock = column(u"Lock");
        const int ord = column(u"Ord");
        for (int row = 0; row < list.ListCount(); ++row) {
            // The line is found through the row's tag, so a row moved without its tag, or a mark
            // written to the line but not to its cell, fails here.
            const Lines &line = *velk::checkedAt(month.AllLines, order[row]);
            if (lock >= 0) {
                EXPECT_EQ(list.Cell(row, lock), line.myLock) << "row " << row;
            }
            if (ord >= 0) {
                EXPECT_EQ(list.Cell(row, ord), QString::number(row + 1));
            }
            EXPECT_EQ(list.Cell(row, column(u"Line")), QString::number(line.lineNumber()));
        }
        // The cells can agree with the lines and the bid still be wrong, so these two look for
        // lines lost or doubled and for marks that have left their zone.
        EXPECT_TRUE(bidtest::everyLineOnce(order, month.AllLines));
        EXPECT_TRUE(bidtest::zonesIntact(order, month.AllLines));
        return bidtest::show(order, month.AllLines);
    }

    // The line numbers of the selected rows.
    QList<int> selectedLines() const
    {
        QList<int> numbers;
        for (const int row : list.selectedRowList())
            numbers << list.RowTag(row) + 1;
        return numbers;
    }

    // Compares headings without regard to case and answers -1 when none matches; shown and the
    // lock test use that to tell whether there is a "Lock" column.
    int column(QStringView heading) const
    {
        for (int c = 0; c < list.ColumnCount(); ++c) {
            if (list.Heading(c).compare(heading, Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    }

    void key(int k, Qt::KeyboardModifiers modifiers)
    {
        // sendEvent delivers the press straight to the list and returns once it is handled, so the
        // list needs no keyboard focus and the result can be checked on the next line.
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(&list, &press);
    }

    // The order of these members matters: lineList refers to list and month, and editor to
    // lineList. C++ builds them from top to bottom and destroys them in reverse, so each outlives
    // what refers to it.
    BidMonth month;
    BrixListbox list;
    LineList lineList{list, month};
    BidOrderEditor editor{lineList};
    velktest::ListDriver drive{list};
    QStringList calls;
};

QStringList texts(const QList<velk::Message> &messages)
{
    QStringList out;
    for (const velk::Message &m : messages)
        out << m.text;
    return out;
}

} // namespace

// Each command meets two kinds of nothing, a list without rows and rows without a selection, and
// each has its own message. An empty bid text gives the list without rows.
TEST_F(BidOrderEditorTest, EmptyListsAndEmptySelectionsAreReportedAndChangeNothing)
{
    const struct
    {
        const char *what;
        const char *bid;
        QList<int> selected;
        std::function<void(BidOrderEditor &)> command;
        const char *message;
    } cases[] = {
        {"trash, no rows",
         "",
         {},
         [](BidOrderEditor &e) { e.trashLine(); },
         "There are no lines to Trash."},
        {"trash, none selected",
         "1L 2",
         {},
         [](BidOrderEditor &e) { e.trashLine(); },
         "There are no selected lines to Trash."},
        {"to top, no rows",
         "",
         {},
         [](BidOrderEditor &e) { e.moveToTop(); },
         "There are no lines to move."},
        {"to top, none selected",
         "1 2B",
         {},
         [](BidOrderEditor &e) { e.moveToTop(); },
         "There are no lines selected to move."},
        {"to a clicked row, no rows",
         "",
         {},
         [](BidOrderEditor &e) { e.MoveSelectedRows(0); },
         "There are no lines to move."},
        {"to a clicked row, none selected",
         "1 2 3",
         {},
         [](BidOrderEditor &e) { e.MoveSelectedRows(1); },
         "There are no lines selected to move."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.bid);
        select(c.selected);
        const QString before = shown();
        c.command(editor);
        EXPECT_EQ(texts(velk::Messages::takeShown()), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(shown(), before);
        // The flags are checked as well as the rows, because a command that gives up early must
        // not leave state behind that the next click or command would act on.
        EXPECT_EQ(lineList.selectCount, 0);
        EXPECT_FALSE(lineList.trashed);
        EXPECT_FALSE(lineList.done);
        EXPECT_TRUE(calls.isEmpty());
    }
}

TEST_F(BidOrderEditorTest, EachConfirmationAsksOnceAndCancelLeavesTheBidAsItWas)
{
    const struct
    {
        const char *what;
        const char *bid;
        QList<int> selected;
        std::function<void(BidOrderEditor &)> command;
        velk::Message asked;
        const char *confirmedBid;
    } cases[] = {
        {"trashing locked lines",
         "1L 2L 3 4 5B",
         {1, 2, 4},
         [](BidOrderEditor &e) { e.trashLine(); },
         {"You have selected a locked line to Trash!",
          "Are you sure you want to Trash a locked line?",
          {"Trash it!", "Cancel"},
          true},
         "1L 4 2B 3B 5B"},
        {"moving trashed lines to the top",
         "1L 2 3B 4B",
         {1, 2, 3},
         [](BidOrderEditor &e) { e.moveToTop(); },
         {"You have selected a Trashed line to move to the top.",
          "Are you sure you want to move a Trashed line to the top?",
          {"Move it!", "Cancel"},
          true},
         "2L 3L 4L 1L"},
        {"moving a trashed line to a clicked row",
         "1 2 3 4B",
         {3},
         [](BidOrderEditor &e) { e.MoveSelectedRows(1); },
         {"You have selected a Trashed line to move.",
          "Are you sure you want to move a Trashed line?",
          {"Move it!", "Cancel"},
          true},
         "1 4 2 3"},
    };
    for (const auto &c : cases) {
        // The answer is the index of a button in the message: 1 is "Cancel" and 0 the button that
        // confirms. The bid is opened anew for each, since confirming changes it.
        for (const int answer : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (answer ? ", Cancel" : ", confirmed"));
            open(c.bid);
            select(c.selected);
            // The rows were selected without clicks, so the state that clicks would have left is
            // set by hand, with the last selected row as the one clicked before.
            lineList.lastSelectedRow = -1;
            lineList.heldRow = c.selected.last();
            const QString before = shown();
            const QList<int> selectedBefore = list.selectedRowList();
            // The answer must be waiting before the command runs, because the command asks and
            // goes on within the one call.
            velk::Messages::setNextAnswer(answer);
            c.command(editor);
            const QList<velk::Message> asked = velk::Messages::takeShown();
            // An assertion that ends the test, since the lines below read asked[0] and have
            // nothing to read if no message came. It also catches a command that asks once per
            // selected line.
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].text, c.asked.text);
            EXPECT_EQ(asked[0].detail, c.asked.detail);
            EXPECT_EQ(asked[0].buttons, c.asked.buttons);
            EXPECT_TRUE(asked[0].caution);
            if (answer == 1) {
                EXPECT_EQ(shown(), before);
                EXPECT_EQ(list.selectedRowList(), selectedBefore);
                EXPECT_FALSE(lineList.done);
                EXPECT_TRUE(calls.isEmpty());
            } else {
                EXPECT_EQ(shown(), QString::fromUtf8(c.confirmedBid));
            }
            EXPECT_FALSE(lineList.trashed);
        }
    }
}

TEST_F(BidOrderEditorTest, TrashingFreeLinesAsksNothingAndLeavesNothingSelectedOrShown)
{
    open("1 2 3 4 5 6 7 8 9 10");
    select({2, 5});
    editor.trashLine();
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
    EXPECT_EQ(shown(), QStringLiteral("1 2 4 5 7 8 9 10 3B 6B"));
    EXPECT_TRUE(list.selectedRowList().isEmpty());
    EXPECT_EQ(calls, QStringList{"clear"});
    // Both flags must be down again when the command returns; the click below then checks that
    // showing a line still works.
    EXPECT_FALSE(lineList.trashed);
    EXPECT_FALSE(lineList.moved);
    // The pilot's next click shows a line as usual.
    drive.click(0);
    EXPECT_EQ(calls.last(), QStringLiteral("show 0"));
}

TEST_F(BidOrderEditorTest, CommandArrowsStepTheSelectedLineAndKeepItSelectedAndShown)
{
    const struct
    {
        const char *what;
        int row;
        int key;
        const char *after;
        int selectedRow;
    } cases[] = {
        {"up into the top zone", 2, Qt::Key_Up, "1L 3L 2L 4 5B", 1},
        {"down out of the top zone", 1, Qt::Key_Down, "1L 3 2 4 5B", 2},
        {"down into the bottom zone, onto the last row", 3, Qt::Key_Down, "1L 2L 3 5B 4B", 4},
        {"up from row 0: nothing moves", 0, Qt::Key_Up, "1L 2L 3 4 5B", 0},
        {"down from the last row: nothing moves", 4, Qt::Key_Down, "1L 2L 3 4 5B", 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open("1L 2L 3 4 5B");
        select({c.row});
        // Qt reports the Command key of macOS as ControlModifier, so this is the Command arrow
        // there and the Ctrl arrow elsewhere.
        key(c.key, Qt::ControlModifier);
        EXPECT_EQ(shown(), QString::fromUtf8(c.after));
        EXPECT_EQ(list.selectedRowList(), QList<int>{c.selectedRow});
        // The flag is expected to be up in every case, the two at the ends of the list included,
        // where no row moves.
        EXPECT_TRUE(lineList.moved);
        EXPECT_FALSE(lineList.done);
        EXPECT_EQ(lineList.selectCount, 1);
        // The hook should run when the line has a new row, and then with that row; a step that is
        // stopped at either end must not redraw the display.
        if (c.selectedRow != c.row) {
            EXPECT_EQ(lineList.selRow(), c.selectedRow);
            EXPECT_EQ(calls, QStringList{QStringLiteral("show %1").arg(c.selectedRow)});
        } else {
            EXPECT_TRUE(calls.isEmpty());
        }
    }
    // With two rows selected nothing moves and both stay selected.
    open("1 2 3");
    select({0, 1});
    editor.moveDown();
    EXPECT_EQ(shown(), QStringLiteral("1 2 3"));
    EXPECT_EQ(list.selectedRowList(), (QList<int>{0, 1}));
    EXPECT_EQ(lineList.selectCount, 2);
}

// The marks belong to the lines and the "Lock" column merely shows them, so every case runs with
// and without that column. Locking works from the selected row: row 3 of "1L 2 3 4 5" locks rows 3
// and 4 at the bottom. Unlocking frees its whole zone, whatever is selected.
TEST_F(BidOrderEditorTest, LockCommandsWorkOnTheLinesMarksWithOrWithoutALockColumn)
{
    const struct
    {
        const char *what;
        std::function<void(BidOrderEditor &)> command;
        const char *before;
        QList<int> selected;
        const char *after;
    } cases[] = {
        {"lock top",
         [](BidOrderEditor &e) { e.lockTopLines(); },
         "1 2 3 4 5B",
         {2},
         "1L 2L 3L 4 5B"},
        {"lock bottom",
         [](BidOrderEditor &e) { e.lockBottomLines(); },
         "1L 2 3 4 5",
         {3},
         "1L 2 3 4B 5B"},
        {"unlock top",
         [](BidOrderEditor &e) { e.unlockTopLines(); },
         "1L 2l 3 4B",
         {3},
         "1 2 3 4B"},
        {"unlock bottom",
         [](BidOrderEditor &e) { e.unlockBottomLines(); },
         "1L 2 3b 4B",
         {},
         "1L 2 3 4"},
    };
    for (const int columnChoice : {0, 1}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (columnChoice ? " without" : " with") +
                         " a lock column");
            open(c.before, columnChoice);
            // Makes sure that the column choice took effect; otherwise both rounds could run with
            // the same columns and the second would test nothing new.
            ASSERT_EQ(column(u"Lock") >= 0, columnChoice == 0);
            select(c.selected);
            c.command(editor);
            EXPECT_EQ(shown(), QString::fromUtf8(c.after));
            // Marks change; rows, selection and the line shown do not.
            EXPECT_EQ(list.selectedRowList(), c.selected);
            EXPECT_TRUE(calls.isEmpty());
            // A command that hides the list or stops its painting while it writes the cells must
            // have undone that by the time it returns.
            EXPECT_TRUE(list.isVisible());
            EXPECT_TRUE(list.updatesEnabled());
        }
    }
}

TEST_F(BidOrderEditorTest, MoveToTopSelectsExactlyTheMovedLines)
{
    open("1 2 3 4 5 6 7 8 9 10");
    // A Control-click move leaves its lines' tags behind.
    drive.click(2);
    drive.click(3, Qt::LeftButton, Qt::ControlModifier);
    drive.click(7, Qt::RightButton);
    // The steps below count on this order, so the test ends here if it is not reached.
    ASSERT_EQ(shown(), QStringLiteral("1 2 5 6 7 8 3 4 9 10"));
    EXPECT_EQ(selectedLines(), (QList<int>{3, 4}));

    drive.click(0);
    drive.click(9, Qt::LeftButton, Qt::ControlModifier);
    calls.clear();
    editor.moveToTop();
    EXPECT_EQ(shown(), QStringLiteral("1 10 2 5 6 7 8 3 4 9"));
    EXPECT_EQ(selectedLines(), (QList<int>{1, 10}));
    // What the next command takes as the selection: these two lines only.
    editor.trashLine();
    EXPECT_EQ(shown(), QStringLiteral("2 5 6 7 8 3 4 9 1B 10B"));

    // One line: row 0 selected and shown.
    select({4});
    editor.moveToTop();
    EXPECT_EQ(shown(), QStringLiteral("8 2 5 6 7 3 4 9 1B 10B"));
    EXPECT_EQ(list.selectedRowList(), QList<int>{0});
    EXPECT_EQ(lineList.selRow(), 0);
    EXPECT_EQ(calls.last(), QStringLiteral("show 0"));
}

// Lines coming from above land below the clicked line, and lines from below land above it. Rows 8
// and 7 are clicked in that order and dropped on 3L, yet they arrive as 8L 9L: they keep the order
// of the list, not that of the clicks.
TEST_F(BidOrderEditorTest, ARightClickMovesTheSelectedLinesNextToTheClickedLine)
{
    const struct
    {
        const char *what;
        const char *bid;
        QList<int> clicks; // left clicks, the later ones with Ctrl held
        int rightClicked;
        const char *after;
        QList<int> selected; // line numbers
        const char *shownLine;
    } cases[] = {
        {"two lines down",
         "1 2 3 4 5 6 7 8 9 10",
         {2, 3},
         7,
         "1 2 5 6 7 8 3 4 9 10",
         {3, 4},
         nullptr},
        {"two lines up onto a top-locked line",
         "1L 2L 3L 4 5 6 7 8 9 10",
         {8, 7},
         2,
         "1L 2L 8L 9L 3L 4 5 6 7 10",
         {8, 9},
         nullptr},
        {"one line after the last row", "1 2 3 4B", {0}, 3, "2 3 4B 1B", {1}, "show 3"},
        {"one line up", "1 2 3 4", {3}, 0, "4 1 2 3", {4}, "show 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.bid);
        drive.click(c.clicks.first());
        for (qsizetype i = 1; i < c.clicks.size(); ++i)
            drive.click(c.clicks[i], Qt::LeftButton, Qt::ControlModifier);
        // The left clicks have shown lines too; with calls emptied, the last entry comes from the
        // right click.
        calls.clear();
        drive.click(c.rightClicked, Qt::RightButton);
        EXPECT_EQ(shown(), QString::fromUtf8(c.after));
        EXPECT_EQ(selectedLines(), c.selected);
        if (c.shownLine) {
            EXPECT_EQ(calls.last(), QString::fromUtf8(c.shownLine));
        }
    }
    // On a selected row nothing moves and the selection stays.
    open("1 2 3 4");
    drive.click(1);
    drive.click(2, Qt::LeftButton, Qt::ControlModifier);
    drive.click(2, Qt::RightButton);
    EXPECT_EQ(shown(), QStringLiteral("1 2 3 4"));
    EXPECT_EQ(selectedLines(), (QList<int>{2, 3}));
}

TEST_F(BidOrderEditorTest, DraggedRowsTakeTheMarkOfTheZoneTheyAreDroppedIn)
{
    const struct
    {
        const char *what;
        const char *bid;
        int row;
        int dropBefore;
        const char *after;
    } cases[] = {
        {"a free line among the top-locked ones", "1L 2L 3L 4 5 6B", 4, 1, "1L 5L 2L 3L 4 6B"},
        {"a top-locked line among the free ones", "1L 2L 3L 4 5 6B", 0, 5, "2L 3L 4 5 1 6B"},
        {"a free line into the bottom zone", "1L 2 3 4B 5B", 1, 5, "1L 3 4B 5B 2B"},
        {"a trashed line to the top", "1 2 3B", 2, 0, "3 1 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.bid);
        drive.click(c.row);
        drive.drag(c.row, c.dropBefore);
        EXPECT_EQ(shown(), QString::fromUtf8(c.after));
        // A drag must leave no captured lines behind for a later right click to move.
        EXPECT_TRUE(lineList.selectedLines.isEmpty());
    }
}

// Tag 40 lies outside the four lines of the bid. Each command must throw before it changes a row
// or a mark, so that a failed edit never leaves half its work done.
TEST_F(BidOrderEditorTest, ARowThatNamesNoLineStopsAnEditBeforeAnyRowMoves)
{
    const struct
    {
        const char *what;
        std::function<void(BidOrderEditor &)> command;
    } cases[] = {
        {"trash", [](BidOrderEditor &e) { e.trashLine(); }},
        {"to top", [](BidOrderEditor &e) { e.moveToTop(); }},
        {"to a clicked row", [](BidOrderEditor &e) { e.MoveSelectedRows(0); }},
        {"lock bottom", [](BidOrderEditor &e) { e.lockBottomLines(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open("1L 2 3 4");
        list.setRowTag(2, 40);
        select({2, 3});
        EXPECT_THROW(c.command(editor), velk::OutOfBounds);
        // The tags are compared directly, as shown would look up a line for tag 40. The marks are
        // then read through the three good tags.
        const QList<qint32> tags = lineList.rowTags();
        EXPECT_EQ(tags, (QList<qint32>{0, 1, 40, 3}));
        EXPECT_EQ(list.ListCount(), 4);
        EXPECT_EQ(bidtest::show({0, 1, 3}, month.AllLines), QStringLiteral("1L 2 4"));
        EXPECT_FALSE(lineList.trashed);
    }
}
