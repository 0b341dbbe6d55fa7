#include "bidorder/bidordereditor.h"

#include <algorithm>
#include <functional>

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>

#include "bidorder/bidorderrules.h"
#include "linelist/linecolumns.h"
#include "linelist/linelist.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "text/textvalue.h"
#include "widgets/messages.h"

using bidorder::BlockMove;

namespace {

void call(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

// The last column headed "Lock"; -1 when the list shows none.
int lockColumn(const BrixListbox &list)
{
    int found = -1;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        if (velk::sameText(list.Heading(column), u"Lock"))
            found = column;
    }
    return found;
}

// The selected rows, top to bottom, read from the selection's ranges: asking
// the list row by row takes time in the square of the selected rows.
QList<int> selectedRows(const BrixListbox &list)
{
    QList<int> rows;
    const QItemSelection selection = list.selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

BidOrderEditor::BidOrderEditor(LineList &lineList) : m_lineList(lineList)
{
    LineList::Hooks &hooks = m_lineList.hooks;
    hooks.moveUp = [this] { moveUp(); };
    hooks.moveDown = [this] { moveDown(); };
    hooks.dragRows = [this](int newPosition) { dragRows(newPosition); };
    hooks.MoveSelectedRows = [this](int row) { MoveSelectedRows(row); };
}

BidOrderEditor::~BidOrderEditor()
{
    LineList::Hooks &hooks = m_lineList.hooks;
    hooks.moveUp = nullptr;
    hooks.moveDown = nullptr;
    hooks.dragRows = nullptr;
    hooks.MoveSelectedRows = nullptr;
}

// --- Lock zones --------------------------------------------------------------

void BidOrderEditor::lockTopLines()
{
    const BrixListbox &list = m_lineList.ListBox1();
    markLockCells(bidorder::lockTopLines(m_lineList.rowTags(),
                                         bidorder::boundaryRow(selectedRows(list)),
                                         m_lineList.month().AllLines));
}

void BidOrderEditor::unlockTopLines()
{
    markLockCells(bidorder::unlockTopLines(m_lineList.rowTags(), m_lineList.month().AllLines));
}

void BidOrderEditor::lockBottomLines()
{
    // The list is not drawn row by row while a long run of rows changes;
    // hiding it would take the keyboard focus away from it.
    BrixListbox &list = m_lineList.ListBox1();
    list.setUpdatesEnabled(false);
    const auto draw = qScopeGuard([&list] { list.setUpdatesEnabled(true); });
    markLockCells(bidorder::lockBottomLines(m_lineList.rowTags(),
                                            bidorder::boundaryRow(selectedRows(list)),
                                            m_lineList.month().AllLines));
}

void BidOrderEditor::unlockBottomLines()
{
    BrixListbox &list = m_lineList.ListBox1();
    list.setUpdatesEnabled(false);
    const auto draw = qScopeGuard([&list] { list.setUpdatesEnabled(true); });
    markLockCells(bidorder::unlockBottomLines(m_lineList.rowTags(), m_lineList.month().AllLines));
}

void BidOrderEditor::markLockCells(const QList<int> &rows)
{
    // The line label wears the colours of its line's marks, as its row does.
    call(m_lineList.hooks.setLineNumberColors);
    BrixListbox &list = m_lineList.ListBox1();
    const int column = lockColumn(list);
    if (column < 0)
        return;
    const bidorder::LineArray &lines = m_lineList.month().AllLines;
    for (const int row : rows)
        list.setCell(row, column, bidorder::lineOf(lines, list.RowTag(row)).myLock);
}

// --- Single steps ---------------------------------------------------------------

void BidOrderEditor::moveUp()
{
    step(-1);
}

void BidOrderEditor::moveDown()
{
    step(+1);
}

void BidOrderEditor::step(int by)
{
    LineList &l = m_lineList;
    BrixListbox &list = l.ListBox1();
    l.selectCount = 0;
    l.done = false;
    l.moved = true;
    const QList<int> selected = selectedRows(list);
    l.selectCount = static_cast<qint32>(selected.size());
    const auto move = bidorder::stepMove(l.rowTags(), selected, by, l.month().AllLines);
    if (!move)
        return;
    {
        const QSignalBlocker quiet(&list);
        moveRows(*move);
        list.setListIndex(move->position);
    }
    announceChange();
    call(l.hooks.refreshCalendar);
    call(l.hooks.refresh);
}

// --- Drag ------------------------------------------------------------------------

void BidOrderEditor::dragRows(int newPosition)
{
    LineList &l = m_lineList;
    const auto consumed = qScopeGuard([&l] { l.selectedLines.clear(); });
    const bidorder::LineArray &lines = l.month().AllLines;
    const QList<qint32> order = l.rowTags();
    const auto mark = bidorder::dragMark(order, l.selectedLines, newPosition, lines);
    if (!mark)
        return;
    for (const qint32 tag : std::as_const(l.selectedLines))
        bidorder::lineOf(lines, tag).myLock = *mark;
    const QSet<qint32> dragged(l.selectedLines.begin(), l.selectedLines.end());
    QList<int> rows;
    for (int row = 0; row < order.size(); ++row) {
        if (dragged.contains(order[row]))
            rows.append(row);
    }
    markLockCells(rows);
}

// --- Trash -----------------------------------------------------------------------

void BidOrderEditor::trashLine()
{
    LineList &l = m_lineList;
    BrixListbox &list = l.ListBox1();
    l.moved = false;
    l.trashed = true;
    const auto finished = qScopeGuard([&l] { l.trashed = false; });
    if (list.ListCount() == 0) {
        velk::Messages::msgBox(QStringLiteral("There are no lines to Trash."));
        return;
    }
    const QList<int> selected = selectedRows(list);
    if (selected.isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("There are no selected lines to Trash."));
        return;
    }
    const BlockMove move = bidorder::trashMove(l.rowTags(), selected);
    // Return answers Cancel here: a slip of the key would throw a line the
    // pilot locked at the top among the trashed ones.
    if (bidorder::anyLocked(move.tags, l.month().AllLines) &&
        !velk::Messages::confirmDiscard(
            QStringLiteral("You have selected a locked line to Trash!"),
            QStringLiteral("Are you sure you want to Trash a locked line?"),
            QStringLiteral("Trash it!")))
        return;
    {
        const QSignalBlocker quiet(&list);
        moveRows(move);
        call(l.hooks.clearLineDisplay);
        call(l.hooks.refresh);
    }
    announceChange();
}

// --- Move to top -------------------------------------------------------------------

void BidOrderEditor::moveToTop()
{
    LineList &l = m_lineList;
    BrixListbox &list = l.ListBox1();
    l.selectCount = 0;
    l.done = false;
    l.moved = true;
    if (list.ListCount() == 0) {
        velk::Messages::msgBox(QStringLiteral("There are no lines to move."));
        return;
    }
    const QList<int> selected = selectedRows(list);
    l.selectCount = static_cast<qint32>(selected.size());
    if (selected.isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("There are no lines selected to move."));
        return;
    }
    const BlockMove move = bidorder::topMove(l.rowTags(), selected, l.month().AllLines);
    if (bidorder::anyBottomLocked(move.tags, l.month().AllLines) &&
        !velk::Messages::confirm(
            QStringLiteral("You have selected a Trashed line to move to the top."),
            QStringLiteral("Are you sure you want to move a Trashed line to the top?"),
            QStringLiteral("Move it!")))
        return;
    // The command selects the moved lines itself: the lines of an earlier
    // Control-click must not join them, and the list need not select them
    // again row by row.
    l.doNothing = false;
    l.selectedRows.clear();
    l.selectedRowTag.clear();
    {
        const QSignalBlocker quiet(&list);
        moveRows(move);
        l.done = true;
        selectRows(move.position, static_cast<int>(move.tags.size()));
    }
    announceChange();
    if (move.tags.size() == 1) {
        call(l.hooks.refreshCalendar);
        call(l.hooks.refresh);
    }
}

