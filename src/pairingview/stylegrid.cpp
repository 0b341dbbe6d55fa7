/*
 * Turns rows of the pairing grid model into a read-only table. The constructor fixes the columns,
 * headers, palette and input behaviour once, and showRows then refills the table for each set of
 * rows. Filling first measures the texts to settle one font size for the whole grid, then sets
 * each row's height and hands its cells to setCell, which adds spans and items. The font must be
 * set before the cells, because bold cells copy it.
 */
#include "stylegrid.h"

#include <algorithm>

#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// The text size of the grid, in pixels as the grid was laid out, and the
// smallest it is made to fit this platform's font.
constexpr int kTextPixels = 12;
// Also the fallback size: it is returned without measuring, so texts may still be too wide at it.
constexpr int kSmallestTextPixels = 9;

QColor colourOf(pairinggrid::CellStyle style)
{
    // Bold differs from Plain by its font, set in setCell, so both share the black below.
    switch (style) {
    case pairinggrid::CellStyle::Blue:
        return QColor(0, 0, 160);
    case pairinggrid::CellStyle::Red:
        return QColor(255, 0, 0);
    case pairinggrid::CellStyle::DarkRed:
        return QColor(160, 0, 0);
    case pairinggrid::CellStyle::Plain:
    case pairinggrid::CellStyle::Bold:
        break;
    }
    return QColor(0, 0, 0);
}

// Cells are shown, never chosen: no cell carries a focus frame.
class PlainCells final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base call fills in the state from the view, so the flag can be cleared only after
        // it.
        option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

StyleGrid::StyleGrid(QWidget *parent) : QTableWidget(parent)
{
    // The view does not take ownership of a delegate; the parent given here deletes it.
    setItemDelegate(new PlainCells(this));
    // The columns must exist before the labels are set, since labels beyond the column count are
    // dropped.
    setColumnCount(pairinggrid::kColumns);
    setRowCount(0);
    // The column headers hold the headings, though the grid shows none.
    setHorizontalHeaderLabels(pairinggrid::headings());
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Keeps the style's own minimum section height from standing in the way of low rows.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(pairinggrid::kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < pairinggrid::kColumns; ++c)
        setColumnWidth(c, pairinggrid::kColumnWidths.at(static_cast<std::size_t>(c)));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::TabFocus);
    setWordWrap(false);
    QFont font = this->font();
    font.setPixelSize(kTextPixels);
    setFont(font);
    QPalette colours = palette();
    // Fixed colours keep the grid black on white under a dark system theme too.
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::AlternateBase, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
}

void StyleGrid::showRows(const QList<pairinggrid::GridRow> &rows)
{
    setUpdatesEnabled(false);
    QFont font = this->font();
    // Measured afresh from kTextPixels each time, so a wide pairing does not leave the next one
    // small.
    font.setPixelSize(fittingTextPixels(rows));
    setFont(font);
    // Spans belong to the table, not to its items, so clearing the contents alone would leave the
    // old ones merged.
    clearSpans();
    clearContents();
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const pairinggrid::GridRow &row = rows.at(r);
        setRowHeight(r, row.height);
        for (int c = 1; c <= pairinggrid::kColumns; ++c)
            setCell(r, c, row.cell(c));
    }
    setUpdatesEnabled(true);
}

int StyleGrid::fittingTextPixels(const QList<pairinggrid::GridRow> &rows) const
{
    // The columns were laid out for another platform's narrower font: the
    // whole grid takes the largest size at which every cell's text fits its
    // columns (rows across the whole grid, the hotels', may run over).
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    QFont font = this->font();
    // Tries 12, 11 and 10 pixels in turn; the first size at which no cell is too wide wins.
    for (int pixels = kTextPixels; pixels > kSmallestTextPixels; --pixels) {
        font.setPixelSize(pixels);
        QFont bold = font;
        bold.setBold(true);
        const QFontMetrics plainMetrics(font);
        const QFontMetrics boldMetrics(bold);
        bool fits = true;
        for (const pairinggrid::GridRow &row : rows) {
            // Steps over the columns a span covers: a cell at column 2 with span 3 is followed by
            // column 5.
            for (int c = 1; c <= pairinggrid::kColumns && fits;
                 c += std::max(1, row.cell(c).span)) {
                const pairinggrid::GridCell &cell = row.cell(c);
                if (cell.span >= pairinggrid::kColumns)
                    continue;
                // The room is the sum of the spanned widths less both margins: columns of 60 and
                // 40 with margins of 6 leave 94 pixels.
                int room = -margins;
                for (int k = c; k < c + cell.span && k <= pairinggrid::kColumns; ++k)
                    room += pairinggrid::kColumnWidths.at(static_cast<std::size_t>(k - 1));
                const QFontMetrics &metrics =
                    cell.style == pairinggrid::CellStyle::Bold ? boldMetrics : plainMetrics;
                fits = metrics.horizontalAdvance(cell.text) <= room;
            }
            if (!fits)
                break;
        }
        if (fits)
            return pixels;
    }
    return kSmallestTextPixels;
}

QString StyleGrid::cellText(int column, int row) const
{
    // Both arguments count from 1 and the table from 0, so column 1, row 1 reads item(0, 0).
    const QTableWidgetItem *it = item(row - 1, column - 1);
    return it ? it->text() : QString();
}

// Here the row counts from 0, as in the table, but the column from 1, as in the model.
void StyleGrid::setCell(int row, int column, const pairinggrid::GridCell &cell)
{
    // Set before the empty-text return, so that a blank cell still merges its columns.
    if (cell.span > 1)
        setSpan(row, column - 1, 1, cell.span);
    if (cell.text.isEmpty())
        return;
    // Items show their text as it is: never interpreted as markup.
    auto *it = new QTableWidgetItem(cell.text);
    // Enabled alone leaves out the selectable and editable flags, yet keeps the text from being
    // drawn greyed.
    it->setFlags(Qt::ItemIsEnabled);
    it->setForeground(colourOf(cell.style));
    if (cell.style == pairinggrid::CellStyle::Bold) {
        QFont bold = font();
        bold.setBold(true);
        it->setFont(bold);
    }
    const Qt::Alignment horizontal =
        cell.alignment == pairinggrid::CellAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    it->setTextAlignment(horizontal | Qt::AlignVCenter);
    // The table takes ownership of the item and deletes it when the contents are cleared.
    setItem(row, column - 1, it);
}
