/*
 * Pins down the order LinesSorter gives a list of lines, for value keys, AM and PM keys, locks and
 * several keys at once. Most tests number the lines by starting position, write the field a key
 * reads, sort, and compare the line numbers that come out. The sorter holds its key between calls,
 * so setSortKey has to run before Event_Compare or InsertionSort, while sortLinesByKeys takes its
 * keys as an argument. Two tests walk the whole of kKeyRows, and two others borrow its Pay row by
 * index.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "model/lines.h"
#include "sorting/linessorter.h"

namespace {

using Setter = std::function<void(Lines &, double)>;

LinesRef line(int number, const QString &lock = QString())
{
    auto l = std::make_shared<Lines>(QString());
    l->myLineNumber = number;
    l->myLock = lock;
    return l;
}

QList<int> numbers(const QList<LinesRef> &lines)
{
    QList<int> out;
    for (const auto &l : lines)
        out.append(l->myLineNumber);
    return out;
}

// Pairs a key with the one field it reads. The setter takes a double so that one table can serve
// int, float, double and pairing-count keys.
struct KeyRow
{
    const char *key;
    Setter set;
    bool largerFirst;
};

// Every key with a value, how to set that value on a line, and its direction.
const KeyRow kKeyRows[] = {
    {"Days Off", [](Lines &l, double v) { l.myDaysOffInteger = int(v); }, true},
    {"Trips (Least)",
     [](Lines &l, double v) {
         // This key's value is the number of pairings, so 3 appends T0, T1 and T2. The line must
         // start with no pairings, or the count comes out too high.
         for (int i = 0; i < int(v); ++i)
             l.myPairings.append(QStringLiteral("T%1").arg(i));
     },
     false},
    {"Trips (Most)",
     [](Lines &l, double v) {
         for (int i = 0; i < int(v); ++i)
             l.myPairings.append(QStringLiteral("T%1").arg(i));
     },
     true},
    {"Pay", [](Lines &l, double v) { l.myPay = v; }, true},
    {"Flight Time", [](Lines &l, double v) { l.myFlightMinutes = int(v); }, false},
    {"Aircraft Changes", [](Lines &l, double v) { l.myAircraftChanges = int(v); }, false},
    {"Pay per Day", [](Lines &l, double v) { l.myPayPerDay = float(v); }, true},
    {"Pay per TAFB", [](Lines &l, double v) { l.myPayPerTAFB = float(v); }, true},
    {"Pay per Hour", [](Lines &l, double v) { l.myPayPerHour = float(v); }, true},
    {"Pay per Duty Day", [](Lines &l, double v) { l.myPayPerDutyDay = float(v); }, true},
    {"Points", [](Lines &l, double v) { l.myPoints = float(v); }, true},
    {"Carry Over Pay (Most)", [](Lines &l, double v) { l.myCarryOutPay = v; }, true},
    {"Carry Over Pay (Least)", [](Lines &l, double v) { l.myCarryOutPay = v; }, false},
    {"Legs", [](Lines &l, double v) { l.myLegs = int(v); }, false},
    {"Vacation Line Pay", [](Lines &l, double v) { l.myVacationLinePay = v; }, true},
    {"Vacation Pay", [](Lines &l, double v) { l.myVacationPay = v; }, false},
    {"Max Legs Per Day", [](Lines &l, double v) { l.myMaxLegs = int(v); }, false},
    {"Deadheads (Least)", [](Lines &l, double v) { l.myDeadheads = int(v); }, false},
    {"Deadheads (Most)", [](Lines &l, double v) { l.myDeadheads = int(v); }, true},
    {"Days Off Vacation", [](Lines &l, double v) { l.myDaysOffVacation = int(v); }, true},
    {"TAFB (Least)", [](Lines &l, double v) { l.myLineTAFB = float(v); }, false},
    {"TAFB (Most)", [](Lines &l, double v) { l.myLineTAFB = float(v); }, true},
    {"Total Line Pay", [](Lines &l, double v) { l.myTotalLinePay = v; }, true},
};

// Line numbers are starting positions counted from 1, so after a sort they tell where each line
// came from.
QList<LinesRef> linesWithValues(const Setter &set, const QList<double> &values)
{
    QList<LinesRef> lines;
    for (int i = 0; i < values.size(); ++i) {
        lines.append(line(i + 1));
        set(*lines.last(), values[i]);
    }
    return lines;
}

} // namespace

TEST(LinesSorter, EveryValueKeyOrdersByItsDirectionAndKeepsTies)
{
    // Lines 1 to 5 with the values 1, 3, 2, 3, 1: ties (2 and 4, 1 and 5)
    // keep their order whichever way the key runs.
    const QList<double> values = {1, 3, 2, 3, 1};
    for (const KeyRow &row : kKeyRows) {
        SCOPED_TRACE(row.key);
        QList<LinesRef> lines = linesWithValues(row.set, values);
        LinesSorter sorter;
        sorter.setSortKey(QString::fromLatin1(row.key));
        sorter.InsertionSort(lines);
        EXPECT_EQ(numbers(lines),
                  row.largerFirst ? QList<int>({2, 4, 3, 1, 5}) : QList<int>({1, 5, 3, 2, 4}));

        // The key text matches without regard to case.
        QList<LinesRef> again = linesWithValues(row.set, values);
        // The second list starts unsorted, so a key that failed to match in capitals would leave
        // 1, 2, 3, 4, 5 and be caught.
        sorter.setSortKey(QString::fromLatin1(row.key).toUpper());
        sorter.InsertionSort(again);
        EXPECT_EQ(numbers(again), numbers(lines));
    }
}

// A tie answers -1 both ways, so -1 means "already in order", not strictly less. The result
// therefore can't serve as the less-than test of std::sort, which must not hold in both
// directions.
TEST(LinesSorter, EqualValuesCompareAsMinusOneInEitherOrder)
{
    for (const KeyRow &row : kKeyRows) {
        SCOPED_TRACE(row.key);
        const QList<LinesRef> lines = linesWithValues(row.set, {2, 2});
        LinesSorter sorter;
        sorter.setSortKey(QString::fromLatin1(row.key));
        EXPECT_EQ(sorter.Event_Compare(lines[0], lines[1]), -1);
        EXPECT_EQ(sorter.Event_Compare(lines[1], lines[0]), -1);
    }
}

TEST(LinesSorter, PayExampleAndSmallFractions)
{
    // Index 3 is the Pay row. A row added above it would make this setter write another field
    // while the key stays Pay.
    QList<LinesRef> lines = linesWithValues(kKeyRows[3].set, {80.0, 95.5, 95.5});
    LinesSorter sorter;
    sorter.setSortKey(QStringLiteral("Pay"));
    sorter.InsertionSort(lines);
    EXPECT_EQ(numbers(lines), (QList<int>{2, 3, 1}));

    // Single-precision values compare in their own type: two floats that
    // differ only beyond a double's rounding still order.
    QList<LinesRef> perDay =
        linesWithValues([](Lines &l, double v) { l.myPayPerDay = float(v); }, {5.25, 5.2500005});
    sorter.setSortKey(QStringLiteral("Pay per Day"));
    sorter.InsertionSort(perDay);
    EXPECT_EQ(numbers(perDay), (QList<int>{2, 1}));
}

// A key without an ordering compares as 0 and leaves the list alone. Falling back to Pay would
// give 2, 3, 1; falling back to line number would show as a compare other than 0.
TEST(LinesSorter, KeysThatMoveNothing)
{
    for (const QString &key : {QStringLiteral("T234"), QString(), QStringLiteral("Seniority")}) {
        SCOPED_TRACE(key.toStdString());
        QList<LinesRef> lines = linesWithValues(kKeyRows[3].set, {1, 3, 2});
        LinesSorter sorter;
        sorter.setSortKey(key);
        EXPECT_EQ(sorter.sortKey(), key);
        EXPECT_EQ(sorter.Event_Compare(lines[0], lines[1]), 0);
        sorter.InsertionSort(lines);
        EXPECT_EQ(numbers(lines), (QList<int>{1, 2, 3}));
    }
}

TEST(LinesSorter, AmPmKeysKeepMixedLinesInPlace)
{
    struct Case
    {
        const char *key;
        QStringList halves;
        QList<int> expected;
    };
    const Case cases[] = {
        {"AM Then PM", {"PM", "AM", "", "PM", "AM"}, {2, 1, 3, 5, 4}},
        {"AM then PM", {"pm", "am", "", "PM", "AM"}, {2, 1, 3, 5, 4}},
        {"PM Then AM", {"AM", "PM", ""}, {2, 1, 3}},
        {"PM then AM", {"AM", "", "PM"}, {1, 2, 3}},
        {"AM Then PM", {"PM", "PM", "AM", "AM"}, {3, 4, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QList<LinesRef> lines;
        for (int i = 0; i < c.halves.size(); ++i) {
            lines.append(line(i + 1));
            lines.last()->myAMPM = c.halves[i];
        }
        LinesSorter sorter;
        sorter.setSortKey(QString::fromLatin1(c.key));
        sorter.InsertionSort(lines);
        EXPECT_EQ(numbers(lines), c.expected);
    }
}

TEST(LinesSorter, LockRule)
{
    LinesSorter sorter;
    sorter.setSortKey(QStringLiteral("Line"));
    const auto top = line(9, QStringLiteral("L"));
    const auto top2 = line(3, QStringLiteral("l"));
    const auto free = line(1);
    const auto bottom = line(2, QStringLiteral("B"));
    EXPECT_EQ(sorter.Event_Compare(top, free), -1);
    EXPECT_EQ(sorter.Event_Compare(free, top), 1);
    EXPECT_EQ(sorter.Event_Compare(top, top2), 0);
    // A bottom-locked line is ordered by the key against either.
    EXPECT_EQ(sorter.Event_Compare(bottom, top), -1);
    EXPECT_EQ(sorter.Event_Compare(top, bottom), 1);
    EXPECT_EQ(sorter.Event_Compare(free, bottom), -1);
    EXPECT_EQ(sorter.Event_Compare(bottom, free), 1);

    struct Case
    {
        QList<LinesRef> lines;
        QList<int> expected;
    };
    const Case cases[] = {
        // A top-locked line passes every free line before it.
        {{line(1), line(2), line(9, "L")}, {9, 1, 2}},
        // Two top-locked lines keep their order.
        {{line(1), line(9, "L"), line(8, "L")}, {9, 8, 1}},
        // Bottom-locked before top-locked: the key decides.
        {{line(5, "B"), line(9, "L")}, {5, 9}},
        {{line(9, "B"), line(5, "L")}, {5, 9}},
    };
    // Copied because the cases are const and InsertionSort reorders the list it is given.
    for (Case c : cases) {
        sorter.InsertionSort(c.lines);
        EXPECT_EQ(numbers(c.lines), c.expected);
    }
}

TEST(LinesSorter, SortByKeysBreaksTiesByTheNextKeyThenByLineNumber)
{
    // line: days off, pay
    const QList<std::tuple<int, int, double>> rows = {
        {7, 12, 80}, {3, 14, 80}, {5, 12, 90}, {1, 14, 80}, {2, 12, 80}, {4, 10, 99},
    };
    QList<LinesRef> lines;
    for (const auto &[number, daysOff, pay] : rows) {
        lines.append(line(number));
        lines.last()->myDaysOffInteger = daysOff;
        lines.last()->myPay = pay;
    }
    LinesSorter sorter;
    sortLinesByKeys(sorter, lines, {QStringLiteral("Days Off"), QStringLiteral("Pay")});
    EXPECT_EQ(numbers(lines), (QList<int>{1, 3, 5, 2, 7, 4}));
    EXPECT_EQ(sorter.sortKey(), QStringLiteral("Days Off"));

    sortLinesByKeys(sorter, lines, {});
    EXPECT_EQ(numbers(lines), (QList<int>{1, 2, 3, 4, 5, 7}));
}

TEST(LinesSorter, AMissingLineFailsThroughTheSorter)
{
    LinesSorter sorter;
    sorter.setSortKey(QStringLiteral("Pay"));
    EXPECT_THROW(sorter.Event_Compare(line(1), nullptr), std::invalid_argument);
    // The null sits between two lines so that the sort has to compare it; the exception must reach
    // the caller.
    QList<LinesRef> lines = {line(1), nullptr, line(2)};
    EXPECT_THROW(sorter.InsertionSort(lines), std::invalid_argument);
}
