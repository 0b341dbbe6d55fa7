// The line list's fills: the first fill of a month and the re-sort.
#include "linelist/linelist.h"

#include <QScopeGuard>
#include <QSignalBlocker>

#include "app/sortingprogress.h"
#include "disk/files.h"
#include "linelist/linecolumns.h"
#include "model/bidmonth.h"
#include "model/sortorderfile.h"
#include "scoring/commute.h"
#include "settings/velkglobals.h"
#include "sorting/constraintpasses.h"
#include "sorting/linessorter.h"
#include "text/checked.h"
#include "text/textpool.h"
#include "widgets/messages.h"

using linelist::LineArray;

LineList::LineList(BrixListbox &listBox, BidMonth &month)
    : m_list(listBox), m_month(&month), m_sorter(std::make_unique<LinesSorter>())
{
    hooks.constraintPasses = [this] {
        constraints::runConstraintPasses(m_month->AllLines, scoring::constraintCommutable);
    };
    hooks.sortPass = linelist::sortPassWith(*m_sorter);
    hooks.sortingProgress = [] { return std::make_shared<SortingProgressShown>(); };
    m_list.setMultipleSelection(true);
    m_list.setEnableDragReorder(true);
    m_list.MouseDown = [this](int x, int y) { return ListBox1_MouseDown(x, y); };
    m_list.CellClick = [this](int row, int column, int x, int y, BrixListbox::ClickKeys keys) {
        return ListBox1_CellClick(row, column, x, y, keys);
    };
    m_list.KeyDown = [this](const QKeyEvent &key) { return ListBox1_KeyDown(key); };
    m_list.DragRow = [this](int row) { return ListBox1_DragRow(row); };
    m_list.DragReorderRows = [this](int newPosition, int parentRow) {
        return ListBox1_DragReorderRows(newPosition, parentRow);
    };
    m_list.CellTextPaint = [this](int row, int column, QColor &colour) {
        return ListBox1_CellTextPaint(row, column, colour);
    };
    m_list.CompareRows = [this](int row1, int row2, int column, int &result) {
        return ListBox1_CompareRows(row1, row2, column, result);
    };
    m_changeConnection = QObject::connect(&m_list, &BrixListbox::Change, &m_list, [this] {
        // A failure is reported here: it must not leave through Qt's signal.
        try {
            ListBox1_Change();
        } catch (const std::exception &e) {
            velk::Messages::msgBox(QStringLiteral("ListBox1_Change: ") +
                                   QString::fromUtf8(e.what()));
        }
    });
    m_sortCompleteConnection = QObject::connect(&m_list, &BrixListbox::SortComplete, &m_list,
                                                [this] { ListBox1_SortComplete(); });
    linelist::listbox1ColumnChoices(m_list);
    ListBox1_Open();
}

LineList::~LineList()
{
    // The list may outlive its handlers.
    QObject::disconnect(m_changeConnection);
    QObject::disconnect(m_sortCompleteConnection);
    m_list.MouseDown = nullptr;
    m_list.CellClick = nullptr;
    m_list.KeyDown = nullptr;
    m_list.DragRow = nullptr;
    m_list.DragReorderRows = nullptr;
    m_list.CellTextPaint = nullptr;
    m_list.CompareRows = nullptr;
}

bool LineList::loadList1A()
{
    LineArray &AllLines = m_month->AllLines;
    QList<qint32> &sortOrder = m_month->sortOrder;
    try {
        m_list.hide();
        m_list.DeleteAllRows();
        // Taken before anything can fail, so that every later step can put
        // AllLines back into lines-file order from it.
        for (qsizetype i = 0; i < AllLines.size(); ++i)
            AllLines[i]->myCellTag = static_cast<qint32>(i);
        lineOrder = AllLines;
        listbox1ColumnChoices();

        // A stored order is used only when it names every line once; any
        // other would show a line twice or lose one from the bid.
        const bool stored =
            !m_month->sortOrderFolder.isEmpty() &&
            !velk::findInFolder(m_month->sortOrderFolder, QStringLiteral("Sort Order")).isEmpty() &&
            !sortOrder.isEmpty() && velk::namesEveryLineOnce(sortOrder, AllLines.size());
        if (stored) {
            fillInOrder(sortOrder);
        } else {
            clearConstraints();
            call(hooks.constraintPasses);
            const auto restore = qScopeGuard([&] { AllLines = lineOrder; });
            DoSort();
            fillRows(AllLines);
        }
        sortOrder = rowTags();
        call(hooks.setLineNumberColors);
        m_list.show();
        return true;
    } catch (const std::exception &) {
        AllLines = lineOrder;
        // No half-built list: the close must not take it for the bid order.
        m_list.DeleteAllRows();
        m_list.show();
        velk::Messages::msgBox(QStringLiteral("loadList1A method"));
        return false;
    }
}