// --- Move to a clicked row ---------------------------------------------------------

void BidOrderEditor::MoveSelectedRows(int row)
{
    LineList &l = m_lineList;
    BrixListbox &list = l.ListBox1();
    // A move refused or cancelled has rearranged nothing: the list's changes
    // that follow are the pilot's again and show his line.
    auto notMoved = qScopeGuard([&l] { l.moved = false; });
    l.selectCount = 0;
    l.selectedRows.clear();
    l.selectedRowTag.clear();
    if (list.ListCount() == 0) {
        velk::Messages::msgBox(QStringLiteral("There are no lines to move."));
        return;
    }
    for (const int r : selectedRows(list)) {
        if (list.RowTag(r) != l.lastSelectedCellTag) {
            l.selectedRows.append(r);
            l.selectedRowTag.append(list.RowTag(r));
        }
    }
    l.selectCount = static_cast<qint32>(l.selectedRows.size());
    if (l.selectedRows.isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("There are no lines selected to move."));
        return;
    }
    const BlockMove move =
        bidorder::clickedRowMove(l.rowTags(), l.selectedRows, row, l.heldRow, l.month().AllLines);
    if (bidorder::anyBottomLocked(move.tags, l.month().AllLines) &&
        !velk::Messages::confirm(QStringLiteral("You have selected a Trashed line to move."),
                                 QStringLiteral("Are you sure you want to move a Trashed line?"),
                                 QStringLiteral("Move it!")))
        return;
    // The list's next change would select the moved lines and show one of
    // them (done); that is done here at once, as one change. The line shown
    // is the one clicked before when it moved, else the lowest moved line:
    // never the line right-clicked, which stays where it was.
    l.lastSelectedCellTag =
        move.tags.contains(l.heldCellTag) ? l.heldCellTag : move.tags.constLast();
    {
        const QSignalBlocker quiet(&list);
        moveRows(move);
        selectRows(move.position, static_cast<int>(move.tags.size()));
    }
    notMoved.dismiss();
    l.moved = true;
    l.done = false;
    announceChange();
    call(l.hooks.refreshCalendar);
    call(l.hooks.refresh);
}

