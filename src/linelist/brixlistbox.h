#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

class BrixListModel;
class QKeyEvent;

// The program's multi-column list box: rows of text cells with tags, a
// heading row, single or multiple selection, rows that the pilot drags to a
// new place, and a guarded sort that tells its owner when it is complete.
// The line list, the preferences window's available columns and the sort
// preferences window's sort-key lists are of this class.
//
// Rows and columns count from 0. Reading or writing a cell, a tag or the
// selection of a row or column that does not exist raises velk::OutOfBounds.
//
// The owner answers the list's events through the handlers below; an unset
// handler answers false (the list goes on with its own handling). Mac keys
// map as everywhere in the program: Command is Ctrl, and a Control-click is
// the secondary (right) button.
class BrixListbox : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrixListbox)

public:
    explicit BrixListbox(QWidget *parent = nullptr);
    ~BrixListbox() override;

    // The keys held for a click.
    struct ClickKeys
    {
        bool control = false; // the secondary button (a Mac Control-click)
        bool command = false; // Ctrl held
    };

    // Handlers, asked in this order for a press: MouseDown (x, y in the
    // list's own pixels, the heading row included: true consumes the press),
    // then for a press on a cell CellClick (true consumes it), then the list
    // selects and Change is emitted when the selection changed. A press on a
    // heading that MouseDown does not consume asks HeaderPressed (true
    // consumes it) and then sorts by that column through SortColumn.
    std::function<bool(int x, int y)> MouseDown;
    std::function<bool(int row, int column, int x, int y, ClickKeys keys)> CellClick;
    std::function<bool(int column)> HeaderPressed;
    // A key press in the list; false lets the list handle the key as well.
    std::function<bool(const QKeyEvent &key)> KeyDown;
    // A drag of the selected rows starts on row; false refuses the drag.
    // Unset, the list lets every drag start.
    std::function<bool(int row)> DragRow;
    // The dragged rows are dropped; newPosition is the row the first of them
    // will have after the move. False lets the list move them (they stay
    // selected); true means the owner has dealt with the drop.
    std::function<bool(int newPosition, int parentRow)> DragReorderRows;
    // The text colour of a cell about to be drawn; set colour and answer
    // true to use it, false for the list's own colour.
    std::function<bool(int row, int column, QColor &colour)> CellTextPaint;
    // Compares two rows for a sort by column: true with result (1 or more
    // when row1 follows row2) answers it; false compares the cell texts.
    std::function<bool(int row1, int row2, int column, int &result)> CompareRows;

    // Columns.
    int ColumnCount() const;
    void setColumnCount(int count);
    QString Heading(int column) const;
    void setHeading(int column, const QString &text);
    Qt::Alignment ColumnAlignment(int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // Width in pixels; 0 hides the column.
    int ColumnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // The width a column needs to show its heading and each of texts whole
    // in the list's fonts.
    int columnWidthFor(int column, const QStringList &texts) const;
    // Widens each shown column, as far as needed, to show its heading and
    // every cell's text whole; no column narrows and no hidden one shows.
    void fitColumnsToText();
    // The width the list needs to show every shown column whole beside its
    // frame and, unless it never shows one, its vertical scroll bar.
    int widthForColumns() const;

    // Rows.
    int ListCount() const;
    // Adds a row at the end whose first cell holds text.
    void AddRow(const QString &firstCell = QString());
    // Inserts a row at row (ListCount appends); later rows move down.
    void InsertRow(int row, const QString &firstCell = QString());
    // Adds rows at the end at once, as AddRow, setCell and setRowTag would
    // one by one: cells[i] holds the texts of row i from column 0 on, and
    // rowTags[i] its row tag. The lists must be of the same size.
    void AddRows(QList<QStringList> cells, const QList<qint32> &rowTags);
    void RemoveRow(int row);
    void DeleteAllRows();
    // The row added or inserted last; -1 before the first.
    int LastIndex() const { return m_lastIndex; }

    // Cells and tags.
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant &tag);
    // The tag of a row's first cell, as a number (0 without a tag).
    qint32 RowTag(int row) const;
    void setRowTag(int row, qint32 tag);

    // Selection.
    bool Selected(int row) const;
    void setSelected(int row, bool selected);
    // The number of selected rows.
    int SelCount() const;
    // The selected rows, top to bottom.
    QList<int> selectedRowList() const;
    // The first selected row; -1 when none. Setting it selects that row only
    // (-1 clears the selection).
    int ListIndex() const;
    void setListIndex(int row);
    // Puts the keyboard's place on row, as a click on it does, and leaves
    // the selection as it is: the arrow, Home, End and page keys step from
    // there and Shift extends the selection from there. When the selected
    // rows stand as one block with row at one end of it, Shift extends from
    // the block's other end instead, as after a click there and a
    // Shift+click on row. -1 takes the place away, so that the next of
    // those keys starts at the first row.
    void setCursorRow(int row);
    void setMultipleSelection(bool multiple);
    bool multipleSelection() const;

    // Dragging rows to a new place.
    void setEnableDragReorder(bool enabled) { m_dragReorder = enabled; }
    bool enableDragReorder() const { return m_dragReorder; }

    // Scrolling and hit tests.
    // The top visible row.
    int ScrollPosition() const;
    void setScrollPosition(int row);
    // The number of rows that fit into the visible area.
    int visibleRowCount() const;
    // The row under a point in the list's own pixels; -1 where there is none.
    int RowFromXY(int x, int y) const;
    // A row's place in the viewport, across the whole width.
    QRect rowRect(int row) const;
    // The height of the heading row, in the list's own pixels from its top.
    static constexpr int kHeadingHeight = 20;

    // Sorting: the column and direction that Sort uses; -1 (no sort column)
    // until a heading is pressed or the owner sets one.
    int SortedColumn() const { return m_sortedColumn; }
    void setSortedColumn(int column) { m_sortedColumn = column; }
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool ascending) { m_sortAscending = ascending; }
    // Sorts the rows stably by the sort column, asking CompareRows.
    void Sort();
    // The guarded sort: unless a sort of this list is already running, sorts,
    // redraws and emits SortComplete, and answers true; during a running sort
    // it answers false and does nothing.
    bool SortColumn(int column);
    // Redraws the list at once.
    void Refresh();

