// The line list's event handlers and the selection flags they keep.
#include <QItemSelectionModel>
#include <QKeyEvent>

#include "linelist/linecolours.h"
#include "linelist/linelist.h"
#include "text/textvalue.h"

void LineList::ListBox1_Open()
{
    lastSelectedRow = -1;
    lastSelectedCellTag = -1;
}

bool LineList::ListBox1_MouseDown(int, int y)
{
    // The heading row: the list never sorts itself on a heading click. The
    // row shown is not taken from the press: it is the selection's.
    return y <= kHeadingBottom;
}

bool LineList::ListBox1_CellClick(int row, int, int, int, BrixListbox::ClickKeys keys)
{
    clearClickFlags();
    const qint32 previousHeldRow = heldRow;
    const qint32 previousRow = lastSelectedRow;
    const qint32 previousHeldCellTag = heldCellTag;
    const qint32 previousCellTag = lastSelectedCellTag;
    heldRow = lastSelectedRow;
    heldCellTag = lastSelectedCellTag;
    lastSelectedCellTag = m_list.RowTag(row);
    lastSelectedRow = row;

    // A move that has put a moved line on the clicked row has placed the
    // selection and the keyboard's place itself: the list's own handling of
    // the press would change nothing but put that place on the clicked row,
    // off the line shown.
    bool consumed = false;
    if (keys.control) {
        if (!m_list.Selected(row)) {
            moved = true;
            if (hooks.MoveSelectedRows)
                hooks.MoveSelectedRows(row);
            // A move refused or cancelled changes nothing: the list keeps the
            // rows highlighted that the line display shows, and the click
            // before this one stays the last for the next move.
            if (!moved) {
                heldRow = previousHeldRow;
                heldCellTag = previousHeldCellTag;
                lastSelectedRow = previousRow;
                lastSelectedCellTag = previousCellTag;
                return true;
            }
            consumed = m_list.Selected(row);
        } else {
            doNothing = true;
            selectedRows.clear();
            selectedRowTag.clear();
            for (int r = 0; r < m_list.ListCount(); ++r) {
                if (m_list.Selected(r) && m_list.RowTag(r) != lastSelectedCellTag) {
                    selectedRows.append(r);
                    selectedRowTag.append(m_list.RowTag(r));
                }
            }
        }
    }
    // This click will deselect the row.
    if (keys.command && row < m_list.ListCount() && m_list.Selected(row))
        clearLineDisplay();
    return consumed;
}

void LineList::ListBox1_Change()
{
    // A click of the pilot's.
    if (!dragged && !moved && !trashed && !doNothing) {
        const QList<int> selected = m_list.selectedRowList();
        // A key that takes the highlight off the line shown shows the line
        // it reached, as a Shift+click there would.
        if (keyed && !selected.isEmpty() && lastClickedSelectedRow(selected) < 0) {
            const int reached = m_list.currentIndex().row();
            lastSelectedCellTag =
                m_list.RowTag(selected.contains(reached) ? reached : selected.last());
        }
        if (selected.isEmpty())
            clearLineDisplay();
        else if (selected.size() == 1 || lastClickedSelectedRow(selected) >= 0)
            showLine();
    }
    // A move has finished.
    if (moved && done) {
        done = false;
        if (selectCount == 1)
            showLine();
        else if (selectCount > 1 && !selectedRowTag.isEmpty())
            selectRowsTagged(selectedRowTag);
    }
    // A drop has finished: the dropped line is shown where it now stands,
    // not the line that took the row the drag began on.
    if (dragged && done) {
        dragged = false;
        done = false;
        if (selectCount == 1)
            showLine();
        // The keys step on from the line shown, as after a click on it.
        m_list.setCursorRow(selRow());
    }
    // Keep the selection of a Control-click on a selected row.
    if (doNothing && !selectedRowTag.isEmpty())
        selectRowsTagged(selectedRowTag);
    if (sort)
        clearLineDisplay();
    keyed = false;
    refreshOrderColumn();
}