bool LineList::loadList1B()
{
    // Dropping it closes the progress window, however the re-sort ends.
    std::shared_ptr<void> progress = hooks.sortingProgress ? hooks.sortingProgress() : nullptr;
    LineArray &AllLines = m_month->AllLines;
    // AllLines is in lines-file order here; it is put back after every path.
    const LineArray fileOrder = AllLines;
    const QList<qint32> previousOrder = rowTags();
    try {
        {
            const auto restore = qScopeGuard([&] { AllLines = fileOrder; });
            listbox1ColumnChoices();
            clearConstraints();
            call(hooks.constraintPasses);
            DoSort();
            fillRows(AllLines);
        }
        m_month->sortOrder = rowTags();
        call(hooks.setLineNumberColors);
        return true;
    } catch (const std::exception &) {
        // Show the bid order from before rather than a half-built list.
        try {
            fillInOrder(previousOrder);
        } catch (const std::exception &) {
            m_list.DeleteAllRows();
        }
        progress.reset();
        velk::Messages::msgBox(QStringLiteral("loadList1B method"));
        return false;
    }
}

bool LineList::showChosenColumns()
{
    const QList<qint32> order = rowTags();
    const QList<int> selected = m_list.selectedRowList();
    const int scroll = m_list.ScrollPosition();
    bool complete = true;
    {
        // The rows come back in their places: no change of the selection is
        // told, so the line display keeps the line it shows.
        const QSignalBlocker quiet(&m_list);
        try {
            listbox1ColumnChoices();
            fillInOrder(order);
        } catch (const std::exception &) {
            complete = false;
            try {
                fillInOrder(order);
            } catch (const std::exception &) {
                m_list.DeleteAllRows();
            }
        }
        for (const int row : selected) {
            if (row < m_list.ListCount())
                m_list.setSelected(row, true);
        }
        m_list.setScrollPosition(scroll);
    }
    call(hooks.setLineNumberColors);
    call(hooks.refresh);
    if (!complete)
        velk::Messages::msgBox(QStringLiteral("listbox1ColumnChoices method"));
    return complete;
}

void LineList::DoSort()
{
    const linelist::SortPass noSort = [](const QString &, LineArray &) {};
    linelist::DoSort(m_month->AllLines, rowTags(), linelist::GroupingOptions::fromSettings(),
                     VelkGlobals::sortSortItems, hooks.sortPass ? hooks.sortPass : noSort);
}

void LineList::listbox1ColumnChoices()
{
    const auto headings = [this] {
        QStringList texts;
        for (int column = 0; column < m_list.ColumnCount(); ++column)
            texts.append(m_list.Heading(column));
        return texts;
    };
    const QStringList before = headings();
    linelist::listbox1ColumnChoices(m_list);
    if (headings() != before)
        m_columnsChanged = true;
}

void LineList::fillRow(int row, const Lines &line)
{
    linelist::fillRow(m_list, row, line);
}

void LineList::refreshOrderColumn()
{
    linelist::refreshOrderColumn(m_list);
}

int LineList::lastLockedRow() const
{
    return linelist::lastLockedRow(m_list);
}

void LineList::storeSortOrder()
{
    m_month->storeSortOrder(rowTags());
}

QList<qint32> LineList::rowTags() const
{
    QList<qint32> tags;
    tags.reserve(m_list.ListCount());
    for (int row = 0; row < m_list.ListCount(); ++row)
        tags.append(m_list.RowTag(row));
    return tags;
}

void LineList::fillRows(const LineArray &lines)
{
    m_list.DeleteAllRows();
    const QList<linelist::ColumnId> ids = linelist::columnIds(m_list);
    // The rows are made first and added at once: the list and its view take
    // them in one step, not a row and a cell at a time.
    QList<QStringList> rows;
    QList<qint32> tags;
    rows.reserve(lines.size());
    tags.reserve(lines.size());
    velk::TextPool pool;
    for (const auto &line : lines) {
        rows.append(linelist::rowTexts(*line, ids, static_cast<int>(rows.size()) + 1, pool));
        tags.append(line->myCellTag);
    }
    m_list.AddRows(std::move(rows), tags);
    // A column is at least as wide as its design, and wider where a value of
    // this month needs it ("100.25" in the Pay column).
    m_list.fitColumnsToText();
    if (m_columnsChanged) {
        m_columnsChanged = false;
        call(hooks.columnsChosen);
    }
}

void LineList::fillInOrder(const QList<qint32> &order)
{
    const LineArray &AllLines = m_month->AllLines;
    LineArray lines;
    lines.reserve(order.size());
    for (const qint32 index : order)
        lines.append(velk::checkedAt(AllLines, index));
    fillRows(lines);
}

void LineList::clearConstraints()
{
    for (const auto &line : std::as_const(m_month->AllLines))
        line->myConstraint = false;
    for (const auto &line : std::as_const(m_month->AllLines))
        line->myConstraintString.clear();
}

void LineList::call(const std::function<void()> &hook)
{
    if (hook)
        hook();
}
