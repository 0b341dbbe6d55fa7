// The lines' stable sort against the old method (an insertion sort per key,
// kept in referencesort.h): the same order on generated months of every size,
// under every key, with ties, lock marks of every kind, mixed AM/PM lines
// and values that compare as neither larger nor smaller.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "generatedlines.h"
#include "model/lines.h"
#include "referencesort.h"
#include "sorting/groupingsort.h"
#include "sorting/linessorter.h"

namespace {

// Reduces a list to its line numbers, so that two orders can be compared and printed by a failing
// check.
QList<int> numbers(const QList<LinesRef> &lines)
{
    QList<int> out;
    for (const auto &l : lines)
        out.append(l->myLineNumber);
    return out;
}

// A generated month of `lines` lines and blank lines after them.
QList<LinesRef> generatedLines(int lines)
{
    // Integer division: 300 lines ask for 30 blank ones, 60 for 6, and 5 or fewer for none.
    return velktest::generatedLines(lines, lines / 10);
}

using Variant = void (*)(Lines &line, std::mt19937 &random);

// Gives 0 to count - 1, both included, so count must be at least 1. A test such as pick(r, 5) == 0
// holds for about one line in five.
int pick(std::mt19937 &random, int count)
{
    return std::uniform_int_distribution<int>(0, count - 1)(random);
}

// The marks and values laid over the generated lines.
const struct
{
    const char *name;
    // A plain function pointer is enough because the lambdas capture nothing; the generator is
    // passed in.
    Variant apply;
} kVariants[] = {
    {"as read", [](Lines &, std::mt19937 &) {}},
    {"top-locked and free lines",
     [](Lines &l, std::mt19937 &r) { l.myLock = pick(r, 5) == 0 ? "L" : ""; }},
    {"every kind of lock mark",
     [](Lines &l, std::mt19937 &r) {
         // Repeated entries set the odds: three of the eight are empty, so about three lines in
         // eight carry no mark.
         const char *marks[] = {"", "", "", "L", "l", "B", "b", "X"};
         l.myLock = QString::fromLatin1(marks[pick(r, 8)]);
     }},
    {"AM, PM and mixed lines",
     [](Lines &l, std::mt19937 &r) {
         const char *halves[] = {"AM", "PM", "", "am"};
         l.myAMPM = QString::fromLatin1(halves[pick(r, 4)]);
     }},
    {"mixed lines among locked ones",
     [](Lines &l, std::mt19937 &r) {
         const char *halves[] = {"AM", "PM", ""};
         l.myAMPM = QString::fromLatin1(halves[pick(r, 3)]);
         const char *marks[] = {"", "", "L", "B"};
         l.myLock = QString::fromLatin1(marks[pick(r, 4)]);
     }},
    {"few distinct values",
     [](Lines &l, std::mt19937 &r) {
         // Pay becomes 70, 75 or 80, pay per day 4.5 or 5.5, and days off 10 or 11. With 300 lines
         // this forces many ties, where only a stable sort keeps the order the lines came in.
         l.myPay = 70 + 5 * pick(r, 3);
         l.myPayPerDay = 4.5f + float(pick(r, 2));
         l.myDaysOffInteger = 10 + pick(r, 2);
     }},
    {"values that are not numbers",
     [](Lines &l, std::mt19937 &r) {
         // Both < and > are false when one side is NaN, so such a line compares as neither larger
         // nor smaller than any other. An ordering built on these values is not a strict weak one,
         // which is what std::stable_sort requires of its comparator.
         const float nan = std::numeric_limits<float>::quiet_NaN();
         if (pick(r, 4) == 0)
             l.myPayPerDay = nan;
         if (pick(r, 5) == 0)
             l.myPoints = nan;
         if (pick(r, 6) == 0)
             l.myTotalLinePay = std::numeric_limits<double>::quiet_NaN();
         if (pick(r, 7) == 0)
             l.myLineTAFB = std::numeric_limits<float>::infinity();
         l.myLock = pick(r, 6) == 0 ? "L" : "";
     }},
    {"equal in every key and line number",
     [](Lines &l, std::mt19937 &) {
         l.myLineNumber = 7;
         l.myPay = 80;
         l.myPayPerDay = 5;
         l.myDaysOffInteger = 12;
         l.myTotalLinePay = 90;
         l.myPoints = 3;
         l.myLineTAFB = 200;
         l.myAMPM = "AM";
     }},
    {"top-locked, bottom-locked and free lines with equal keys",
     [](Lines &l, std::mt19937 &r) {
         const char *marks[] = {"", "", "L", "B"};
         l.myLock = QString::fromLatin1(marks[pick(r, 4)]);
         l.myPay = 70 + 5 * pick(r, 2);
         l.myDaysOffInteger = 10 + pick(r, 2);
     }},
    {"AM and PM lines only, some top-locked",
     [](Lines &l, std::mt19937 &r) {
         // One half is written in upper case and the other in lower case, so the spelling of the
         // mark varies along with its value.
         l.myAMPM = pick(r, 2) == 0 ? "AM" : "pm";
         l.myLock = pick(r, 5) == 0 ? "l" : "";
     }},
    {"mixed lines beside AM lines only",
     [](Lines &l, std::mt19937 &r) { l.myAMPM = pick(r, 2) == 0 ? "AM" : "XX"; }},
    {"mixed lines beside PM lines only",
     [](Lines &l, std::mt19937 &r) { l.myAMPM = pick(r, 2) == 0 ? "PM" : ""; }},
    {"zeros of both signs and infinite values",
     [](Lines &l, std::mt19937 &r) {
         const double inf = std::numeric_limits<double>::infinity();
         // 0.0 and -0.0 compare as equal, as do two infinities of the same sign, so these count as
         // ties although their bits or signs may differ.
         const double values[] = {0.0, -0.0, inf, -inf, 1.5};
         l.myPay = values[pick(r, 5)];
         l.myTotalLinePay = values[pick(r, 5)];
         l.myPayPerDay = float(values[pick(r, 5)]);
         l.myLock = pick(r, 6) == 0 ? "L" : "";
     }},
};

// Each of these gets a single pass of its own. "T234" and "Line" are included although they are
// not among the default keys offered to the user.
const QStringList kEveryKey = {
    "T234",
    "Days Off",
    "Trips (Least)",
    "Trips (Most)",
    "Pay",
    "AM then PM",
    "PM then AM",
    "Flight Time",
    "Line",
    "Aircraft Changes",
    "Pay per Day",
    "Pay per TAFB",
    "Pay per Hour",
    "Pay per Duty Day",
    "Points",
    "Carry Over Pay (Most)",
    "Carry Over Pay (Least)",
    "Legs",
    "Vacation Line Pay",
    "Vacation Pay",
    "Max Legs Per Day",
    "Deadheads (Least)",
    "Deadheads (Most)",
    "Days Off Vacation",
    "TAFB (Least)",
    "TAFB (Most)",
    "Total Line Pay",
    "Seniority",
    "",
};

// The first key weighs most, because the passes run from the last key to the first. For {"AM then
// PM", "Pay"} the reference sorts by line, then by pay, then by half, so pay decides only among
// lines that the final pass leaves tied. The sets also cover no keys at all, a key given twice,
// "Line" among other keys and a different capitalisation.
const QList<QStringList> kKeySets = {
    {},
    {"Pay"},
    {"AM then PM", "Pay"},
    {"PM Then AM", "Days Off"},
    {"Days Off", "Pay per Day", "AM then PM", "Trips (Least)", "Total Line Pay"},
    {"Points", "Pay per Day", "TAFB (Most)", "Total Line Pay"},
    {"Line", "Pay"},
    {"T234", "Seniority"},
    {"AM then PM", "PM then AM", "Seniority", "Days Off"},
    {"Pay", "Pay", "Total Line Pay", "Pay per Day"},
    {"TAFB (Least)", "Points", "Line", "PM then AM"},
};

// The variant's copy of the lines, in a shuffled order.
QList<LinesRef> variantOf(const QList<LinesRef> &lines, Variant apply, unsigned seed)
{
    // A fixed seed repeats the same marks and the same shuffle on each run, so a failure can be
    // reproduced.
    std::mt19937 random(seed);
    QList<LinesRef> out;
    for (const LinesRef &line : lines) {
        // Copies the Lines object and not just the pointer. Otherwise the values laid over it
        // would change the month that the next variants start from.
        out.append(std::make_shared<Lines>(*line));
        apply(*out.last(), random);
    }
    std::shuffle(out.begin(), out.end(), random);
    return out;
}

} // namespace

