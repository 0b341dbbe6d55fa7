// The list box's columns widened to the texts they hold.
#include <algorithm>
#include <cmath>

#include <QHeaderView>
#include <QStyle>

#include "linelist/brixlistbox.h"
#include "linelist/brixlistmodel.h"

int BrixListbox::columnWidthFor(int column, const QStringList &texts) const
{
    checkColumn(column);
    // A cell's text is drawn inside the cell less a margin on either side,
    // a heading's inside its section less the heading's margins.
    const int cellMargin =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int headingMargin =
        2 * header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
    int width = 0;
    if (!isHeaderHidden())
        width = int(std::ceil(QFontMetricsF(header()->font()).horizontalAdvance(Heading(column)))) +
                headingMargin;
    // The text is laid out in fractions of a pixel and cut off when it needs
    // a fraction more than its room.
    const QFontMetricsF metrics(font());
    for (const QString &text : texts)
        width = std::max(width, int(std::ceil(metrics.horizontalAdvance(text))) + cellMargin);
    return width;
}

void BrixListbox::fitColumnsToText()
{
    for (int column = 0; column < ColumnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        QStringList texts;
        texts.reserve(ListCount());
        for (int row = 0; row < ListCount(); ++row)
            texts.append(m_model->cell(row, column));
        const int needed = columnWidthFor(column, texts);
        if (needed > columnWidth(column))
            QTreeView::setColumnWidth(column, needed);
    }
}
