#include "bidorder/bidordereditor.h"

#include <functional>

#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>

#include "bidorder/bidorderrules.h"
#include "framework/messages.h"
#include "framework/textvalue.h"
#include "linelist/linecolumns.h"
#include "linelist/linelist.h"
#include "model/bidmonth.h"
#include "model/lines.h"

using bidorder::BlockMove;

namespace {

// Asks with a caution icon, the action button first and Cancel second.
bool confirmed(const QString &text, const QString &detail, const QString &action)
{
    velk::Message ask{text, detail, {action, QStringLiteral("Cancel")}};
    ask.caution = true;
    return velk::Messages::show(ask) == 0;
}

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
                                         bidorder::boundaryRow(list.selectedRowList()),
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
                                            bidorder::boundaryRow(list.selectedRowList()),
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
    const QList<int> selected = list.selectedRowList();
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
    l.selRow = move->position;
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
    const QList<int> selected = list.selectedRowList();
    if (selected.isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("There are no selected lines to Trash."));
        return;
    }
    const BlockMove move = bidorder::trashMove(l.rowTags(), selected);
    if (bidorder::anyLocked(move.tags, l.month().AllLines) &&
        !confirmed(QStringLiteral("You have selected a locked line to Trash!"),
                   QStringLiteral("Are you sure you want to Trash a locked line?"),
                   QStringLiteral("Trash it!")))
        return;
    {
        const QSignalBlocker quiet(&list);
        moveRows(move);
        call(l.hooks.clearLineDisplay);
        call(l.hooks.refresh);
        list.setListIndex(-1);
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
    const QList<int> selected = list.selectedRowList();
    l.selectCount = static_cast<qint32>(selected.size());
    if (selected.isEmpty()) {
        velk::Messages::msgBox(QStringLiteral("There are no lines selected to move."));
        return;
    }
    const BlockMove move = bidorder::topMove(l.rowTags(), selected, l.month().AllLines);
    if (bidorder::anyBottomLocked(move.tags, l.month().AllLines) &&
        !confirmed(QStringLiteral("You have selected a Trashed line to move to the top."),
                   QStringLiteral("Are you sure you want to move a Trashed line to the top?"),
                   QStringLiteral("Move it!")))
        return;
    // The list selects the moved lines again from these; the lines of an
    // earlier Control-click must not join them.
    l.doNothing = false;
    l.selectedRows = selected;
    l.selectedRowTag = move.tags;
    {
        const QSignalBlocker quiet(&list);
        moveRows(move);
        l.done = true;
        if (move.tags.size() == 1) {
            list.setListIndex(0);
        } else {
            for (int row = 0; row < move.tags.size(); ++row)
                list.setSelected(row, true);
        }
    }
    announceChange();
    if (move.tags.size() == 1) {
        l.selRow = 0;
        call(l.hooks.refreshCalendar);
        call(l.hooks.refresh);
    }
}

// --- Move to a clicked row ---------------------------------------------------------

void BidOrderEditor::MoveSelectedRows(int row)
{
    LineList &l = m_lineList;
    BrixListbox &list = l.ListBox1();
    l.selectCount = 0;
    l.selectedRows.clear();
    l.selectedRowTag.clear();
    if (list.ListCount() == 0) {
        velk::Messages::msgBox(QStringLiteral("There are no lines to move."));
        return;
    }
    for (int r = 0; r < list.ListCount(); ++r) {
        if (list.Selected(r) && list.RowTag(r) != l.lastSelectedCellTag) {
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
        !confirmed(QStringLiteral("You have selected a Trashed line to move."),
                   QStringLiteral("Are you sure you want to move a Trashed line?"),
                   QStringLiteral("Move it!")))
        return;
    {
        const QSignalBlocker quiet(&list);
        moveRows(move);
    }
    // The rows left the selection while the move was under way; the click
    // that follows selects the moved lines again through the flags.
    announceChange();
    l.done = true;
    l.moved = true;
    l.refreshOrderColumn();
}

// --- Rows --------------------------------------------------------------------------

void BidOrderEditor::moveRows(const BlockMove &move)
{
    BrixListbox &list = m_lineList.ListBox1();
    const bidorder::LineArray &lines = m_lineList.month().AllLines;
    // Checks every tag before the first row leaves.
    bidorder::markMovedLines(move, lines);
    for (auto row = move.rows.crbegin(); row != move.rows.crend(); ++row)
        list.RemoveRow(*row);
    const int position = std::clamp(move.position, 0, list.ListCount());
    const QList<linelist::ColumnId> ids = linelist::columnIds(list);
    for (auto tag = move.tags.crbegin(); tag != move.tags.crend(); ++tag) {
        list.InsertRow(position);
        const int row = list.LastIndex();
        linelist::fillRow(list, row, bidorder::lineOf(lines, *tag), ids);
        list.setRowTag(row, *tag);
    }
    m_lineList.refreshOrderColumn();
}

void BidOrderEditor::announceChange()
{
    // The edits above change the selection row by row with the list's
    // signals blocked; its owner hears of it once.
    emit m_lineList.ListBox1().Change();
}
