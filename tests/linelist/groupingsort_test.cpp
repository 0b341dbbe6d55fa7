// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "linelisttestsupport.h"
#include "model/lines.h"
#include "sorting/groupingsort.h"
#include "text/checked.h"

using linelist::GroupingOptions;
using linelist::LineArray;

namespace {

// Ten lines: 1 free, 2 blank, 3 reserve, 4 constrained, 5 top-locked,
// 6 blank, 7 constrained reserve, 8 bottom-locked, 9 free, 10 constrained
// blank.
LineArray month()
{
    LineArray lines;
    const char types[] = "H RHH RHH ";
    for (int n = 1; n <= 10; ++n)
        lines.append(velktest::makeLine(n, QLatin1Char(types[n - 1])));
    for (int n : {4, 7, 10}) {
        lines[n - 1]->myConstraint = true;
        lines[n - 1]->myConstraintString = QStringLiteral("C");
    }
    lines[4]->myLock = QStringLiteral("L");
    lines[7]->myLock = QStringLiteral("B");
    return lines;
}

QList<int> numbers(const LineArray &lines)
{
    QList<int> n;
    for (const auto &line : lines)
        n << line->lineNumber();
    return n;
}

QList<qint32> tagsOf(const QList<int> &lineNumbers)
{
    QList<qint32> tags;
    for (int n : lineNumbers)
        tags << n - 1;
    return tags;
}

} // namespace

// Checks all eight settings of the three options, since they interact. In each order top-locked 5
// comes first and bottom-locked 8 last, whatever moves between them.
TEST(GroupingSort, FromTheRowsEveryOptionCombinationPlacesEachLineOnce)
{
    // The bid order on screen: blank 2 stands above the first top-locked row.
    const QList<qint32> rows = tagsOf({9, 2, 5, 1, 6, 3, 8, 4, 7, 10});
    const struct
    {
        GroupingOptions options;
        QList<int> order;
    } cases[] = {
        {{false, false, false}, {5, 1, 2, 3, 6, 9, 4, 7, 10, 8}},
        {{false, false, true}, {5, 1, 2, 6, 9, 4, 10, 3, 7, 8}},
        {{true, false, false}, {5, 1, 3, 9, 4, 7, 2, 6, 10, 8}},
        {{true, false, true}, {5, 1, 9, 4, 2, 6, 10, 3, 7, 8}},
        {{false, true, false}, {5, 6, 10, 1, 2, 3, 9, 4, 7, 8}},
        {{false, true, true}, {5, 6, 10, 1, 2, 9, 4, 3, 7, 8}},
        // Both blank-line options: the blank lines go to the bottom, once.
        {{true, true, false}, {5, 1, 3, 9, 4, 7, 2, 6, 10, 8}},
        {{true, true, true}, {5, 1, 9, 4, 2, 6, 10, 3, 7, 8}},
    };
    for (const auto &c : cases) {
        LineArray lines = month();
        linelist::DoSort(lines, rows, c.options, {}, velktest::sortByKey);
        EXPECT_EQ(numbers(lines), c.order)
            << c.options.blankToBottom << c.options.blankAfterLocked << c.options.reserveToBottom;
    }
}

TEST(GroupingSort, AFirstFillGroupsFromTheLinesInFileOrder)
{
    const struct
    {
        GroupingOptions options;
        QList<int> order;
    } cases[] = {
        // The top-locked line 5 is sorted first within its group by the lock rule.
        {{false, false, false}, {5, 1, 2, 3, 6, 9, 4, 7, 10, 8}},
        {{false, false, true}, {5, 1, 2, 6, 9, 4, 7, 10, 3, 8}},
        {{true, false, false}, {5, 1, 3, 9, 4, 7, 10, 2, 6, 8}},
        {{true, false, true}, {5, 1, 9, 4, 7, 10, 2, 6, 3, 8}},
        {{false, true, false}, {5, 1, 2, 3, 6, 9, 4, 7, 10, 8}},
        {{false, true, true}, {5, 1, 2, 6, 9, 4, 7, 10, 3, 8}},
        {{true, true, false}, {5, 1, 3, 9, 4, 7, 10, 2, 6, 8}},
        {{true, true, true}, {5, 1, 9, 4, 7, 10, 2, 6, 3, 8}},
    };
    for (const auto &c : cases) {
        LineArray lines = month();
        linelist::DoSort(lines, {}, c.options, {}, velktest::sortByKey);
        EXPECT_EQ(numbers(lines), c.order)
            << c.options.blankToBottom << c.options.blankAfterLocked << c.options.reserveToBottom;
    }
}

TEST(GroupingSort, LockedLinesKeepTheirRowOrderAndKeysSortTheRest)
{
    LineArray lines;
    for (int n = 1; n <= 8; ++n)
        lines.append(velktest::makeLine(n));
    // Pay decides first, then days off, then the line number.
    const double pay[] = {80, 90, 80, 90, 70, 80, 60, 80};
    // Both keys sort from high to low. Among the unlocked lines, 4 (90, 14) beats 2 (90, 12) on
    // days off, and 1 and 6 tie at 80 and 12, so the lower number goes first.
    const int off[] = {12, 12, 14, 14, 10, 12, 11, 10};
    for (int i = 0; i < 8; ++i) {
        lines[i]->myPay = pay[i];
        lines[i]->myDaysOffInteger = off[i];
    }
    lines[6]->myLock = QStringLiteral("L");
    lines[2]->myLock = QStringLiteral("L");
    lines[7]->myLock = QStringLiteral("B");
    lines[4]->myLock = QStringLiteral("B");
    // Row order: 7 (L) below unlocked rows, 3 (L) further down.
    const QList<qint32> rows = tagsOf({1, 7, 2, 8, 4, 3, 6, 5});
    linelist::DoSort(lines, rows, {}, {QStringLiteral("Pay"), QStringLiteral("Days Off")},
                     velktest::sortByKey);
    EXPECT_EQ(numbers(lines), QList<int>({7, 3, 4, 2, 1, 6, 8, 5}));
}

TEST(GroupingSort, AnEmptyMonthStaysEmpty)
{
    LineArray lines;
    linelist::DoSort(lines, {}, {true, false, true}, {QStringLiteral("Pay")}, velktest::sortByKey);
    EXPECT_TRUE(lines.isEmpty());
}

TEST(GroupingSort, RowsThatDoNotShowEveryLineOnceLeaveTheLinesAsTheyWere)
{
    const QList<qint32> cases[] = {
        tagsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11}), // a tag that names no line
        tagsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 9}),  // a line twice, one lost
        tagsOf({1, 2, 3}),                       // rows missing
    };
    for (const auto &rows : cases) {
        LineArray lines = month();
        EXPECT_ANY_THROW(linelist::DoSort(lines, rows, {}, {}, velktest::sortByKey));
        EXPECT_EQ(numbers(lines), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
}

TEST(GroupingSort, AFailingSortLeavesTheLinesAsTheyWere)
{
    LineArray lines = month();
    // Throws only for the key "Pay"; any other key is really sorted, so the failure can come after
    // part of the work is done.
    const linelist::SortPass failing = [](const QString &key, LineArray &group) {
        if (key == QStringLiteral("Pay"))
            throw std::runtime_error("sort failed");
        velktest::sortByKey(key, group);
    };
    // The rows are the reverse of the file order, so lines already rearranged by row when the pass
    // throws would be noticed below.
    EXPECT_THROW(linelist::DoSort(lines, tagsOf({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}), {},
                                  {QStringLiteral("Pay")}, failing),
                 std::runtime_error);
    EXPECT_EQ(numbers(lines), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}
