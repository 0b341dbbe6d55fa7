#include "sortkeylist.h"

#include <QDropEvent>

SortKeyList::SortKeyList(QWidget *parent) : QTableWidget(parent) {}

void SortKeyList::moveRow(int from, int to)
{
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to)
        return;
    QList<QTableWidgetItem *> cells;
    for (int c = 0; c < columnCount(); ++c)
        cells.append(takeItem(from, c));
    removeRow(from);
    insertRow(to);
    for (int c = 0; c < columnCount(); ++c)
        setItem(to, c, cells[c]);
    selectRow(to);
}

void SortKeyList::dropEvent(QDropEvent *event)
{
    // The table's own row move overwrites the cells it drops on; the row is
    // moved here instead, and the drag is told that nothing is to be removed.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    int to = indexAt(event->position().toPoint()).row();
    if (to < 0)
        to = rowCount() - 1;
    moveRow(currentRow(), to);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
