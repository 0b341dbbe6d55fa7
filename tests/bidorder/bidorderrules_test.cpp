// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include "bidnotation.h"
#include "bidorder/bidorderrules.h"
#include "model/lines.h"
#include "text/checked.h"

using bidtest::Bid;

namespace {

// Every edit ends with each line in the bid once and the zones in order.
void expectSoundBid(const QList<qint32> &order, const bidtest::LineArray &lines)
{
    // Each check prints the whole bid when it fails, since the result alone would not tell which
    // line is doubled or out of its zone.
    EXPECT_TRUE(bidtest::everyLineOnce(order, lines)) << bidtest::show(order, lines).toStdString();
    EXPECT_TRUE(bidtest::zonesIntact(order, lines)) << bidtest::show(order, lines).toStdString();
}

// Carries out a move as the list shows it: the new order and the marks.
QString applied(Bid &bid, const bidorder::BlockMove &move)
{
    // The marks are written through the tags in the move and the order is rebuilt from its rows
    // and position, so both halves must be carried out for the bid to match the plan.
    bidorder::markMovedLines(move, bid.lines);
    bid.order = bidorder::movedOrder(bid.order, move);
    return bidtest::show(bid.order, bid.lines);
}

using Plan = std::function<bidorder::BlockMove(const Bid &)>;
using Asks = bool (*)(const QList<qint32> &, const bidtest::LineArray &);

// Plans a move on the bid written before, checks whether it asks first and
// the sound bid after it; answers the bid after it.
Bid expectMove(const char *before, const Plan &plan, Asks asks, bool asked, const char *after)
{
    // Each call parses its own bid, so no case sees marks that another has written.
    Bid bid = bidtest::parse(QString::fromUtf8(before));
    const bidorder::BlockMove move = plan(bid);
    // This has to be asked before the move is applied, because applying it overwrites the marks.
    // After trashing, every moved line carries a B, and anyLocked would answer true even for lines
    // that were free.
    EXPECT_EQ(asks(move.tags, bid.lines), asked);
    EXPECT_EQ(applied(bid, move), QString::fromUtf8(after));
    expectSoundBid(bid.order, bid.lines);
    return bid;
}

} // namespace

