/*
 * Turns the written form of a bid into lines and a row order and back, and judges such orders. Run
 * everyLineOnce before zonesIntact or show on an order in doubt: it alone checks that the tags are
 * in range.
 */
#include "bidnotation.h"

#include <QRegularExpression>
#include <QStringList>

#include "linelisttestsupport.h"
#include "model/lines.h"

namespace bidtest {

// Works in two passes, since the lines can be made only once the highest number is known: "4 2L"
// makes four lines, marks the second and gives the order 3, 1. Each word must start with a number
// of at least 1.
Bid parse(const QString &text)
{
    static const QRegularExpression token(QStringLiteral("^(\\d+)(.*)$"));
    QList<QPair<int, QString>> rows;
    int highest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = token.match(word);
        const int number = m.captured(1).toInt();
        rows.append({number, m.captured(2)});
        highest = std::max(highest, number);
    }
    Bid bid;
    for (int n = 1; n <= highest; ++n)
        bid.lines.append(velktest::makeLine(n));
    for (const auto &[number, mark] : rows) {
        bid.lines[number - 1]->myLock = mark;
        bid.order.append(number - 1);
    }
    return bid;
}

QString show(const QList<qint32> &order, const LineArray &lines)
{
    QStringList words;
    for (const qint32 tag : order)
        words.append(QString::number(tag + 1) + lines.at(tag)->myLock);
    return words.join(QLatin1Char(' '));
}

bool everyLineOnce(const QList<qint32> &order, const LineArray &lines)
{
    QList<int> seen(lines.size(), 0);
    for (const qint32 tag : order) {
        if (tag < 0 || tag >= lines.size())
            return false;
        ++seen[tag];
    }
    // A missing line counts 0 and a repeated one 2, so both fail.
    return std::all_of(seen.begin(), seen.end(), [](int count) { return count == 1; });
}

bool zonesIntact(const QList<qint32> &order, const LineArray &lines)
{
    // 0 in the top zone, 1 among the free lines, 2 in the bottom zone.
    int zone = 0;
    for (const qint32 tag : order) {
        const QString mark = lines.at(tag)->myLock.toUpper();
        const int here = mark == QLatin1String("L") ? 0 : mark == QLatin1String("B") ? 2 : 1;
        // The zone may only rise: "1L 3 2L" gives 0, 1, 0 and fails at the last row.
        if (here < zone)
            return false;
        zone = here;
    }
    return true;
}

} // namespace bidtest
