#pragma once

#include <QList>
#include <QtGlobal>

class LineList;

namespace bidorder {
struct BlockMove;
}

// The pilot's hand edits of the bid order on the main window's line list:
// locking and unlocking lines at the top and the bottom, one-row steps,
// the lock rule of a drag, trashing, moving to the top and moving to a
// Control-clicked row. The rules live in bidorderrules.h; this applies them
// to the list's rows, asks the pilot's confirmations, keeps the list's
// selection flags and shows the moved line through the list's hooks.
//
// It answers the list's hooks (moveUp, moveDown, dragRows,
// MoveSelectedRows) for as long as it lives. A tag that names no line
// raises velk::OutOfBounds before any row or mark has changed.
class BidOrderEditor final
{
public:
    explicit BidOrderEditor(LineList &lineList);
    ~BidOrderEditor();
    Q_DISABLE_COPY_MOVE(BidOrderEditor)

    // Lock zones. Marks are read from and written to the lines; the "Lock"
    // column, when the list shows one, is written to match.
    void lockTopLines();
    void unlockTopLines();
    void lockBottomLines();
    void unlockBottomLines();

    // One step of the one selected line, which stays selected and shown.
    void moveUp();
    void moveDown();

    // The dragged lines (LineList::selectedLines) take the mark of the zone
    // at newPosition, before the list moves them there.
    void dragRows(int newPosition);

    // The selected lines to the end of the bid, bottom-locked; asks first
    // when one of them bears a lock mark.
    void trashLine();
    // The selected lines to the head of the bid; asks first when one of
    // them is trashed.
    void moveToTop();
    // The selected lines next to the Control-clicked row; asks first when
    // one of them is trashed. One refused or cancelled leaves the list's
    // moved flag clear, so that its click changes nothing.
    void MoveSelectedRows(int row);

private:
    void step(int by);
    void markLockCells(const QList<int> &rows);
    // Shows the bid order after the move: writes the marks, clears the
    // selection, moves or refills the rows and renumbers "Ord".
    void moveRows(const bidorder::BlockMove &move);
    // Selects count rows from first on, in one step.
    void selectRows(int first, int count);
    // The list tells its owner of a change of selection once per edit.
    void announceChange();

    LineList &m_lineList;
};