TEST(StableSort, GivesTheOrderOfTheInsertionSortOnGeneratedMonths)
{
    // 0 and 1 leave nothing to compare, 2 is the smallest list that can change, and the larger
    // sizes bring long runs of ties.
    for (const int size : {0, 1, 2, 5, 60, 300}) {
        const QList<LinesRef> month = generatedLines(size);
        for (const auto &variant : kVariants) {
            SCOPED_TRACE(testing::Message() << size << " lines, " << variant.name);
            const QList<LinesRef> start = variantOf(month, variant.apply, unsigned(size) + 7);
            // One sorter serves all passes of a variant, so the key set last stays in force until
            // the next setSortKey().
            LinesSorter sorter;
            // One pass of every key from the same shuffled start.
            for (const QString &key : kEveryKey) {
                SCOPED_TRACE(key.toStdString());
                // The two lists share the Lines objects but keep their own order, so sorting one
                // does not disturb the other.
                QList<LinesRef> sorted = start;
                QList<LinesRef> expected = start;
                // Set once for both sorts, since the reference asks the same sorter's comparator.
                sorter.setSortKey(key);
                sorter.StableSort(sorted);
                velktest::insertionSortReference(sorter, expected);
                EXPECT_EQ(numbers(sorted), numbers(expected));
            }
            // The passes of a sort by several keys.
            for (const QStringList &keys : kKeySets) {
                SCOPED_TRACE(keys.join(u", ").toStdString());
                QList<LinesRef> sorted = start;
                QList<LinesRef> expected = start;
                // Both calls set the sorter's keys themselves, so the key left over from the
                // passes above does not matter.
                sortLinesByKeys(sorter, sorted, keys);
                velktest::sortByKeysReference(sorter, expected, keys);
                EXPECT_EQ(numbers(sorted), numbers(expected));
            }
        }
    }
}