// --- Rows --------------------------------------------------------------------------

namespace {

// What the list's changes cost, in rows shifted: taking a row out or
// putting one in costs some 500 besides its shift, filling a row in place
// some 1,000 (as measured on a list of thousands of lines).
constexpr qint64 kStepCost = 500;
constexpr qint64 kFillCost = 1000;

// The cost of moving a block's rows out one by one and putting its lines in
// at its position one by one, in a list of count rows.
qint64 rowByRowCost(const BlockMove &move, qint64 count)
{
    const qint64 moved = move.tags.size();
    qint64 cost = 0;
    for (const int row : move.rows)
        cost += kStepCost + std::max<qint64>(0, count - 1 - row);
    const qint64 rest = std::max<qint64>(0, count - qint64{move.rows.size()});
    const qint64 below = rest - std::clamp<qint64>(move.position, 0, rest);
    // Each line put in shifts the rows below the position and the lines put
    // in before it.
    return cost + moved * (kStepCost + below) + moved * (moved - 1) / 2;
}

} // namespace

void BidOrderEditor::moveRows(const BlockMove &move)
{
    BrixListbox &list = m_lineList.ListBox1();
    const bidorder::LineArray &lines = m_lineList.month().AllLines;
    const QList<qint32> before = m_lineList.rowTags();
    const QList<qint32> after = bidorder::movedOrder(before, move);
    // The rows whose line changes, and the moved lines' rows, whose mark does.
    const QSet<qint32> moved(move.tags.begin(), move.tags.end());
    QList<int> rows;
    for (int row = 0; row < after.size(); ++row) {
        if (after[row] != before[row] || moved.contains(after[row]))
            rows.append(row);
    }
    // Every line is found before anything changes.
    for (const int row : std::as_const(rows))
        bidorder::lineOf(lines, after[row]);
    bidorder::markMovedLines(move, lines);
    list.setListIndex(-1);
    const QList<linelist::ColumnId> ids = linelist::columnIds(list);
    // Taking a row out or putting one in costs the list a step and a shift
    // of every row below it; filling a row in place costs one fill. The
    // lines move row by row when that shifts fewer rows than filling every
    // changed row in place would cost.
    if (rowByRowCost(move, list.ListCount()) < qint64{rows.size()} * kFillCost) {
        for (auto row = move.rows.crbegin(); row != move.rows.crend(); ++row)
            list.RemoveRow(*row);
        const int position = std::clamp(move.position, 0, list.ListCount());
        for (auto tag = move.tags.crbegin(); tag != move.tags.crend(); ++tag) {
            list.InsertRow(position);
            linelist::fillRow(list, position, bidorder::lineOf(lines, *tag), ids);
            list.setRowTag(position, *tag);
        }
    } else {
        for (const int row : std::as_const(rows)) {
            linelist::fillRow(list, row, bidorder::lineOf(lines, after[row]), ids);
            list.setRowTag(row, after[row]);
        }
    }
    m_lineList.refreshOrderColumn();
    call(m_lineList.hooks.setLineNumberColors);
}

void BidOrderEditor::selectRows(int first, int count)
{
    BrixListbox &list = m_lineList.ListBox1();
    if (count <= 0)
        return;
    const QModelIndex top = list.model()->index(first, 0);
    list.selectionModel()->select(QItemSelection(top, list.model()->index(first + count - 1, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The keys step on from the line shown, as after a click on it.
    list.setCursorRow(m_lineList.selRow());
}

void BidOrderEditor::announceChange()
{
    // The edits above change the selection row by row with the list's
    // signals blocked; its owner hears of it once.
    emit m_lineList.ListBox1().Change();
}
