#pragma once

#include <memory>

#include <QList>

class Lines;

namespace scoring {

// One row of the line list as the awarded-line mark sees it: whether it is
// selected and its tag, the index in the month's lines of the row's line.
struct ListRow
{
    bool selected = false;
    qint32 cellTag = 0;
};

// Marks the line of the one selected row as the pilot's awarded line, or
// takes its mark off again; other lines keep their marks. Refuses, with a
// message and without changing a line, an empty list ("There are no lines to
// Mark."), no selection and more than one selected row. Answers the tag of
// the last selected row found, -1 when there was none.
qint32 markAwardedLine(const QList<ListRow> &rows, const QList<std::shared_ptr<Lines>> &allLines);

} // namespace scoring
