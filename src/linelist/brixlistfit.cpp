// The list box's columns widened to the texts they hold.
#include <algorithm>
#include <cmath>

#include <QHeaderView>
#include <QStyle>

#include "linelist/brixlistbox.h"
#include "linelist/brixlistmodel.h"
#include "widgets/viewwidth.h"

namespace {

// The text is laid out in fractions of a pixel and cut off when it needs a
// fraction more than its room.
int textWidth(const QFontMetricsF &metrics, const QString &text)
{
    return int(std::ceil(metrics.horizontalAdvance(text)));
}

} // namespace

int BrixListbox::columnWidthFor(int column, const QStringList &texts) const
{
    checkColumn(column);
    int width = headingWidth(column);
    const int margin = cellMargin();
    const QFontMetricsF metrics(font());
    for (const QString &text : texts)
        width = std::max(width, textWidth(metrics, text) + margin);
    return width;
}

void BrixListbox::fitColumnsToText()
{
    // Each distinct text is measured once: a column of thousands of cells
    // holds far fewer distinct texts, and a fill keeps the widths it found
    // for the next one (a re-sort shows the same texts again) as long as
    // the font stays.
    if (m_textWidthsFont != font()) {
        m_textWidths.clear();
        m_textWidthsFont = font();
    }
    const QFontMetricsF metrics(font());
    const int margin = cellMargin();
    QHash<QString, int> widths;
    widths.reserve(m_textWidths.size());
    for (int column = 0; column < ColumnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        int needed = headingWidth(column);
        for (int row = 0; row < ListCount(); ++row) {
            const QString text = m_model->cell(row, column);
            auto at = widths.constFind(text);
            if (at == widths.constEnd()) {
                const auto kept = m_textWidths.constFind(text);
                at = widths.insert(
                    text, kept != m_textWidths.constEnd() ? *kept : textWidth(metrics, text));
            }
            needed = std::max(needed, *at + margin);
        }
        if (needed > columnWidth(column))
            QTreeView::setColumnWidth(column, needed);
    }
    // Only the texts the list holds now are kept.
    m_textWidths = std::move(widths);
}

int BrixListbox::widthForColumns() const
{
    return velk::widthForColumns(*this);
}

int BrixListbox::headingWidth(int column) const
{
    // A heading's text is drawn inside its section less the heading's margins.
    if (isHeaderHidden())
        return 0;
    const int headingMargin =
        2 * header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
    return textWidth(QFontMetricsF(header()->font()), Heading(column)) + headingMargin;
}

int BrixListbox::cellMargin() const
{
    // A cell's text is drawn inside the cell less a margin on either side.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
}
