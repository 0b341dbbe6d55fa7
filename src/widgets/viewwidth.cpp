/*
 * Adds up the frame, the visible header sections and the scroll bar of an item view.
 */
#include "viewwidth.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

namespace velk {

int widthForColumns(const QAbstractItemView &view)
{
    // Stays null for a view that is neither tree nor table, which then gets no column width.
    const QHeaderView *columns = nullptr;
    if (const auto *tree = qobject_cast<const QTreeView *>(&view))
        columns = tree->header();
    else if (const auto *table = qobject_cast<const QTableView *>(&view))
        columns = table->horizontalHeader();
    int width = 2 * view.frameWidth();
    if (columns) {
        // A hidden column takes no room.
        for (int column = 0; column < columns->count(); ++column) {
            if (!columns->isSectionHidden(column))
                width += columns->sectionSize(column);
        }
    }
    // An as-needed bar is counted even while hidden, so its appearing later does not cover a
    // column.
    if (view.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    return width;
}

} // namespace velk
