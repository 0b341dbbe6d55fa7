#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>
#include <QStringView>

class Lines;

// The rules by which the pilot's hand edits move lines in his bid and set
// their lock marks. They work on the bid order as row tags (indices of
// AllLines, top row first), on the selected rows and on the lines' marks
// (Lines::myLock), without a list: the line list's editor shows what they
// decide.
//
// The lock zones: top-locked lines ("L") stand first, bottom-locked
// (trashed) lines ("B") last, free lines between. Marks compare without
// regard to case, and every mark written is "L", "B" or empty.
//
// Every tag read raises velk::OutOfBounds when it names no line, before
// anything has changed.
namespace bidorder {

using LineArray = QList<std::shared_ptr<Lines>>;
using Order = QList<qint32>;

bool isTopLocked(QStringView mark);
bool isBottomLocked(QStringView mark);
// The mark a line takes when it joins the zone of a line marked so: "L",
// "B", or empty for any other mark.
QString zoneMark(QStringView mark);
// The line a row tag names.
Lines &lineOf(const LineArray &lines, qint32 tag);

// --- Locking and unlocking whole zones ---------------------------------
// These write marks only, and answer the rows whose lines they wrote.

// The row the lock operations lock to or from: the last selected row, or
// row 0 when none is selected.
int boundaryRow(const QList<int> &selectedRows);
// Rows 0 to boundary whose lines are not bottom-locked become top-locked.
QList<int> lockTopLines(const Order &order, int boundary, const LineArray &lines);
// Rows boundary to the last whose lines are not top-locked become bottom-locked.
QList<int> lockBottomLines(const Order &order, int boundary, const LineArray &lines);
// Every top-locked (bottom-locked) line becomes free, wherever it stands.
QList<int> unlockTopLines(const Order &order, const LineArray &lines);
QList<int> unlockBottomLines(const Order &order, const LineArray &lines);

// --- Moving lines --------------------------------------------------------

// Lines that leave their rows and stand together again, in their order,
// from position on, position counted in the bid order without them.
struct BlockMove
{
    QList<int> rows;        // their rows before the move, top to bottom
    Order tags;             // their tags, in the same order
    int position = 0;       // the row of the first of them after the move
    QString mark;           // the mark every one of them takes
    bool keepMarks = false; // they keep their own marks instead
};

// The tags of rows of order, in the order of rows.
Order tagsOfRows(const Order &order, const QList<int> &rows);
// The bid order after a move.
Order movedOrder(const Order &order, const BlockMove &move);
// Writes the move's mark into its lines.
void markMovedLines(const BlockMove &move, const LineArray &lines);

// One step of the one selected row up (step -1) or down (+1): the line
// changes places with its neighbour and takes the mark of the zone it
// passes into. None when not exactly one row is selected or the row is at
// that end of the list.
std::optional<BlockMove> stepMove(const Order &order, const QList<int> &selectedRows, int step,
                                  const LineArray &lines);

// The mark of dragged lines dropped at position (the row the first of them
// will have): the mark of the zone they land in, read from the lines that
// will stand next to them. None when they keep their marks: nothing was
// dragged, or nothing is left beside them.
std::optional<QString> dragMark(const Order &order, const Order &dragged, int position,
                                const LineArray &lines);

// The selected rows to the end of the bid, bottom-locked.
BlockMove trashMove(const Order &order, const QList<int> &selectedRows);
// Whether a line of tags bears any lock mark (trashing it asks first).
bool anyLocked(const Order &tags, const LineArray &lines);
// Whether a line of tags is bottom-locked (moving it asks first).
bool anyBottomLocked(const Order &tags, const LineArray &lines);

// The selected rows to the head of the bid, each with the mark of the
// line that stood first.
BlockMove topMove(const Order &order, const QList<int> &selectedRows, const LineArray &lines);

// The captured rows next to the Control-clicked row's line, each with its
// zone mark: just below it when they all come from above it, just above it
// when they all come from below; from both sides, on the side of the
// pilot's previous click (heldRow; above it when that click was above).
BlockMove clickedRowMove(const Order &order, const QList<int> &capturedRows, int row, int heldRow,
                         const LineArray &lines);

} // namespace bidorder
