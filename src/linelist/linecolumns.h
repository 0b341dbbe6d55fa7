#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class BrixListbox;
class Lines;

namespace velk {
class TextPool;
}

// The line list's columns: the 25 headings it knows, each with its width,
// alignment and cell value, and the operations that read the list's
// headings. Columns are found by their heading, compared without regard to
// case; the one fixed position is column 0, the hidden "Cnst" column.
namespace linelist {

// One known heading: -1 for a heading that is not in the table.
using ColumnId = int;

struct ColumnSpec
{
    QString heading;
    int width;
    Qt::Alignment alignment;
};

// The table, in the order of its headings ("Cnst" first).
const QList<ColumnSpec> &columnTable();
// The table row of a heading, compared without regard to case; -1 for none.
ColumnId findColumn(QStringView heading);
// The eleven headings used while the pilot has chosen none.
QStringList defaultColumns();

// The cell text of a known column for a line; listCount is the list's row
// count at the moment of the fill (the "Ord" value).
QString cellText(ColumnId column, const Lines &line, int listCount);

// Replaces the list's columns (count, headings, alignments, widths) from the
// pilot's column choice in prefsModule; the rows stay. Raises
// velk::OutOfBounds when the choice names more headings than it holds.
void listbox1ColumnChoices(BrixListbox &list);

// The known column of each of the list's columns, for filling many rows.
QList<ColumnId> columnIds(const BrixListbox &list);
// Writes every cell of row whose column carries a known heading from line;
// other cells keep their text. The row tag is the caller's.
void fillRow(BrixListbox &list, int row, const Lines &line);
void fillRow(BrixListbox &list, int row, const Lines &line, const QList<ColumnId> &ids);
// The texts of a new row for line, one per column (empty where the heading
// is not known), as fillRow writes them into a row added as the listCount-th.
// The texts that repeat down a column are shared through pool.
QStringList rowTexts(const Lines &line, const QList<ColumnId> &ids, int listCount,
                     velk::TextPool &pool);

// Writes each row's position, from 1, into the "Ord" column(s).
void refreshOrderColumn(BrixListbox &list);
// The number of rows marked "L" in the last "Lock" column, minus 1: the last
// top-locked row while they stand together at the top; -1 without any (and
// without a "Lock" column).
int lastLockedRow(const BrixListbox &list);

} // namespace linelist