signals:
    // The selection changed, by the pilot or by code; once per operation.
    void Change();
    // The guarded sort has sorted the rows and redrawn the list.
    void SortComplete();
    void DoubleClick();

protected:
    // True while the guarded sort runs.
    bool isSorting = false;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    void checkRow(int row) const;
    QModelIndex shownIndex(int row) const;
    // Puts the keyboard's place and the point Shift extends from on row
    // (-1: nowhere) and leaves the selection as it is.
    void placeShiftAnchor(int row);
    void checkColumn(int column) const;
    void checkCell(int row, int column) const;
    // With no row highlighted, the arrow, Home, End and page keys (with
    // Shift or without) step as from just above the first row: Up, Down,
    // Home and Page Up reach the first row, End the last and Page Down a
    // page below; Shift highlights the rows from the first to there. False
    // for any other key, or when a row is highlighted.
    bool stepFromAboveTheFirstRow(const QKeyEvent &key);
    // Runs an owner's handler; a failure in it is reported, never passed to Qt.
    bool ask(const char *event, const std::function<bool()> &handler);
    bool headingPress(QMouseEvent *event);
    // Where dragged rows would land for a pointer at y (viewport pixels):
    // the gap before that row, 0 to ListCount.
    int dropGap(int y) const;
    void finishDrag(int y);
    void cancelDrag();
    void layOutHeading();
    // The width a column's heading needs; 0 while the heading row is hidden.
    int headingWidth(int column) const;
    // The room a cell leaves around its text, both sides together.
    int cellMargin() const;

    // Collects the selection changes of one operation into one Change.
    class ChangeBatch;
    friend class ChangeBatch;

    BrixListModel *m_model;
    int m_lastIndex = -1;
    int m_sortedColumn = -1;
    bool m_sortAscending = true;
    bool m_dragReorder = false;
    bool m_leftPress = false;
    bool m_dragging = false;
    int m_dropGap = -1;
    int m_batchDepth = 0;
    // True while setCursorRow moves the keyboard's place alone.
    bool m_placingCursor = false;
    bool m_changePending = false;
    // The widths of the cell texts the last fit measured, in m_textWidthsFont.
    QHash<QString, int> m_textWidths;
    QFont m_textWidthsFont;
};
