/*
 * Stores the text, tags, headings and alignments of a flat table and reports changes to the
 * attached views through Qt's model signals. Headings and alignments are resized together, so
 * their length is the column count; a row's cells and tags may be shorter and grow on the first
 * write to a later column, and reading past their end gives an empty value. Changes of row or
 * column count happen between the matching begin and end calls, and moves run through reorder,
 * which also carries the persistent indexes along. The setters for single values ignore a row or
 * column outside the table.
 */
#include "linelist/brixlistmodel.h"

#include <algorithm>

namespace {

// The count is passed in because the lists differ in length: a column can exist in the headings
// and still lie beyond the cells or tags of a short row.
bool validColumn(int column, qsizetype count)
{
    return column >= 0 && column < count;
}

} // namespace

BrixListModel::BrixListModel(QObject *parent) : QAbstractTableModel(parent) {}

int BrixListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children; a flat model must answer 0 here.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int BrixListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
}

QVariant BrixListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column()) | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        QColor colour;
        // A colour counts only if the callback is set, returns true and leaves a valid colour;
        // otherwise the empty variant lets the view use its ordinary text colour.
        if (m_textColour && m_textColour(index.row(), index.column(), colour) && colour.isValid())
            return colour;
        return {};
    }
    default:
        return {};
    }
}

QVariant BrixListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !validColumn(section, m_headings.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_headings[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags BrixListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

// Shrinking cuts the stored rows too, while growing touches only headings and alignments. Going
// from 11 columns to 3 removes columns 3 to 10, both ends included, as Qt's begin calls expect. A
// negative count is taken as 0.
void BrixListModel::setColumnCount(int count)
{
    count = std::max(count, 0);
    const int old = static_cast<int>(m_headings.size());
    if (count == old)
        return;
    if (count > old) {
        beginInsertColumns({}, old, count - 1);
        m_headings.resize(count);
        m_alignments.resize(count, Qt::AlignLeft);
        endInsertColumns();
        return;
    }
    beginRemoveColumns({}, count, old - 1);
    m_headings.resize(count);
    m_alignments.resize(count);
    // Without this cut, the old texts and tags would show up again when the column count grows
    // later. Rows already short enough stay as they are.
    for (Row &row : m_rows) {
        if (row.cells.size() > count)
            row.cells.resize(count);
        if (row.tags.size() > count)
            row.tags.resize(count);
    }
    endRemoveColumns();
}

QString BrixListModel::heading(int column) const
{
    return validColumn(column, m_headings.size()) ? m_headings[column] : QString();
}

void BrixListModel::setHeading(int column, const QString &text)
{
    if (!validColumn(column, m_headings.size()))
        return;
    m_headings[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::Alignment BrixListModel::alignment(int column) const
{
    return validColumn(column, m_alignments.size()) ? m_alignments[column] : Qt::AlignLeft;
}

void BrixListModel::setAlignment(int column, Qt::Alignment alignment)
{
    if (!validColumn(column, m_alignments.size()))
        return;
    m_alignments[column] = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // With no rows the last index would be row -1, so the signal is sent only when there are cells
    // to repaint.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

void BrixListModel::insertRow(int row, const QString &firstCell)
{
    // A row out of range is moved to the nearest end rather than refused, so the position
    // announced to the views is the one used below.
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    Row added;
    if (!firstCell.isEmpty())
        added.cells.append(firstCell);
    m_rows.insert(row, std::move(added));
    endInsertRows();
}

void BrixListModel::appendRows(QList<QStringList> cells, const QList<qint32> &firstTags)
{
    // Rows and tags are paired by position, so the surplus of the longer list is dropped.
    const qsizetype count = std::min(cells.size(), firstTags.size());
    if (count == 0)
        return;
    const int first = rowCount();
    // The last row is inclusive: 3 rows added to 5 are announced as rows 5 to 7. An empty batch
    // has returned above, since its range would end before it starts.
    beginInsertRows({}, first, first + static_cast<int>(count) - 1);
    m_rows.reserve(m_rows.size() + count);
    for (qsizetype i = 0; i < count; ++i) {
        Row added;
        added.cells = std::move(cells[i]);
        // Keeps the rule that no row holds more cells than there are columns; a shorter row is
        // kept short.
        if (added.cells.size() > m_headings.size())
            added.cells.resize(m_headings.size());
        added.tags.append(QVariant(firstTags[i]));
        m_rows.append(std::move(added));
    }
    endInsertRows();
}

void BrixListModel::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void BrixListModel::removeAllRows()
{
    // An empty list would announce the range 0 to -1, which Qt does not accept.
    if (m_rows.isEmpty())
        return;
    beginRemoveRows({}, 0, rowCount() - 1);
    m_rows.clear();
    endRemoveRows();
}

void BrixListModel::moveRowsTo(const QList<int> &rows, int position)
{
    // Flags per row make duplicates and the order of the argument harmless, and rows out of range
    // are skipped. The moved rows keep the order they have in the list.
    QList<bool> moving(m_rows.size(), false);
    for (const int row : rows) {
        if (row >= 0 && row < rowCount())
            moving[row] = true;
    }
    QList<int> rest;
    QList<int> moved;
    for (int row = 0; row < rowCount(); ++row)
        (moving[row] ? moved : rest).append(row);
    // The position counts only the rows that stay. With five rows, moving 1 and 3 to position 1
    // leaves 0, 2, 4 and gives the order 0, 1, 3, 2, 4.
    position = std::clamp(position, 0, static_cast<int>(rest.size()));
    QList<int> order = rest.mid(0, position);
    order += moved;
    order += rest.mid(position);
    reorder(order);
}

// Only the length is checked here. The caller must name each old row exactly once, because every
// row is moved out of the old list as it is taken.
void BrixListModel::reorder(const QList<int> &order)
{
    if (order.size() != m_rows.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of order, from old row to new row: order 2, 0, 1 puts old row 2 at 0, old row 0
    // at 1 and old row 1 at 2.
    QList<int> newRowOf(order.size());
    QList<Row> rows;
    rows.reserve(order.size());
    for (int i = 0; i < order.size(); ++i) {
        rows.append(std::move(m_rows[order[i]]));
        newRowOf[order[i]] = i;
    }
    m_rows = std::move(rows);
    // Selections and the current cell are held by persistent indexes; they must be mapped to the
    // new rows before layoutChanged, or they would stay on the old positions and point at other
    // rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newRowOf[old.row()], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString BrixListModel::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row &r = m_rows[row];
    return validColumn(column, r.cells.size()) ? r.cells[column] : QString();
}

void BrixListModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || !validColumn(column, m_headings.size()))
        return;
    Row &r = m_rows[row];
    // Cells are made on demand: writing column 4 of a row with one cell grows it to five, the ones
    // between being empty.
    if (r.cells.size() <= column)
        r.cells.resize(column + 1);
    r.cells[column] = text;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

QVariant BrixListModel::cellTag(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row &r = m_rows[row];
    return validColumn(column, r.tags.size()) ? r.tags[column] : QVariant();
}

// No signal is sent because data() gives out no tags, so a view has nothing to repaint.
void BrixListModel::setCellTag(int row, int column, const QVariant &tag)
{
    if (row < 0 || row >= rowCount() || !validColumn(column, m_headings.size()))
        return;
    Row &r = m_rows[row];
    if (r.tags.size() <= column)
        r.tags.resize(column + 1);
    r.tags[column] = tag;
}
