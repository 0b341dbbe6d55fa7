#pragma once

#include <QTableWidget>

class QDropEvent;

// The one-column list of the sort keys in use: the pilot drags a key to a
// new place among the others, and the rows' order is the keys' order.
class SortKeyList final : public QTableWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SortKeyList)

public:
    explicit SortKeyList(QWidget *parent);

    // Moves a row to the place of another, the rows between shifting by one;
    // the moved row stays selected. Rows outside the list change nothing.
    void moveRow(int from, int to);

protected:
    void dropEvent(QDropEvent *event) override;
};