// Locking reaches from the boundary row to its end of the list and passes over rows locked at the
// other end. With rows 3 and 7 selected the boundary is row 7: the top lock covers rows 0 to 7 and
// the bottom lock rows 7 to 9. With nothing selected, both act as if row 0 were the boundary.
TEST(LockZonesTest, LockingAndUnlockingWriteTheLinesMarksInTheirRange)
{
    using Op = std::function<QList<int>(const QList<qint32> &, const QList<int> &,
                                        const bidtest::LineArray &)>;
    // The four operations are brought to one signature so that they can share a table. The two
    // locks turn the selection into a boundary row; the two unlocks leave it aside.
    const Op lockTop = [](const auto &order, const auto &selected, const auto &lines) {
        return bidorder::lockTopLines(order, bidorder::boundaryRow(selected), lines);
    };
    const Op lockBottom = [](const auto &order, const auto &selected, const auto &lines) {
        return bidorder::lockBottomLines(order, bidorder::boundaryRow(selected), lines);
    };
    const Op unlockTop = [](const auto &order, const auto &, const auto &lines) {
        return bidorder::unlockTopLines(order, lines);
    };
    const Op unlockBottom = [](const auto &order, const auto &, const auto &lines) {
        return bidorder::unlockBottomLines(order, lines);
    };
    const struct
    {
        const char *what;
        const char *before;
        // In "1l 2 3b" with row 2 selected, the lock at the top rewrites l as L, but b counts as
        // bottom-locked and is passed over with its lower-case letter kept.
        QList<int> selected;
        Op op;
        const char *after;
    } cases[] = {
        {"no selection: the top row alone", "1 2 3 4", {}, lockTop, "1L 2 3 4"},
        {"no selection: every row not top-locked", "1L 2 3 4", {}, lockBottom, "1L 2B 3B 4B"},
        {"rows 3 and 7 selected: down to the last of them",
         "1 2 3 4 5 6 7 8 9 10B",
         {3, 7},
         lockTop,
         "1L 2L 3L 4L 5L 6L 7L 8L 9 10B"},
        {"rows 3 and 7 selected: from the last of them",
         "1L 2 3 4 5 6 7 8 9 10",
         {3, 7},
         lockBottom,
         "1L 2 3 4 5 6 7 8B 9B 10B"},
        {"the boundary row bottom-locked stays so", "1 2 3B 4B", {2}, lockTop, "1L 2L 3B 4B"},
        {"the boundary row top-locked stays so", "1L 2L 3 4", {1}, lockBottom, "1L 2L 3B 4B"},
        {"every row top-locked: nothing to lock at the bottom",
         "1L 2L 3L",
         {0},
         lockBottom,
         "1L 2L 3L"},
        {"every row bottom-locked: nothing to lock at the top",
         "1B 2B 3B",
         {2},
         lockTop,
         "1B 2B 3B"},
        {"lower-case marks count as marks", "1l 2 3b", {2}, lockTop, "1L 2L 3b"},
        {"unlock top frees every top-locked line, the selection aside",
         "1L 2l 3L 4 5B",
         {0},
         unlockTop,
         "1 2 3 4 5B"},
        {"unlock bottom frees every bottom-locked line",
         "1L 2 3B 4b",
         {},
         unlockBottom,
         "1L 2 3 4"},
        {"an empty bid", "", {}, lockTop, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bid bid = bidtest::parse(QString::fromUtf8(c.before));
        c.op(bid.order, c.selected, bid.lines);
        // The result is kept for the second run below, which must find every row in range already
        // marked and leave the same text.
        const QString once = bidtest::show(bid.order, bid.lines);
        EXPECT_EQ(once, QString::fromUtf8(c.after));
        expectSoundBid(bid.order, bid.lines);
        // A second run changes nothing more.
        c.op(bid.order, c.selected, bid.lines);
        EXPECT_EQ(bidtest::show(bid.order, bid.lines), once);
    }
}

// The answer names the rows that were written, which need not be a whole range: row 2 is
// bottom-locked and passed over, so a boundary of 3 gives 0, 1 and 3.
TEST(LockZonesTest, LockingAnswersTheRowsItWroteAndChecksEveryTagFirst)
{
    Bid bid = bidtest::parse(QStringLiteral("1 2 3B 4"));
    EXPECT_EQ(bidorder::lockTopLines(bid.order, 3, bid.lines), (QList<int>{0, 1, 3}));
    // A row whose tag names no line: no mark changes at all.
    Bid broken = bidtest::parse(QStringLiteral("1 2 3"));
    broken.order[2] = 7;
    EXPECT_THROW(bidorder::lockTopLines(broken.order, 2, broken.lines), velk::OutOfBounds);
    EXPECT_EQ(bidtest::show({0, 1}, broken.lines), QStringLiteral("1 2"));
}

TEST(SingleStepTest, TheMovedLineTakesTheZoneOfTheLineItPasses)
{
    const struct
    {
        const char *what;
        const char *before;
        QList<int> selected;
        // -1 steps towards the top and +1 towards the end.
        int step;
        const char *after; // nullptr: nothing moves
    } cases[] = {
        {"up into the top zone", "1L 2L 3 4", {2}, -1, "1L 3L 2L 4"},
        {"the last top-locked line down past a free line", "1L 2L 3 4", {1}, +1, "1L 3 2 4"},
        {"the first bottom-locked line up past a free line", "1 2 3B 4B", {2}, -1, "1 3 2 4B"},
        {"a free line down into the bottom zone", "1 2 3B", {1}, +1, "1 3B 2B"},
        {"no free line: top-locked down joins the bottom", "1L 2L 3B 4B", {1}, +1, "1L 3B 2B 4B"},
        {"no free line: bottom-locked up joins the top", "1L 2L 3B 4B", {2}, -1, "1L 3L 2L 4B"},
        {"within a zone the mark stays", "1B 2B 3B", {1}, +1, "1B 3B 2B"},
        {"a lower-case mark passed gives the upper-case one", "1l 2", {1}, -1, "2L 1l"},
        {"another mark passed gives none", "1x 2B", {1}, -1, "2 1x"},
        {"down from the last row but one", "1 2 3", {1}, +1, "1 3 2"},
        {"up from the second row", "1 2 3", {1}, -1, "2 1 3"},
        {"up from row 0", "1 2 3", {0}, -1, nullptr},
        {"down from the last row", "1 2 3", {2}, +1, nullptr},
        {"no row selected", "1 2 3", {}, +1, nullptr},
        {"two rows selected", "1 2 3", {0, 1}, +1, nullptr},
        {"a bid of one line", "1", {0}, -1, nullptr},
        {"an empty bid", "", {}, -1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bid bid = bidtest::parse(QString::fromUtf8(c.before));
        // There is a move when exactly one row is selected and the step stays inside the list;
        // otherwise the answer is empty and there is nothing to apply.
        const auto move = bidorder::stepMove(bid.order, c.selected, c.step, bid.lines);
        if (!c.after) {
            EXPECT_FALSE(move.has_value());
            continue;
        }
        // An assertion, since the lines below take the move out of the optional.
        ASSERT_TRUE(move.has_value());
        EXPECT_EQ(applied(bid, *move), QString::fromUtf8(c.after));
        expectSoundBid(bid.order, bid.lines);
        // The moved line stands where the move says it does.
        EXPECT_EQ(bid.order[move->position], move->tags.first());
    }
}

// The lines on both sides of the drop decide. Between two lines with the same lock the dropped
// lines take it; between different ones they become free, even between 1L and 3B. At the top the
// line below decides alone, and at the end the line above.
TEST(DragRuleTest, DroppedLinesTakeTheMarkOfTheZoneTheyLandIn)
{
    const struct
    {
        const char *what;
        const char *before;
        QList<int> dragged; // rows
        int position;
        const char *after;
    } cases[] = {
        {"at the top above a top-locked line", "1L 2 3 4", {2, 3}, 0, "3L 4L 1L 2"},
        {"at the top above a free line, a trashed one among them", "1 2 3B 4B", {3}, 0, "4 1 2 3B"},
        {"at the top above a bottom-locked line", "1B 2B 3B", {2}, 0, "3B 1B 2B"},
        {"between two top-locked lines", "1L 2L 3L 4 5", {4}, 1, "1L 5L 2L 3L 4"},
        {"below the last top-locked line, above a free one", "1L 2L 3 4 5", {4}, 2, "1L 2L 5 3 4"},
        {"above the first bottom-locked line, below a free one",
         "1 2 3 4B 5B",
         {0},
         2,
         "2 3 1 4B 5B"},
        {"between two bottom-locked lines", "1 2B 3B 4B", {0}, 1, "2B 1B 3B 4B"},
        {"between the zones without free lines", "1L 2L 3B 4B", {1}, 1, "1L 2 3B 4B"},
        {"at the end below a bottom-locked line", "1L 2 3B", {0}, 2, "2 3B 1B"},
        {"at the end below a top-locked line", "1L 2L 3L", {0}, 2, "2L 3L 1L"},
        {"at the end below a free line: trashed lines stay trashed", "1B 2 3", {0}, 2, "2 3 1B"},
        {"at the end below a free line: a top-locked line is freed", "1L 2 3", {0}, 2, "2 3 1"},
        {"down, rows 2 and 3 to 5: rows 7 and 6 decide",
         "1 2 3 4 5 6 7B 8B 9B 10B",
         {2, 3},
         5,
         "1 2 5 6 7B 3B 4B 8B 9B 10B"},
        {"down, rows 2 and 3 to 5: a free row 6 frees them",
         "1 2 3 4 5 6 7 8B 9B 10B",
         {2, 3},
         5,
         "1 2 5 6 7 3 4 8B 9B 10B"},
        {"up, rows 2 and 3 to 1: rows 1 and 0 decide",
         "1B 2B 3B 4B 5B",
         {2, 3},
         1,
         "1B 3B 4B 2B 5B"},
        {"rows on both sides of the drop: the lines next to them decide",
         "1L 2L 3L 4L 5 6 7 8",
         {1, 6},
         2,
         "1L 3L 2L 7L 4L 5 6 8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bid bid = bidtest::parse(QString::fromUtf8(c.before));
        // The lines are named by tag before anything moves, as row numbers no longer fit them
        // afterwards.
        const QList<qint32> dragged = bidorder::tagsOfRows(bid.order, c.dragged);
        const auto mark = bidorder::dragMark(bid.order, dragged, c.position, bid.lines);
        ASSERT_TRUE(mark.has_value());
        // dragMark answers just the mark, so the move is put together here from the rows, their
        // tags, the position and that mark.
        bidorder::BlockMove move{c.dragged, dragged, c.position, *mark};
        EXPECT_EQ(applied(bid, move), QString::fromUtf8(c.after));
        expectSoundBid(bid.order, bid.lines);
    }
    // With no lines dragged there is no mark to give, even though the position itself is a valid
    // one.
    Bid bid = bidtest::parse(QStringLiteral("1L 2"));
    EXPECT_FALSE(bidorder::dragMark(bid.order, {}, 0, bid.lines).has_value());
}

// The lines go behind the whole bid, not to the start of the bottom zone, and keep their order
// among themselves. A line already trashed moves as well: row 2 of "1 2 3B 4B" goes behind 4B,
// which gives "1 2 4B 3B".
TEST(TrashTest, SelectedLinesGoToTheEndBottomLockedInTheirOrder)
{
    const struct
    {
        const char *what;
        const char *before;
        QList<int> selected;
        const char *after;
        // Any mark at all makes trashing ask: L and B, the lower-case l, and even an x that
        // belongs to neither zone.
        bool asks;
    } cases[] = {
        {"two free lines", "1 2 3 4 5 6", {2, 4}, "1 2 4 6 3B 5B", false},
        {"rows 2 and 5 of ten", "1 2 3 4 5 6 7 8 9 10", {2, 5}, "1 2 4 5 7 8 9 10 3B 6B", false},
        {"every row, all free", "1 2 3", {0, 1, 2}, "1B 2B 3B", false},
        {"a bottom-locked line goes behind the others", "1 2 3B 4B", {2}, "1 2 4B 3B", true},
        {"a top-locked line among free ones", "1L 2 3 4", {0, 2}, "2 4 1B 3B", true},
        {"a lower-case mark asks too", "1l 2", {0}, "2 1B", true},
        {"any other mark asks too", "1 2x 3", {1}, "1 3 2B", true},
        {"the first and the last rows", "1 2 3 4", {0, 3}, "2 3 1B 4B", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Plan trash = [&c](const Bid &bid) {
            // The plan is made without the lines, since every trashed line gets the same mark. A
            // tag that names no line is therefore noticed later, when the marks are written.
            return bidorder::trashMove(bid.order, c.selected);
        };
        expectMove(c.before, trash, bidorder::anyLocked, c.asks, c.after);
    }
}

TEST(MoveToTopTest, SelectedLinesGoFirstWithTheMarkOfTheLineThatStoodFirst)
{
    const struct
    {
        const char *what;
        const char *before;
        QList<int> selected;
        const char *after;
        // Just bottom-locked lines raise the question here, even when they keep their mark, as in
        // a bid that is trashed throughout. A top-locked line moves without asking.
        bool asks;
    } cases[] = {
        {"rows 2, 5 and 9 of a free bid",
         "1 2 3 4 5 6 7 8 9 10",
         {2, 5, 9},
         "3 6 10 1 2 4 5 7 8 9",
         false},
        {"under top-locked lines they are top-locked, a trashed one too",
         "1L 2L 3 4B",
         {2, 3},
         "3L 4L 1L 2L",
         true},
        {"every line trashed: they stay trashed", "1B 2B 3B", {2}, "3B 1B 2B", true},
        {"row 0 among them gives its own mark", "1L 2 3", {0, 2}, "1L 3L 2", false},
        {"row 0 free among them frees the rest", "1 2B 3B", {0, 2}, "1 3 2B", true},
        {"the one line already first", "1 2", {0}, "1 2", false},
        {"a free line above a free bid", "1 2 3", {2}, "3 1 2", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Plan toTop = [&c](const Bid &bid) {
            return bidorder::topMove(bid.order, c.selected, bid.lines);
        };
        expectMove(c.before, toTop, bidorder::anyBottomLocked, c.asks, c.after);
    }
}

TEST(MoveToClickedRowTest, TheLinesStandTogetherNextToTheClickedLineWithItsMark)
{
    const struct
    {
        const char *what;
        const char *before;
        QList<int> captured;
        int row;
        int heldRow;
        const char *after;
        bool asks;
    } cases[] = {
        {"moving down: just below the clicked line",
         "1 2 3 4 5 6 7 8 9 10",
         {2, 3},
         7,
         3,
         "1 2 5 6 7 8 3 4 9 10",
         false},
        {"moving up: just above the clicked line",
         "1 2 3 4 5 6 7 8 9 10",
         {7, 8},
         2,
         8,
         "1 2 8 9 3 4 5 6 7 10",
         false},
        {"the last row: after it",
         "1 2 3 4 5 6 7 8 9 10",
         {2, 3},
         9,
         3,
         "1 2 5 6 7 8 9 10 3 4",
         false},
        {"one line down", "1 2 3 4", {0}, 2, 0, "2 3 1 4", false},
        {"one line up", "1 2 3 4", {3}, 1, 3, "1 4 2 3", false},
        {"onto a top-locked line", "1L 2L 3 4 5", {3, 4}, 1, 4, "1L 4L 5L 2L 3", false},
        {"top-locked lines onto a free line", "1L 2L 3 4 5", {0}, 3, 0, "2L 3 4 1 5", false},
        {"free lines onto a trashed line", "1 2 3B", {0}, 2, 0, "2 3B 1B", false},
        {"a trashed line onto a free line asks and is freed",
         "1 2 3B 4B",
         {3},
         1,
         3,
         "1 4 2 3B",
         true},
        {"both sides, previous click above: above the clicked line",
         "1 2 3 4 5 6 7 8 9 10",
         {1, 7},
         4,
         1,
         "1 3 4 2 8 5 6 7 9 10",
         false},
        {"both sides, previous click below: below the clicked line",
         "1 2 3 4 5 6 7 8 9 10",
         {1, 7},
         4,
         7,
         "1 3 4 5 2 8 6 7 9 10",
         false},
        {"both sides across the top zone",
         "1L 2L 3L 4L 5 6 7 8 9 10",
         {2, 7, 8},
         4,
         2,
         "1L 2L 4L 3 8 9 5 6 7 10",
         false},
        {"first click since the list opened, lines from below",
         "1 2 3 4 5 6",
         {4, 5},
         1,
         -1,
         "1 5 6 2 3 4",
         false},
        {"lines from below onto row 0", "1 2 3 4 5 6", {3, 4, 5}, 0, -1, "4 5 6 1 2 3", false},
        {"lines from above, previous click below",
         "1 2 3 4 5 6",
         {0, 1, 2},
         4,
         5,
         "4 5 1 2 3 6",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Plan toRow = [&c](const Bid &bid) {
            return bidorder::clickedRowMove(bid.order, c.captured, c.row, c.heldRow, bid.lines);
        };
        const Bid after = expectMove(c.before, toRow, bidorder::anyBottomLocked, c.asks, c.after);
        // The row clicked shows a moved line now, so that the click selects one.
        const Bid before = bidtest::parse(QString::fromUtf8(c.before));
        EXPECT_TRUE(bidorder::tagsOfRows(before.order, c.captured).contains(after.order[c.row]));
    }
}

// Row 1 gets a tag outside the three lines. The three plans that read marks refuse it at once. The
// step selects the good row 2 and still throws, because the line it would pass is in row 1.
TEST(MoveRulesTest, ATagThatNamesNoLineIsRefusedBeforeAnyMarkChanges)
{
    Bid bid = bidtest::parse(QStringLiteral("1L 2 3"));
    bid.order[1] = 9;
    EXPECT_THROW(bidorder::topMove(bid.order, {1}, bid.lines), velk::OutOfBounds);
    EXPECT_THROW(bidorder::stepMove(bid.order, {2}, -1, bid.lines), velk::OutOfBounds);
    EXPECT_THROW(bidorder::clickedRowMove(bid.order, {1}, 2, 1, bid.lines), velk::OutOfBounds);
    const bidorder::BlockMove trash = bidorder::trashMove(bid.order, {0, 1});
    EXPECT_THROW(bidorder::markMovedLines(trash, bid.lines), velk::OutOfBounds);
    // Read through the tags 0, 1 and 2 and not through the order, which still holds the 9.
    EXPECT_EQ(bidtest::show({0, 1, 2}, bid.lines), QStringLiteral("1L 2 3"));
}
