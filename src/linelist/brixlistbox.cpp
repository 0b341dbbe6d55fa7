/*
 * Runs a multi-column list as a QTreeView over a BrixListModel: cell and selection calls check
 * their indexes, then act on the model or the selection model. Presses and keys go first to the
 * owner's handlers through ask, and what those decline goes on to the list or to Qt. Selection
 * changes arrive in selectionChanged, which emits Change at once or, while a ChangeBatch is open,
 * leaves it to the outermost batch. A heading press leads through headingPress to SortColumn and
 * Sort. A drag begins in startDrag, is followed by mouseMoveEvent and ends in finishDrag.
 */
#include "linelist/brixlistbox.h"

#include <algorithm>
#include <vector>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

#include "linelist/brixlistmodel.h"
#include "text/checked.h"
#include "widgets/messages.h"

// Batches nest by counting in m_batchDepth: a key press that ends in setListIndex opens one inside
// another, and only the outer one, on bringing the count back to 0, emits Change.
class BrixListbox::ChangeBatch
{
public:
    explicit ChangeBatch(BrixListbox &list) : m_list(list) { ++m_list.m_batchDepth; }
    ~ChangeBatch()
    {
        if (--m_list.m_batchDepth == 0 && m_list.m_changePending) {
            // Cleared before the signal goes out: a slot that calls setListIndex opens a batch of
            // its own, and with the flag still set that batch would emit again, without end.
            m_list.m_changePending = false;
            emit m_list.Change();
        }
    }
    Q_DISABLE_COPY_MOVE(ChangeBatch)

private:
    BrixListbox &m_list;
};

namespace {

// Stable merge sort that asks only whether one row must follow another, so
// that a comparison answering -1 for equal rows keeps them in their order.
template <typename Follows> void mergeSort(std::vector<int> &order, Follows follows)
{
    std::vector<int> buffer(order.size());
    // Each pass merges neighbouring sorted runs of width rows into runs twice as long: 5 rows take
    // passes of width 1, 2 and 4. The indexes stay in range whatever follows answers, so an
    // inconsistent comparison can spoil the order but not lose a row.
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t left = 0; left < order.size(); left += 2 * width) {
            // Both ends are cut to the size for the short tail: with 5 rows and width 2, the last
            // round has left 4 and mid and right 5, so the lone row is just copied.
            const size_t mid = std::min(left + width, order.size());
            const size_t right = std::min(left + 2 * width, order.size());
            size_t i = left;
            size_t j = mid;
            size_t k = left;
            while (i < mid && j < right)
                buffer[k++] = follows(order[i], order[j]) ? order[j++] : order[i++];
            while (i < mid)
                buffer[k++] = order[i++];
            while (j < right)
                buffer[k++] = order[j++];
        }
        // The pass has written the whole buffer, so it becomes the input of the next pass and the
        // old order serves as scratch space.
        order.swap(buffer);
    }
}

} // namespace

BrixListbox::BrixListbox(QWidget *parent) : QTreeView(parent), m_model(new BrixListModel(this))
{
    setModel(m_model);
    // CellTextPaint is looked up at each call, not now, so the owner can set or replace it at any
    // time after construction.
    m_model->setTextColour([this](int row, int column, QColor &colour) {
        return CellTextPaint && CellTextPaint(row, column, colour);
    });
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Also what lets visibleRowCount take the height of row 0 for that of the other rows.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    // The scroll bar then counts rows, not pixels, which is why ScrollPosition and
    // setScrollPosition can use its value as a row number.
    setVerticalScrollMode(ScrollPerItem);
    // Drags are the list's own (rows to a new place), never a system drag.
    setDragDropMode(DragOnly);

    QHeaderView *heading = header();
    heading->setSectionsMovable(false);
    heading->setSectionsClickable(false);
    // QTreeView stretches its last column by default, which would override the width given to
    // setColumnWidth.
    heading->setStretchLastSection(false);
    heading->setMinimumSectionSize(0);
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Presses on the heading are delivered to the header's own viewport and never reach
    // mousePressEvent, so eventFilter has to catch them there.
    heading->viewport()->installEventFilter(this);
    layOutHeading();
}

