#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rows of a BrixListbox: every cell holds text and may carry a tag.
// Only the list box itself edits it; views read it through the model calls.
class BrixListModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrixListModel)

public:
    explicit BrixListModel(QObject *parent = nullptr);

    // Asked for the text colour of a cell; answers whether it set one.
    using TextColour = std::function<bool(int row, int column, QColor &colour)>;
    void setTextColour(TextColour textColour) { m_textColour = std::move(textColour); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setColumnCount(int count);
    QString heading(int column) const;
    void setHeading(int column, const QString &text);
    Qt::Alignment alignment(int column) const;
    void setAlignment(int column, Qt::Alignment alignment);

    // Inserts an empty row whose first cell holds text; row = rowCount appends.
    void insertRow(int row, const QString &firstCell);
    // Appends rows at once: the cells of each (cells beyond the columns are
    // not kept) and the tag of its first cell.
    void appendRows(QList<QStringList> cells, const QList<qint32> &firstTags);
    void removeRow(int row);
    void removeAllRows();
    // Moves the rows of the sorted list rows so that they stand together,
    // in their order, from position on (counted in the list without them).
    void moveRowsTo(const QList<int> &rows, int position);
    // Puts the rows into the order given: order[i] is the old row of row i.
    void reorder(const QList<int> &order);

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    QVariant cellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant &tag);

private:
    struct Row
    {
        QList<QString> cells;
        QList<QVariant> tags;
    };

    QList<Row> m_rows;
    QList<QString> m_headings;
    QList<Qt::Alignment> m_alignments;
    TextColour m_textColour;
};
