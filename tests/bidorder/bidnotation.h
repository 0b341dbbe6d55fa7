#pragma once

#include <memory>

#include <QList>
#include <QString>

class Lines;

// A bid written the way the tests read it: the line numbers from the top
// row down, each followed by its lock mark, "1L 2L 3 4 5B". Line n is the
// element n - 1 of the lines, so a row's tag is its number minus 1.
namespace bidtest {

using LineArray = QList<std::shared_ptr<Lines>>;

struct Bid
{
    LineArray lines;
    QList<qint32> order;
};

// The lines 1 to the highest number written, each with the mark written
// after it (lines not written stay free), and the order written.
Bid parse(const QString &text);
// The order with each line's mark, in the notation of parse.
QString show(const QList<qint32> &order, const LineArray &lines);

// Every line of lines stands exactly once in order.
bool everyLineOnce(const QList<qint32> &order, const LineArray &lines);
// Top-locked lines stand first and bottom-locked lines last, with only free
// lines between them.
bool zonesIntact(const QList<qint32> &order, const LineArray &lines);

} // namespace bidtest
