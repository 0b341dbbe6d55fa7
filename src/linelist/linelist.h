#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QList>

#include "linelist/brixlistbox.h"
#include "sorting/groupingsort.h"

class BidMonth;
class LinesSorter;
class QKeyEvent;

// The main window's line list ListBox1: its fills (the first fill of a month
// and every re-sort), its event handlers and the selection flags that the
// bid-order edits share with them. It works on a BrixListbox and the open
// month's lines, so that it runs without the main window; the window keeps
// the methods of the same names and delegates to it, and it reaches the
// window through the hooks below.
//
// The row tag of a row (the tag of its first cell) is the index in AllLines
// of the line it shows. Outside the fills AllLines is in lines-file order.
class LineList final
{
public:
    // The list's heading row ends at this pixel: presses on it are consumed.
    static constexpr int kHeadingBottom = BrixListbox::kHeadingHeight;

    // The calls out to the main window and its neighbours. The first three
    // are set at construction (the constraint passes over AllLines, a line
    // sorter of the list's own, the sorting progress window); the window
    // points sortPass at the application's sorter. Other hooks do nothing
    // until set.
    struct Hooks
    {
        // The constraint passes over AllLines, in their fixed order.
        std::function<void()> constraintPasses;
        // Sorts a group stably by one key with a line sorter.
        linelist::SortPass sortPass;
        // Shows the sorting progress window until the answer is dropped.
        std::function<std::shared_ptr<void>()> sortingProgress;
        // Recolours the selected line's label.
        std::function<void()> setLineNumberColors;
        // Shows the line of row selRow() in the calendar and the label.
        std::function<void()> refreshCalendar;
        // Empties the calendar's events, hides the "Line" label and empties
        // the line number.
        std::function<void()> clearLineDisplay;
        // Redraws the window.
        std::function<void()> refresh;
        // The bid-order edits that the handlers start. A move to a clicked
        // row that moves nothing (refused or cancelled) leaves moved false,
        // and its click then changes nothing.
        std::function<void(int row)> MoveSelectedRows;
        std::function<void()> moveUp;
        std::function<void()> moveDown;
        std::function<void(int newPosition)> dragRows;
        // The pilot chose other columns: the first fill after the choice
        // ends here, the columns as wide as the rows need.
        std::function<void()> columnsChosen;
    };

    // Takes over the list's handlers and sets it up as the line list:
    // multiple selection, rows that drag to a new place, the default columns.
    LineList(BrixListbox &listBox, BidMonth &month);
    ~LineList();
    Q_DISABLE_COPY_MOVE(LineList)

    // The month whose lines the list shows, when the window replaces it.
    void setMonth(BidMonth &month) { m_month = &month; }
    BidMonth &month() const { return *m_month; }
    BrixListbox &ListBox1() const { return m_list; }

    // Fills.
    // The first fill after a month is opened: in the stored bid order when
    // "Sort Order" holds one that names every line once, else in a new order.
    // A failure is reported ("loadList1A method") and leaves an empty list;
    // answers whether the fill completed.
    bool loadList1A();
    // The re-sort: constraint passes, grouping sort and a new fill. A failure
    // is reported ("loadList1B method") and leaves the rows of the bid order
    // from before; answers whether the re-sort completed.
    bool loadList1B();
    // The columns of the pilot's new choice over the rows as they stand: a
    // column is no input to the ranking, so the bid order on screen, the
    // highlighted lines, the line shown and the scroll position stay. A
    // failure is reported ("listbox1ColumnChoices method") and leaves the
    // rows of the bid order from before; answers whether the refill
    // completed.
    bool showChosenColumns();
    // The grouping sort of AllLines from the rows (or from AllLines when the
    // list is empty), with the sort options and keys of the settings.
    void DoSort();

    // Columns and rows.
    void listbox1ColumnChoices();
    void fillRow(int row, const Lines &line);
    void refreshOrderColumn();
    int lastLockedRow() const;
    // The row tags of every row, top to bottom, into the month's sortOrder.
    void storeSortOrder();
    QList<qint32> rowTags() const;

    // Handlers of the list's events.
    void ListBox1_Open();
    bool ListBox1_MouseDown(int x, int y);
    bool ListBox1_CellClick(int row, int column, int x, int y, BrixListbox::ClickKeys keys);
    void ListBox1_Change();
    bool ListBox1_KeyDown(const QKeyEvent &key);
    bool ListBox1_DragRow(int row);
    bool ListBox1_DragReorderRows(int newPosition, int parentRow);
    bool ListBox1_CellTextPaint(int row, int column, QColor &colour) const;
    bool ListBox1_CompareRows(int row1, int row2, int column, int &result) const;
    void ListBox1_SortComplete();
    // Clears the flags of the edits, as the pilot's own click or key does,
    // and the finder before it selects his line: the change that follows
    // shows the rows he chose.
    void clearClickFlags();

    // The row whose line the calendar and the label show, read from the
    // list's own selection so that it follows the line through every move:
    // the one selected row; of several, the row of the line clicked last
    // when it is among them, else the lowest; -1 when no row is selected.
    int selRow() const;

    Hooks hooks;

    // The lines of AllLines in lines-file order, taken by the first fill.
    linelist::LineArray lineOrder;

    // The selection flags and records that the handlers and the bid-order
    // edits share.
    bool done = false;      // a move or drop has ended; the next change finishes it
    bool moved = false;     // rows are being rearranged; a change is not a click
    bool sort = false;      // a re-sort was asked for; a change empties the line display
    bool trashed = false;   // lines are being trashed
    bool doNothing = false; // the last click was a Control-click on a selected row
    bool dragged = false;   // a drag has started and its drop is not yet finished
    bool keyed = false;     // a key of the pilot's is moving the highlight
    qint32 selectCount = 0; // rows that the last move or drop left selected
    qint32 lastSelectedRow = -1;
    qint32 lastSelectedCellTag = -1;
    qint32 heldRow = -1;     // the row of the click before the last one
    qint32 heldCellTag = -1; // the tag of that row
    qint32 dragRow = -1;     // the tag of the row a drag started on
    qint32 draggedRow = -1;
    QList<qint32> selectedRows;
    QList<qint32> selectedRowTag;
    QList<qint32> selectedLines;

private:
    // Fills the list with one row per line of lines, in order.
    void fillRows(const linelist::LineArray &lines);
    // Refills the list in a bid order given as AllLines indices.
    void fillInOrder(const QList<qint32> &order);
    void clearConstraints();
    void showLine();
    void clearLineDisplay();
    void selectRowsTagged(const QList<qint32> &tags);
    // The selected row that holds the line clicked last; -1 when none does.
    int lastClickedSelectedRow(const QList<int> &selected) const;
    // The column whose heading is text (the last such one); -1 for none.
    int columnHeaded(QStringView text) const;
    static void call(const std::function<void()> &hook);

    BrixListbox &m_list;
    BidMonth *m_month;
    std::unique_ptr<LinesSorter> m_sorter;
    QMetaObject::Connection m_changeConnection;
    QMetaObject::Connection m_sortCompleteConnection;
    // Set when the columns shown change, until the next fill has fitted them.
    bool m_columnsChanged = false;
};