BrixListbox::~BrixListbox() = default;

// Columns.

int BrixListbox::ColumnCount() const
{
    return m_model->columnCount();
}

void BrixListbox::setColumnCount(int count)
{
    m_model->setColumnCount(count);
}

QString BrixListbox::Heading(int column) const
{
    checkColumn(column);
    return m_model->heading(column);
}

void BrixListbox::setHeading(int column, const QString &text)
{
    checkColumn(column);
    m_model->setHeading(column, text);
}

Qt::Alignment BrixListbox::ColumnAlignment(int column) const
{
    checkColumn(column);
    return m_model->alignment(column);
}

void BrixListbox::setColumnAlignment(int column, Qt::Alignment alignment)
{
    checkColumn(column);
    m_model->setAlignment(column, alignment);
}

int BrixListbox::ColumnWidth(int column) const
{
    checkColumn(column);
    return isColumnHidden(column) ? 0 : columnWidth(column);
}

// A width of 0 or less hides the column and is not handed on to Qt; a positive one shows it again.
// ColumnWidth answers 0 for a hidden column to match.
void BrixListbox::setColumnWidth(int column, int width)
{
    checkColumn(column);
    setColumnHidden(column, width <= 0);
    if (width > 0)
        QTreeView::setColumnWidth(column, width);
}

// Rows.

int BrixListbox::ListCount() const
{
    return m_model->rowCount();
}

void BrixListbox::AddRow(const QString &firstCell)
{
    InsertRow(ListCount(), firstCell);
}

void BrixListbox::InsertRow(int row, const QString &firstCell)
{
    // The position just past the end is valid here, unlike in checkRow: a list of 3 rows takes 0
    // to 3, hence the bound of ListCount() + 1.
    if (row < 0 || row > ListCount())
        throw velk::OutOfBounds(row, ListCount() + 1);
    m_model->insertRow(row, firstCell);
    m_lastIndex = row;
}

void BrixListbox::AddRows(QList<QStringList> cells, const QList<qint32> &rowTags)
{
    // Checked before anything is added, so lists of unequal size leave the rows and LastIndex as
    // they were.
    if (cells.size() != rowTags.size())
        throw velk::OutOfBounds(rowTags.size(), cells.size());
    if (cells.isEmpty())
        return;
    m_model->appendRows(std::move(cells), rowTags);
    m_lastIndex = ListCount() - 1;
}

void BrixListbox::RemoveRow(int row)
{
    checkRow(row);
    ChangeBatch batch(*this);
    // Asked before the removal, since afterwards the number belongs to the next row. Setting the
    // flag by hand makes sure of a Change even if the removal does not pass through
    // selectionChanged.
    if (Selected(row))
        m_changePending = true;
    m_model->removeRow(row);
}

void BrixListbox::DeleteAllRows()
{
    // The batch ends after m_lastIndex is reset, so a slot of Change already finds the list empty
    // and LastIndex at -1.
    ChangeBatch batch(*this);
    if (SelCount() > 0)
        m_changePending = true;
    m_model->removeAllRows();
    m_lastIndex = -1;
}

// Cells and tags.

QString BrixListbox::Cell(int row, int column) const
{
    checkCell(row, column);
    return m_model->cell(row, column);
}

void BrixListbox::setCell(int row, int column, const QString &text)
{
    checkCell(row, column);
    m_model->setCell(row, column, text);
}

QVariant BrixListbox::CellTag(int row, int column) const
{
    checkCell(row, column);
    return m_model->cellTag(row, column);
}

void BrixListbox::setCellTag(int row, int column, const QVariant &tag)
{
    checkCell(row, column);
    m_model->setCellTag(row, column, tag);
}