TEST(StableSort, TheListsGroupingKeepsItsOrder)
{
    const QList<LinesRef> month = generatedLines(300);
    const QStringList keys = {"AM then PM", "Pay per Day", "Days Off"};
    const linelist::GroupingOptions options[] = {
        {false, false, false}, {true, false, true}, {false, true, false}};
    for (const auto &variant : kVariants) {
        SCOPED_TRACE(variant.name);
        QList<LinesRef> lines = variantOf(month, variant.apply, 11);
        // Every third line constrained; the rows are the shuffled order.
        QList<qint32> rows;
        // Marks the lines at positions 0, 3, 6 and so on. The objects are shared with the copies
        // made below, so both sorts see the same marks.
        for (qsizetype i = 0; i < lines.size(); ++i)
            lines[i]->myConstraint = i % 3 == 0;
        // Counts down to 0: three lines would get the rows 2, 1, 0.
        for (qsizetype i = 0; i < lines.size(); ++i)
            rows.append(qint32(lines.size() - 1 - i));
        LinesSorter sorter;
        // Takes the place of linelist::sortPassWith(sorter). DoSort does the grouping on both
        // sides, so a difference in the result can only come from the pass inside a group.
        const linelist::SortPass reference = [&sorter](const QString &key,
                                                       linelist::LineArray &group) {
            sorter.setSortKey(key);
            velktest::insertionSortReference(sorter, group);
        };
        for (const auto &option : options) {
            // Each option runs once without tags and once with a row for every line.
            for (const QList<qint32> &tags : {QList<qint32>(), rows}) {
                QList<LinesRef> sorted = lines;
                QList<LinesRef> expected = lines;
                linelist::DoSort(sorted, tags, option, keys, linelist::sortPassWith(sorter));
                linelist::DoSort(expected, tags, option, keys, reference);
                EXPECT_EQ(numbers(sorted), numbers(expected));
            }
        }
    }
}

TEST(StableSort, LocksAndMixedLinesWorkedByHand)
{
    // Builds a line with just the fields that these cases compare. The half defaults to "AM", so
    // the pay cases need not name it.
    const auto line = [](int number, const char *lock, double pay, const char *half = "AM") {
        auto l = std::make_shared<Lines>(QString());
        l->myLineNumber = number;
        l->myLock = QString::fromLatin1(lock);
        l->myPay = pay;
        l->myAMPM = QString::fromLatin1(half);
        return l;
    };
    const struct
    {
        const char *key;
        QList<LinesRef> lines;
        QList<int> expected;
    } cases[] = {
        // The bottom-locked line passes the free one on pay; the top-locked
        // line passes the free one by its lock and the bottom-locked one on pay.
        {"Pay", {line(1, "", 1), line(2, "B", 5), line(3, "L", 9)}, {3, 2, 1}},
        // A top-locked line below a bottom-locked one of more pay stays there,
        // and a free line never passes a top-locked one.
        {"Pay", {line(1, "B", 5), line(2, "L", 1), line(3, "", 9)}, {1, 2, 3}},
        // Mixed lines stay; AM lines pass the PM lines between them.
        {"AM Then PM",
         {line(1, "", 0, "PM"), line(2, "", 0, "AM"), line(3, "", 0, ""), line(4, "", 0, "PM"),
          line(5, "", 0, "AM")},
         {2, 1, 3, 5, 4}},
        // A top-locked mixed line still passes the free lines before it.
        {"AM Then PM",
         {line(1, "", 0, "PM"), line(2, "", 0, ""), line(3, "L", 0, ""), line(4, "", 0, "AM")},
         {3, 1, 2, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The cases are const, so the sort works on a copy.
        QList<LinesRef> lines = c.lines;
        LinesSorter sorter;
        sorter.setSortKey(QString::fromLatin1(c.key));
        sorter.StableSort(lines);
        EXPECT_EQ(numbers(lines), c.expected);
    }
}

TEST(StableSort, AMissingLineFailsBeforeAnythingMoves)
{
    LinesSorter sorter;
    sorter.setSortKey(QStringLiteral("Line"));
    const auto line = [](int number) {
        auto l = std::make_shared<Lines>(QString());
        l->myLineNumber = number;
        return l;
    };
    QList<LinesRef> lines = {line(3), nullptr, line(1)};
    // The missing line is reported as an exception, and the checks after it show that the list
    // keeps its size and its first two entries.
    EXPECT_THROW(sorter.StableSort(lines), std::invalid_argument);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]->myLineNumber, 3);
    EXPECT_EQ(lines[1], nullptr);
    // One line alone is never compared, so it never fails.
    QList<LinesRef> one = {nullptr};
    EXPECT_NO_THROW(sorter.StableSort(one));
}
