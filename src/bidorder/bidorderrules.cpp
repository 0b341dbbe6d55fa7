#include "bidorder/bidorderrules.h"

#include <algorithm>

#include <QSet>

#include "model/lines.h"
#include "text/checked.h"
#include "text/textvalue.h"

namespace bidorder {

namespace {

const QString &markOf(const LineArray &lines, qint32 tag)
{
    return lineOf(lines, tag).myLock;
}

// Checks every tag before a move changes anything.
void checkTags(const Order &tags, const LineArray &lines)
{
    for (const qint32 tag : tags)
        lineOf(lines, tag);
}

// Writes mark into the lines of the rows that pass, answering those rows.
template <typename Passes>
QList<int> markRows(const Order &order, const LineArray &lines, const QString &mark, Passes passes)
{
    QList<int> written;
    for (int row = 0; row < order.size(); ++row) {
        Lines &line = lineOf(lines, order[row]);
        if (passes(row, line.myLock)) {
            line.myLock = mark;
            written.append(row);
        }
    }
    return written;
}

// The move of the rows (top to bottom) of order to position, with mark.
BlockMove blockMove(const Order &order, const QList<int> &rows, int position, const QString &mark)
{
    BlockMove move;
    move.rows = rows;
    move.tags = tagsOfRows(order, rows);
    move.position = position;
    move.mark = mark;
    return move;
}

} // namespace

bool isTopLocked(QStringView mark)
{
    return velk::sameText(mark, u"L");
}

bool isBottomLocked(QStringView mark)
{
    return velk::sameText(mark, u"B");
}

QString zoneMark(QStringView mark)
{
    if (isTopLocked(mark))
        return QStringLiteral("L");
    if (isBottomLocked(mark))
        return QStringLiteral("B");
    return {};
}

Lines &lineOf(const LineArray &lines, qint32 tag)
{
    return *velk::checkedAt(lines, tag);
}

int boundaryRow(const QList<int> &selectedRows)
{
    return selectedRows.isEmpty() ? 0 : *std::max_element(selectedRows.begin(), selectedRows.end());
}

QList<int> lockTopLines(const Order &order, int boundary, const LineArray &lines)
{
    checkTags(order, lines);
    return markRows(order, lines, QStringLiteral("L"), [boundary](int row, const QString &mark) {
        return row <= boundary && !isBottomLocked(mark);
    });
}

QList<int> lockBottomLines(const Order &order, int boundary, const LineArray &lines)
{
    checkTags(order, lines);
    return markRows(order, lines, QStringLiteral("B"), [boundary](int row, const QString &mark) {
        return row >= boundary && !isTopLocked(mark);
    });
}

QList<int> unlockTopLines(const Order &order, const LineArray &lines)
{
    checkTags(order, lines);
    return markRows(order, lines, QString(),
                    [](int, const QString &mark) { return isTopLocked(mark); });
}

QList<int> unlockBottomLines(const Order &order, const LineArray &lines)
{
    checkTags(order, lines);
    return markRows(order, lines, QString(),
                    [](int, const QString &mark) { return isBottomLocked(mark); });
}

Order tagsOfRows(const Order &order, const QList<int> &rows)
{
    Order tags;
    tags.reserve(rows.size());
    for (const int row : rows)
        tags.append(velk::checkedAt(order, row));
    return tags;
}

Order movedOrder(const Order &order, const BlockMove &move)
{
    const QSet<int> leaving(move.rows.begin(), move.rows.end());
    Order staying;
    staying.reserve(order.size());
    for (int row = 0; row < order.size(); ++row) {
        if (!leaving.contains(row))
            staying.append(order[row]);
    }
    const int position = std::clamp(move.position, 0, static_cast<int>(staying.size()));
    Order moved = staying.mid(0, position);
    moved.append(move.tags);
    moved.append(staying.mid(position));
    return moved;
}

void markMovedLines(const BlockMove &move, const LineArray &lines)
{
    checkTags(move.tags, lines);
    if (move.keepMarks)
        return;
    for (const qint32 tag : move.tags)
        lineOf(lines, tag).myLock = move.mark;
}

std::optional<BlockMove> stepMove(const Order &order, const QList<int> &selectedRows, int step,
                                  const LineArray &lines)
{
    if (selectedRows.size() != 1)
        return std::nullopt;
    const int row = selectedRows.first();
    const int target = row + step;
    if (target < 0 || target >= order.size())
        return std::nullopt;
    // The line it passes stands at target; the moved line takes that line's
    // place counted in the order without the moved line.
    BlockMove move = blockMove(order, selectedRows, target, zoneMark(markOf(lines, order[target])));
    checkTags(move.tags, lines);
    return move;
}

std::optional<QString> dragMark(const Order &order, const Order &dragged, int position,
                                const LineArray &lines)
{
    if (dragged.isEmpty())
        return std::nullopt;
    checkTags(dragged, lines);
    const QSet<qint32> draggedTags(dragged.begin(), dragged.end());
    Order staying;
    for (const qint32 tag : order) {
        if (!draggedTags.contains(tag))
            staying.append(tag);
    }
    if (staying.isEmpty())
        return std::nullopt;
    const int p = std::clamp(position, 0, static_cast<int>(staying.size()));
    // At the head of the bid, or among other lines: the zone of the line
    // below; a bottom-locked line below makes them bottom-locked only when a
    // bottom-locked line stands above them as well.
    if (p < staying.size()) {
        const QString &below = markOf(lines, staying[p]);
        if (p > 0 && isBottomLocked(below))
            return isBottomLocked(markOf(lines, staying[p - 1])) ? QStringLiteral("B") : QString();
        return zoneMark(below);
    }
    // At the end of the bid: the zone of the line above. Below a free line
    // only trashed lines stay trashed; a top-locked line there would stand
    // outside its zone.
    const QString above = zoneMark(markOf(lines, staying.last()));
    if (!above.isEmpty())
        return above;
    const bool allTrashed = std::all_of(dragged.begin(), dragged.end(), [&](qint32 tag) {
        return isBottomLocked(markOf(lines, tag));
    });
    return allTrashed ? QStringLiteral("B") : QString();
}

BlockMove trashMove(const Order &order, const QList<int> &selectedRows)
{
    return blockMove(order, selectedRows, static_cast<int>(order.size() - selectedRows.size()),
                     QStringLiteral("B"));
}

bool anyLocked(const Order &tags, const LineArray &lines)
{
    return std::any_of(tags.begin(), tags.end(),
                       [&](qint32 tag) { return !markOf(lines, tag).isEmpty(); });
}

bool anyBottomLocked(const Order &tags, const LineArray &lines)
{
    return std::any_of(tags.begin(), tags.end(),
                       [&](qint32 tag) { return isBottomLocked(markOf(lines, tag)); });
}

BlockMove topMove(const Order &order, const QList<int> &selectedRows, const LineArray &lines)
{
    // The line of row 0 before anything moves, even when it is one of them.
    const QString mark = order.isEmpty() ? QString() : zoneMark(markOf(lines, order.first()));
    BlockMove move = blockMove(order, selectedRows, 0, mark);
    checkTags(move.tags, lines);
    return move;
}

BlockMove clickedRowMove(const Order &order, const QList<int> &capturedRows, int row, int heldRow,
                         const LineArray &lines)
{
    const qint32 clicked = velk::checkedAt(order, row);
    const QString mark = zoneMark(markOf(lines, clicked));
    const auto fromAbove = static_cast<int>(std::count_if(
        capturedRows.begin(), capturedRows.end(), [row](int captured) { return captured < row; }));
    // The clicked line's row once the captured rows have left.
    const int clickedAfter = row - fromAbove;
    bool below = heldRow >= row;
    if (fromAbove == capturedRows.size())
        below = true;
    else if (fromAbove == 0)
        below = false;
    BlockMove move = blockMove(order, capturedRows, below ? clickedAfter + 1 : clickedAfter, mark);
    checkTags(move.tags, lines);
    return move;
}

} // namespace bidorder