// The row tag is the cell tag of column 0, so setCellTag on that cell overwrites it, and a list
// without columns raises OutOfBounds here.
qint32 BrixListbox::RowTag(int row) const
{
    return CellTag(row, 0).toInt();
}

void BrixListbox::setRowTag(int row, qint32 tag)
{
    setCellTag(row, 0, tag);
}

// Selection.

bool BrixListbox::Selected(int row) const
{
    checkRow(row);
    return selectionModel()->isRowSelected(row, {});
}

void BrixListbox::setSelected(int row, bool selected)
{
    checkRow(row);
    ChangeBatch batch(*this);
    const QModelIndex at = m_model->index(row, 0);
    if (!selected) {
        selectionModel()->select(at, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return;
    }
    // The selection model knows nothing of the view's selection mode, so in a single-selection
    // list the old row must be cleared here or two rows would end up selected.
    const auto single = selectionMode() == SingleSelection ? QItemSelectionModel::Clear
                                                           : QItemSelectionModel::NoUpdate;
    selectionModel()->select(at, single | QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int BrixListbox::SelCount() const
{
    return static_cast<int>(selectionModel()->selectedRows().size());
}

QList<int> BrixListbox::selectedRowList() const
{
    QList<int> rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    // The selection model promises no order from top to bottom, while ListIndex, setCursorRow and
    // finishDrag rely on first and last being the lowest and highest row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int BrixListbox::ListIndex() const
{
    const QList<int> rows = selectedRowList();
    return rows.isEmpty() ? -1 : rows.first();
}

void BrixListbox::setListIndex(int row)
{
    ChangeBatch batch(*this);
    if (row < 0) {
        selectionModel()->clearSelection();
        setCursorRow(-1);
        return;
    }
    // Checked before the selection is touched, so a row that does not exist raises OutOfBounds and
    // leaves the old selection standing.
    checkRow(row);
    selectionModel()->select(shownIndex(row),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setCursorRow(row);
}

void BrixListbox::setCursorRow(int row)
{
    if (row >= 0)
        checkRow(row);
    // For -1 the list stays empty, which rules out the block case and leads straight to taking the
    // place away.
    const QList<int> selected = row >= 0 ? selectedRowList() : QList<int>();
    // The rows are sorted and distinct, so they have no gap exactly when their span equals their
    // number: 3, 4, 5 gives 5 - 3 + 1 = 3, but 3, 5, 6 gives 4 for three rows.
    const bool oneBlock =
        selected.size() > 1 && selected.last() - selected.first() + 1 == selected.size();
    // With rows 3 to 5 highlighted and row 3 asked for, Shift is anchored at 5 and the keys step
    // from 3, so a following Shift+Up highlights 2 to 5.
    if (oneBlock && (row == selected.first() || row == selected.last())) {
        // As a click on the block's far end and a Shift+click on row: Shift
        // extends from that end, and the block is what the next Shift key
        // or Shift+click replaces, so that it can grow or shrink. The list
        // scrolls to row alone, never by way of the far end.
        const int far = row == selected.first() ? selected.last() : selected.first();
        {
            const bool scrolls = hasAutoScroll();
            setAutoScroll(false);
            const auto restore = qScopeGuard([this, scrolls] { setAutoScroll(scrolls); });
            placeShiftAnchor(far);
        }
        selectionModel()->select(
            QItemSelection(shownIndex(selected.first()), shownIndex(selected.last())),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current |
                QItemSelectionModel::Rows);
        selectionModel()->setCurrentIndex(shownIndex(row), QItemSelectionModel::NoUpdate);
        return;
    }
    placeShiftAnchor(row);
    // A Shift key then keeps the other highlighted rows, as after a
    // Ctrl-click on this one: only what was selected last gives way to the
    // rows from here.
    if (row >= 0 && Selected(row))
        selectionModel()->select(shownIndex(row),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void BrixListbox::placeShiftAnchor(int row)
{
    // The view's own setCurrentIndex, unlike the selection model's, also
    // moves the point that Shift extends from; the keys step along the shown
    // column, so the place is never on a hidden one.
    m_placingCursor = true;
    const auto placed = qScopeGuard([this] { m_placingCursor = false; });
    setCurrentIndex(row < 0 ? QModelIndex() : shownIndex(row));
}

// The view's setCurrentIndex asks here what to do with the selection. NoUpdate during
// placeShiftAnchor is what keeps the highlighted rows as they are while the place moves.
QItemSelectionModel::SelectionFlags BrixListbox::selectionCommand(const QModelIndex &index,
                                                                  const QEvent *event) const
{
    if (m_placingCursor)
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

void BrixListbox::setMultipleSelection(bool multiple)
{
    setSelectionMode(multiple ? ExtendedSelection : SingleSelection);
}

bool BrixListbox::multipleSelection() const
{
    return selectionMode() != SingleSelection;
}

// Scrolling and hit tests.

int BrixListbox::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void BrixListbox::setScrollPosition(int row)
{
    verticalScrollBar()->setValue(row);
}

int BrixListbox::visibleRowCount() const
{
    // An empty list has no row to measure, so the font's height stands in. With every column
    // hidden rowRect is empty and its height 0, which the next line must not divide by.
    const int rowHeight = ListCount() > 0 ? rowRect(0).height() : fontMetrics().height();
    return rowHeight > 0 ? viewport()->height() / rowHeight : 0;
}

int BrixListbox::RowFromXY(int x, int y) const
{
    const QPoint at = viewport()->mapFrom(this, QPoint(x, y));
    // The heading, the frame and the scroll bars lie outside the viewport and answer -1 here;
    // below the last row indexAt gives an invalid index, whose row is -1 too.
    if (!viewport()->rect().contains(at))
        return -1;
    return indexAt(at).row();
}

// Sorting.

void BrixListbox::Sort()
{
    // Taken once, so that the whole sort goes by one column even if a CompareRows handler sets
    // another meanwhile.
    const int column = m_sortedColumn;
    if (column < 0 || column >= ColumnCount() || ListCount() < 2)
        return;
    const auto compare = [this, column](int a, int b) {
        int result = 0;
        if (CompareRows && CompareRows(a, b, column, result))
            return result;
        return m_model->cell(a, column).compare(m_model->cell(b, column), Qt::CaseInsensitive);
    };
    // Only row numbers are sorted, not the model. CompareRows therefore sees the rows at their old
    // places throughout, and an exception from it leaves the list unsorted but whole.
    std::vector<int> order(static_cast<size_t>(ListCount()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Row a follows row b when it compares greater (descending: when b does).
    mergeSort(order, [&](int a, int b) {
        // Descending swaps the arguments instead of negating the result: equal rows 2 and 5 then
        // stay in that order either way, and CompareRows need only be right about when its first
        // row follows its second.
        return m_sortAscending ? compare(a, b) > 0 : compare(b, a) > 0;
    });

    ChangeBatch batch(*this);
    const QList<int> selectedBefore = selectedRowList();
    // After the merge, order[k] is the old number of the row that belongs at place k.
    m_model->reorder(QList<int>(order.begin(), order.end()));
    // Compares row numbers, not contents: if the one selected row moves from 2 to 0, ListIndex
    // answers differently and the owner is due a Change.
    if (selectedRowList() != selectedBefore)
        m_changePending = true;
}

// The argument is not read: the sort goes by m_sortedColumn and m_sortAscending, which
// headingPress sets beforehand and other callers must set themselves.
bool BrixListbox::SortColumn(int)
{
    if (isSorting)
        return false;
    {
        // Held only inside this block, so that a slot of SortComplete can start another guarded
        // sort, whereas a CompareRows handler that tries gets false.
        isSorting = true;
        // A failing comparison must not leave the list refusing every later sort.
        const auto release = qScopeGuard([this] { isSorting = false; });
        Sort();
    }
    Refresh();
    emit SortComplete();
    return true;
}

void BrixListbox::Refresh()
{
    header()->viewport()->update();
    viewport()->repaint();
}

// Events.

bool BrixListbox::ask(const char *event, const std::function<bool()> &handler)
{
    // A failed handler is reported and stops the list's own handling.
    try {
        return handler();
    } catch (const std::exception &e) {
        // For a list named lines, a failure in KeyDown is shown as "lines_KeyDown: " followed by
        // the exception's text.
        velk::Messages::msgBox(objectName() + QLatin1Char('_') + QLatin1String(event) +
                               QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return true;
    }
}

bool BrixListbox::eventFilter(QObject *watched, QEvent *event)
{
    // headingPress answers true on each of its paths, so the header itself never handles a press.
    if (watched == header()->viewport() && event->type() == QEvent::MouseButtonPress)
        return headingPress(static_cast<QMouseEvent *>(event));
    return QTreeView::eventFilter(watched, event);
}

bool BrixListbox::headingPress(QMouseEvent *event)
{
    const QPoint local = event->position().toPoint();
    const QPoint inList = header()->viewport()->mapTo(this, local);
    if (ask("MouseDown", [&] { return MouseDown && MouseDown(inList.x(), inList.y()); }))
        return true;
    const int column = header()->logicalIndexAt(local.x());
    // The column is -1 to the right of the last one. Such a press, or one with another button, is
    // consumed without sorting.
    if (column < 0 || event->button() != Qt::LeftButton)
        return true;
    if (ask("HeaderPressed", [&] { return HeaderPressed && HeaderPressed(column); }))
        return true;
    // A second press on the same heading turns the direction round; another heading starts
    // ascending. Both fields must be set before SortColumn, because Sort reads them.
    if (column == m_sortedColumn)
        m_sortAscending = !m_sortAscending;
    else
        m_sortAscending = true;
    m_sortedColumn = column;
    ask("SortColumn", [&] {
        // SortColumn declines only while a guarded sort is running; the plain Sort then does the
        // work without emitting SortComplete. Running it all inside ask has a failing CompareRows
        // reported.
        if (!SortColumn(column))
            Sort();
        return true;
    });
    return true;
}

void BrixListbox::mousePressEvent(QMouseEvent *event)
{
    const QPoint local = event->position().toPoint();
    const QPoint inList = viewport()->mapTo(this, local);
    // Noted before the handlers can consume the press, because startDrag gets no event to tell it
    // which button is down.
    m_leftPress = event->button() == Qt::LeftButton;
    if (ask("MouseDown", [&] { return MouseDown && MouseDown(inList.x(), inList.y()); })) {
        event->accept();
        return;
    }
    // Looked up after MouseDown has answered, as that handler may have changed the rows.
    const QModelIndex at = indexAt(local);
    if (at.isValid()) {
        const ClickKeys keys{event->button() == Qt::RightButton,
                             event->modifiers().testFlag(Qt::ControlModifier)};
        if (ask("CellClick", [&] {
                return CellClick && CellClick(at.row(), at.column(), inList.x(), inList.y(), keys);
            })) {
            event->accept();
            return;
        }
    }
    // Opened only after the handlers, so a selection they change themselves is announced at once,
    // and what Qt then changes during the press makes one Change.
    ChangeBatch batch(*this);
    QTreeView::mousePressEvent(event);
}

void BrixListbox::mouseMoveEvent(QMouseEvent *event)
{
    // Moves during a drag are kept from Qt, which would otherwise alter the selection, that is,
    // the very rows being dragged.
    if (m_dragging) {
        const int gap = dropGap(event->position().toPoint().y());
        if (gap != m_dropGap) {
            m_dropGap = gap;
            viewport()->update();
        }
        event->accept();
        return;
    }
    // Tracked before any drag has begun: startDrag is called from within the base class's move
    // handling below, and its first repaint already needs the gap.
    m_dropGap = dropGap(event->position().toPoint().y());
    ChangeBatch batch(*this);
    QTreeView::mouseMoveEvent(event);
}

void BrixListbox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        finishDrag(event->position().toPoint().y());
        event->accept();
        return;
    }
    ChangeBatch batch(*this);
    QTreeView::mouseReleaseEvent(event);
}

void BrixListbox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // A double click below the last row emits nothing.
    if (indexAt(event->position().toPoint()).isValid())
        emit DoubleClick();
}

void BrixListbox::keyPressEvent(QKeyEvent *event)
{
    if (ask("KeyDown", [&] { return KeyDown && KeyDown(*event); })) {
        event->accept();
        return;
    }
    ChangeBatch batch(*this);
    if (stepFromAboveTheFirstRow(*event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool BrixListbox::stepFromAboveTheFirstRow(const QKeyEvent &key)
{
    if (ListCount() == 0 || selectionModel()->hasSelection())
        return false;
    // The keypad flag is dropped because macOS sets it for the ordinary arrow keys as well; with
    // it kept, they would fail the next test.
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    if (held != Qt::NoModifier && held != Qt::ShiftModifier)
        return false;
    const int last = ListCount() - 1;
    int row = 0;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        break;
    case Qt::Key_End:
        row = last;
        break;
    // With 10 whole rows in view out of 50 this reaches row 9; a list of 4 rows stops at row 3,
    // and a view too low for one row gives row 0.
    case Qt::Key_PageDown:
        // A page below a row is as many rows further as the list shows
        // whole; from above the first row that is the lowest one wholly in
        // view while the first row is at the top.
        row = std::clamp(visibleRowCount() - 1, 0, last);
        break;
    default:
        return false;
    }
    if (held == Qt::ShiftModifier && multipleSelection()) {
        // The rows from the first one on: Shift goes on extending from it.
        selectionModel()->select(QItemSelection(shownIndex(0), shownIndex(row)),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The anchor goes first, as it takes the keyboard's place along to row 0; the next call
        // then moves the place alone. The other way round the keys would step from row 0.
        placeShiftAnchor(0);
        selectionModel()->setCurrentIndex(shownIndex(row), QItemSelectionModel::NoUpdate);
    } else {
        setListIndex(row);
    }
    scrollTo(shownIndex(row));
    return true;
}

void BrixListbox::startDrag(Qt::DropActions)
{
    // Qt calls this once the pointer has moved far enough with a row pressed.
    const int row = currentIndex().row();
    // Needs reordering switched on, the left button, a current row and a selection, since
    // finishDrag moves the selected rows.
    if (!m_dragReorder || !m_leftPress || row < 0 || SelCount() == 0)
        return;
    // An owner without a handler of its own leaves the drag to the list; a
    // handler that fails refuses it.
    if (DragRow) {
        // The result of ask cannot serve here: it is true for a failed handler too. This flag
        // stays false unless DragRow itself answers true.
        bool allowed = false;
        ask("DragRow", [&] { return allowed = DragRow(row); });
        if (!allowed)
            return;
    }
    m_dragging = true;
    viewport()->update();
}

void BrixListbox::finishDrag(int y)
{
    const int gap = dropGap(y);
    // Ended before the owner is asked, so that neither a handler that fails nor one that opens a
    // window leaves the list in a drag. The gap had to be read first.
    cancelDrag();
    const QList<int> rows = selectedRowList();
    if (rows.isEmpty())
        return;
    // The dragged rows above the gap leave their places, so the target moves up by their number:
    // rows 1, 2 and 6 dropped at gap 5 start at 5 - 2 = 3, after the old rows 0, 3 and 4.
    const int above = static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [gap](int row) { return row < gap; }));
    const int newPosition = gap - above;
    // Rows 2 and 3 dropped at gap 2, 3 or 4 come out at 2 and nothing happens. Rows 2 and 5
    // dropped at gap 2 do move, since that brings them together.
    bool inPlace = true;
    for (int i = 0; i < rows.size(); ++i)
        inPlace = inPlace && rows[i] == newPosition + i;
    if (inPlace)
        return;
    // A handler that fails counts as having dealt with the drop, so the rows then stay where they
    // were.
    if (ask("DragReorderRows", [&] { return DragReorderRows && DragReorderRows(newPosition, -1); }))
        return;
    ChangeBatch batch(*this);
    m_model->moveRowsTo(rows, newPosition);
    if (selectedRowList() != rows)
        m_changePending = true;
    // Puts the keyboard on the first moved row; when several moved rows stand highlighted as a
    // block, Shift extends from the last of them.
    setCursorRow(newPosition);
}

void BrixListbox::cancelDrag()
{
    m_dragging = false;
    m_dropGap = -1;
    viewport()->update();
}

int BrixListbox::dropGap(int y) const
{
    if (ListCount() == 0)
        return 0;
    const QModelIndex at = indexAt(QPoint(1, y));
    // No row at this height: above the first row the gap is 0, below the last one it is ListCount,
    // which means the end.
    if (!at.isValid()) {
        return y < rowRect(0).top() ? 0 : ListCount();
    }
    const QRect rect = rowRect(at.row());
    // The upper half of a row means the gap before it, the rest the gap after: for row 2 at pixels
    // 40 to 59 the centre is 49, so y 48 gives 2 and y 49 gives 3.
    return y < rect.center().y() ? at.row() : at.row() + 1;
}

void BrixListbox::paintEvent(QPaintEvent *event)
{
    // The rows are painted first, so that the drop line lies on top of them.
    QTreeView::paintEvent(event);
    if (!m_dragging || m_dropGap < 0 || ListCount() == 0)
        return;
    // The place where the dragged rows would land.
    const int y =
        m_dropGap < ListCount() ? rowRect(m_dropGap).top() : rowRect(ListCount() - 1).bottom() + 1;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(0, y, viewport()->width(), y);
}

QModelIndex BrixListbox::shownIndex(int row) const
{
    // A hidden column has no place on screen; the first shown one stands
    // for the row (the keys move from it, its place is the row's).
    for (int column = 0; column < ColumnCount(); ++column) {
        if (!isColumnHidden(column))
            return m_model->index(row, column);
    }
    // With every column hidden, column 0 still serves for selecting whole rows, but it has no
    // place on screen and rowRect comes out empty.
    return m_model->index(row, 0);
}

QRect BrixListbox::rowRect(int row) const
{
    const QRect cell = visualRect(shownIndex(row));
    return cell.isValid() ? QRect(0, cell.top(), viewport()->width(), cell.height()) : QRect();
}

void BrixListbox::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    layOutHeading();
}

// With a frame of 1 pixel the header is 20 high and covers the list's pixels 1 to 20.
void BrixListbox::layOutHeading()
{
    // The heading row ends at the list's pixel kHeadingHeight, so that an
    // owner can tell a press on it by its y alone.
    header()->setFixedHeight(kHeadingHeight + 1 - frameWidth());
}

void BrixListbox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // The base class repaints the rows concerned, so it must run whether or not Change is held
    // back.
    QTreeView::selectionChanged(selected, deselected);
    if (m_batchDepth > 0)
        m_changePending = true;
    else
        emit Change();
}

void BrixListbox::checkRow(int row) const
{
    if (row < 0 || row >= ListCount())
        throw velk::OutOfBounds(row, ListCount());
}

void BrixListbox::checkColumn(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw velk::OutOfBounds(column, ColumnCount());
}

// The row is checked first, so when both are out of range the exception names the row.
void BrixListbox::checkCell(int row, int column) const
{
    checkRow(row);
    checkColumn(column);
}