bool LineList::ListBox1_KeyDown(const QKeyEvent &key)
{
    const bool down = key.key() == Qt::Key_Down;
    const bool up = key.key() == Qt::Key_Up;
    const bool command = key.modifiers().testFlag(Qt::ControlModifier);
    // A key the list takes is the pilot's, as a click is: whatever rows it
    // highlights (the arrows, Home, End and the page keys, with Shift or
    // without) are shown, whatever edit came before. The moves below set
    // their own flags again.
    clearClickFlags();
    keyed = true;
    // With no row highlighted, Shift highlights the rows from the first one
    // on, whose line is then the one shown among them.
    if (key.modifiers().testFlag(Qt::ShiftModifier) && m_list.ListCount() > 0 &&
        !m_list.selectionModel()->hasSelection())
        lastSelectedCellTag = m_list.RowTag(0);
    if (command && down) {
        call(hooks.moveDown);
        const int visible = m_list.visibleRowCount();
        if (m_list.ListIndex() >= m_list.ScrollPosition() + visible)
            m_list.setScrollPosition(m_list.ScrollPosition() + 1);
    }
    if (command && up) {
        call(hooks.moveUp);
        if (m_list.ListIndex() < m_list.ScrollPosition())
            m_list.setScrollPosition(m_list.ListIndex());
    }
    // The moves keep the moved line selected; the list's own Ctrl+arrow
    // would then move its cursor away from it.
    return command && (down || up);
}

bool LineList::ListBox1_DragRow(int row)
{
    dragged = true;
    dragRow = m_list.RowTag(row);
    draggedRow = row;
    selectedLines.clear();
    for (const int r : m_list.selectedRowList())
        selectedLines.append(m_list.RowTag(r));
    // The press that starts a drag of highlighted rows is no click on a
    // line: the line shown before stays the one shown when it is dragged,
    // and the keys step from it, also when the rows are let go where they
    // began and nothing moves.
    if (selectedLines.contains(heldCellTag))
        lastSelectedCellTag = heldCellTag;
    m_list.setCursorRow(selRow());
    return true;
}

bool LineList::ListBox1_DragReorderRows(int newPosition, int)
{
    selectCount = m_list.SelCount();
    if (hooks.dragRows)
        hooks.dragRows(newPosition);
    done = true;
    // The rows have not moved yet: every save of the bid order takes it afresh.
    storeSortOrder();
    return false;
}

bool LineList::ListBox1_CellTextPaint(int row, int, QColor &colour) const
{
    const int lockColumn = std::max(columnHeaded(u"Lock"), 0);
    colour = linelist::lineColour(m_list.Cell(row, lockColumn), m_list.Cell(row, 0));
    return colour.isValid();
}

bool LineList::ListBox1_CompareRows(int row1, int row2, int column, int &result) const
{
    const QString heading = m_list.Heading(column);
    const bool numeric = velk::sameText(heading, u"Line") || velk::sameText(heading, u"Off") ||
                         velk::sameText(heading, u"Trips") || velk::sameText(heading, u"Pay");
    if (!numeric)
        return false;
    // Equal values answer -1, never 0.
    result = velk::val(m_list.Cell(row1, column)) > velk::val(m_list.Cell(row2, column)) ? 1 : -1;
    return true;
}

void LineList::ListBox1_SortComplete()
{
    refreshOrderColumn();
}

void LineList::clearClickFlags()
{
    done = false;
    sort = false;
    moved = false;
    dragged = false;
    doNothing = false;
    keyed = false;
}

int LineList::selRow() const
{
    const QList<int> selected = m_list.selectedRowList();
    if (selected.isEmpty())
        return -1;
    if (selected.size() == 1)
        return selected.first();
    const int clicked = lastClickedSelectedRow(selected);
    return clicked >= 0 ? clicked : selected.last();
}

int LineList::lastClickedSelectedRow(const QList<int> &selected) const
{
    for (const int row : selected) {
        if (m_list.RowTag(row) == lastSelectedCellTag)
            return row;
    }
    return -1;
}

void LineList::showLine()
{
    call(hooks.refreshCalendar);
    call(hooks.refresh);
}

void LineList::clearLineDisplay()
{
    call(hooks.clearLineDisplay);
    call(hooks.refresh);
}

void LineList::selectRowsTagged(const QList<qint32> &tags)
{
    for (int r = 0; r < m_list.ListCount(); ++r) {
        if (tags.contains(m_list.RowTag(r)))
            m_list.setSelected(r, true);
    }
}

int LineList::columnHeaded(QStringView text) const
{
    int found = -1;
    for (int column = 0; column < m_list.ColumnCount(); ++column) {
        if (velk::sameText(m_list.Heading(column), text))
            found = column;
    }
    return found;
}
