#pragma once

#include <QList>
#include <QTableWidget>

#include "pairinggrid.h"

// The pairing grid's control: a table without headers or grid lines, on a
// white background, that shows rows of the pairing grid model with their
// styles, spans and heights. It only draws what it is given.
class StyleGrid final : public QTableWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StyleGrid)

public:
    explicit StyleGrid(QWidget *parent = nullptr);

    // Replaces every row with the given ones; the table draws once, after
    // the last row is in.
    void showRows(const QList<pairinggrid::GridRow> &rows);

    // The cell's text as the table holds it (column and row from 1); empty
    // for a cell that holds nothing.
    QString cellText(int column, int row) const;

private:
    // The largest text size, in pixels, at which the rows' texts fit.
    int fittingTextPixels(const QList<pairinggrid::GridRow> &rows) const;
    void setCell(int row, int column, const pairinggrid::GridCell &cell);
};
