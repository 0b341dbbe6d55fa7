/*
 * Runs the sorts, searches and checks of velk::ArraySorter on shared items that remember their
 * starting place, so a test can see which item moved and not just which value. ItemSorter answers
 * the comparison events from the item values and logs what the base class asks and announces;
 * BareSorter leaves the events unhandled. The tests build an array from plain integers, run an
 * operation, and compare the resulting origins, the logged comparisons or the announced labels
 * with what is expected. The log belongs to the sorter object and also grows during IsSorted, so a
 * count is only meaningful on a fresh or cleared sorter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>

#include "sorting/arraysorterimpl.h"

namespace {

// An element with a sort value and the position it started at.
struct Item
{
    int value = 0;
    // Tells items of equal value apart, which is what makes stability visible. It is set when the
    // array is built and stays with the item wherever a sort moves it.
    int origin = 0;
};
using ItemRef = std::shared_ptr<Item>;

} // namespace

// Explicit instantiation compiles the members of the template for ItemRef, including those no test
// calls. It has to stand outside the unnamed namespace, because that namespace does not enclose
// velk.
template class velk::ArraySorter<ItemRef>;

namespace {

using Array = QList<ItemRef>;

// Orders items by value, records every comparison and every announced
// exception, and can be told to fail at a given comparison.
class ItemSorter : public velk::ArraySorter<ItemRef>
{
public:
    struct Announcement
    {
        // Holds the exception object itself, so a test can check that each level announced the
        // same one and not merely one of the same type.
        std::exception_ptr error;
        QString label;
    };

    qint32 Event_Compare(const ItemRef &a, const ItemRef &b) override
    {
        // The count of logged comparisons serves as the index of the current one: with failAt 3,
        // three comparisons are logged and the fourth throws. The check comes before the append,
        // so the failing comparison is not in the log. A negative failAt never throws.
        if (failAt >= 0 && int(compared.size()) == failAt)
            throw std::runtime_error("compare failed");
        compared.append({a->origin, b->origin});
        // Comparing twice instead of subtracting keeps the result at -1, 0 or 1 and cannot
        // overflow.
        return a->value < b->value ? -1 : (a->value > b->value ? 1 : 0);
    }
    // Used when the search key is a text. It reads the key as a number, and toInt gives 0 for text
    // that is none. These comparisons are neither logged nor subject to failAt.
    qint32 Event_BSCompare(const ItemRef &element, const QString &key) override
    {
        const int k = key.toInt();
        return element->value < k ? -1 : (element->value > k ? 1 : 0);
    }
    void Event_ExceptionRaised(const std::exception_ptr &error, const QString &label) override
    {
        announced.append({error, label});
    }

    using ArraySorter::ArrayContainsNoNilObjects;
    using ArraySorter::Check;
    using ArraySorter::Ensure;
    using ArraySorter::IsHSorted;
    using ArraySorter::IsTopDownHeap;
    using ArraySorter::pDistinctObjectCount;
    using ArraySorter::Require;

    QList<std::pair<int, int>> compared; // origins of each comparison
    QList<Announcement> announced;
    int failAt = -1;
};

// A sorter that handles no event at all.
class BareSorter : public velk::ArraySorter<ItemRef>
{
};

// Turns values into items whose origin is their index: {20, 10} gives an item of value 20 and
// origin 0, then one of value 10 and origin 1.
Array items(const QList<int> &values)
{
    Array array;
    for (int i = 0; i < values.size(); ++i)
        array.append(std::make_shared<Item>(Item{values[i], i}));
    return array;
}

QList<int> origins(const Array &array)
{
    QList<int> out;
    for (const auto &item : array)
        out.append(item->origin);
    return out;
}

QList<int> indices(int count)
{
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out.append(i);
    return out;
}

// A fixed seed repeats the same values on each run with the same standard library. A small
// "distinct" forces ties: 1000 values drawn from 0 and 1 must hold many equal ones.
QList<int> randomValues(int count, int distinct, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values.append(pick(random));
    return values;
}

// The stable reference: origins ordered by value, ties in their first order.
QList<int> stableReference(const QList<int> &values)
{
    QList<int> order = indices(int(values.size()));
    // Sorts indices, not values, so the result can be compared directly with origins(). For {20,
    // 10, 20} it gives {1, 0, 2}: the two 20s keep their order, 0 before 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return values[a] < values[b]; });
    return order;
}

struct Algorithm
{
    const char *name;
    std::function<void(velk::ArraySorter<ItemRef> &, Array &)> sort;
    // Largest array that the algorithm sorts stably (-1: any size).
    int stableUpTo;
};

// ShellSort counts as stable up to 22 elements because its only gap there is 1, which makes it a
// plain insertion sort. A limit of 0 leaves only the empty array to the stability check.
const Algorithm kAlgorithms[] = {
    {"InsertionSort", [](auto &s, Array &a) { s.InsertionSort(a); }, -1},
    {"MergeSort", [](auto &s, Array &a) { s.MergeSort(a); }, -1},
    {"ShellSort", [](auto &s, Array &a) { s.ShellSort(a); }, 22},
    {"QuickSort", [](auto &s, Array &a) { s.QuickSort(a); }, 0},
    {"IntroSort", [](auto &s, Array &a) { s.IntroSort(a); }, 0},
    {"HeapSort", [](auto &s, Array &a) { s.HeapSort(a); }, 0},
};

} // namespace

TEST(ArraySorter, EverySortAgreesWithTheReferenceOnRandomArrays)
{
    // Sizes around every threshold: the insertion-sort cut-off (10), the
    // median of three (22), the shell-sort gaps (23, 68, 230).
    const int sizes[] = {0, 1, 2, 3, 10, 11, 12, 21, 22, 23, 67, 68, 229, 230, 1000};
    const int spreads[] = {2, 7, 1000};
    for (const Algorithm &algorithm : kAlgorithms) {
        for (const int size : sizes) {
            for (const int spread : spreads) {
                SCOPED_TRACE(testing::Message()
                             << algorithm.name << " size " << size << " spread " << spread);
                const QList<int> values = randomValues(size, spread, unsigned(size * 31 + spread));
                Array array = items(values);
                ItemSorter sorter;
                algorithm.sort(sorter, array);

                const QList<int> reference = stableReference(values);
                // Must stop the test on a mismatch, since the loop below indexes the array up to
                // size.
                ASSERT_EQ(array.size(), size);
                // Compares values only, because an unstable sort may exchange items of equal
                // value. The origins are compared afterwards, where stability is promised.
                for (int i = 0; i < size; ++i)
                    ASSERT_EQ(array[i]->value, values[reference[i]]) << "at " << i;
                if (algorithm.stableUpTo < 0 || size <= algorithm.stableUpTo) {
                    EXPECT_EQ(origins(array), reference);
                }
                EXPECT_TRUE(sorter.IsSorted(array));
                // The log now covers both the sort and the IsSorted call, so neither may compare
                // anything when there are fewer than two elements.
                if (size < 2) {
                    EXPECT_TRUE(sorter.compared.isEmpty());
                }
            }
        }
    }
}

TEST(ArraySorter, SortsOfAnOrderedOrReversedArray)
{
    for (const Algorithm &algorithm : kAlgorithms) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << algorithm.name << (reversed ? " reversed" : ""));
            QList<int> values;
            for (int i = 0; i < 300; ++i)
                values.append(reversed ? 300 - i : i);
            Array array = items(values);
            ItemSorter sorter;
            algorithm.sort(sorter, array);
            // Origins can be compared even for the unstable sorts here: all 300 values differ, so
            // only one order is right.
            EXPECT_EQ(origins(array), stableReference(values));
        }
    }
}

TEST(ArraySorter, InsertionSortComparesOncePerElementWhenInOrder)
{
    Array array = items({1, 2, 3, 4, 5});
    ItemSorter sorter;
    sorter.InsertionSort(array);
    EXPECT_EQ(sorter.compared.size(), 4);

    Array pair = items({2, 1});
    ItemSorter second;
    EXPECT_FALSE(second.IsSorted(pair));
    // IsSorted has logged its own comparison, which would otherwise be counted with those of the
    // sort.
    second.compared.clear();
    second.InsertionSort(pair);
    EXPECT_EQ(second.compared.size(), 1);
    EXPECT_EQ(origins(pair), (QList<int>{1, 0}));
    EXPECT_TRUE(second.IsSorted(pair));
}

TEST(ArraySorter, WithoutACompareHandler)
{
    const QList<int> values = randomValues(15, 100, 7);
    struct Case
    {
        const char *name;
        std::function<void(BareSorter &, Array &)> sort;
        QList<int> expected;
    };
    const QList<int> identity = indices(15);
    QList<int> middleSwapped = identity;
    // Fifteen elements are more than the insertion-sort cut-off of 10, so QuickSort and IntroSort
    // partition. With no handler to order anything, all that remains of that is the middle
    // element, (0 + 14) / 2 = 7, exchanged with the last, 14.
    std::swap(middleSwapped[7], middleSwapped[14]);
    const Case cases[] = {
        {"InsertionSort", [](BareSorter &s, Array &a) { s.InsertionSort(a); }, identity},
        {"ShellSort", [](BareSorter &s, Array &a) { s.ShellSort(a); }, identity},
        {"MergeSort", [](BareSorter &s, Array &a) { s.MergeSort(a); }, identity},
        {"QuickSort", [](BareSorter &s, Array &a) { s.QuickSort(a); }, middleSwapped},
        {"IntroSort", [](BareSorter &s, Array &a) { s.IntroSort(a); }, middleSwapped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Array array = items(values);
        BareSorter sorter;
        c.sort(sorter, array);
        EXPECT_EQ(origins(array), c.expected);
    }

    Array array = items(values);
    BareSorter sorter;
    sorter.HeapSort(array);
    // HeapSort moves elements even when none differ, so the order changes, yet IsSorted finds no
    // pair out of order.
    EXPECT_NE(origins(array), identity);
    EXPECT_TRUE(sorter.IsSorted(array));
    // Every element counts as a match without a handler, and the search reports the first one, so
    // the item at 3 is found at 0.
    EXPECT_EQ(sorter.BinarySearch(array, array[3]), 0);
    EXPECT_EQ(sorter.BinarySearch(array, QStringLiteral("5")), 0);
}

TEST(ArraySorter, BinarySearchFindsTheFirstMatchOrTheInsertionPoint)
{
    ItemSorter sorter;
    EXPECT_EQ(sorter.BinarySearch(Array(), std::make_shared<Item>()), -1);
    EXPECT_EQ(sorter.BinarySearch(Array(), QStringLiteral("1")), -1);

    const Array array = items({10, 20, 20, 20, 30});
    // A missing key gives -(insertion point) - 1, which keeps a miss negative even at place 0. So
    // 0 belongs at 0 and gives -1, 25 belongs at 4 and gives -5, and 40 belongs at 5 and gives -6.
    // An empty array gives -1 by the same rule.
    const std::pair<int, int> cases[] = {{20, 1}, {30, 4}, {10, 0}, {0, -1}, {25, -5}, {40, -6}};
    for (const auto &[key, expected] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(sorter.BinarySearch(array, std::make_shared<Item>(Item{key, -1})), expected);
        EXPECT_EQ(sorter.BinarySearch(array, QString::number(key)), expected);
    }
}

TEST(ArraySorter, ShellSortUsesTheGapsUpToAThirdOfTheArray)
{
    // The first comparison of a pass with gap h is of elements 0 and h.
    const std::pair<int, int> cases[] = {{2, 1},   {22, 1},   {23, 8},  {67, 8},
                                         {68, 23}, {229, 23}, {230, 77}};
    // Each pair of sizes straddles the point where a larger gap h comes into use, at 3h - 1
    // elements: 8 at 23, 23 at 68 and 77 at 230.
    for (const auto &[size, firstGap] : cases) {
        SCOPED_TRACE(size);
        Array array = items(randomValues(size, 50, 3));
        ItemSorter sorter;
        sorter.ShellSort(array);
        ASSERT_FALSE(sorter.compared.isEmpty());
        const auto first = sorter.compared.first();
        // The array is still untouched at the first comparison, so origins equal positions. The
        // absolute difference leaves open which of the two is passed first.
        EXPECT_EQ(std::abs(first.first - first.second), firstGap);
    }
}

TEST(ArraySorter, QuickSortTakesTheMedianOfThreeFrom22Elements)
{
    // Both begin by comparing with the element that stood at the middle;
    // the median of three then compares the middle with the last element,
    // the plain partition the second element with the pivot.
    const std::pair<int, std::pair<int, int>> cases[] = {{21, {1, 10}}, {22, {10, 21}}};
    for (const auto &[size, second] : cases) {
        SCOPED_TRACE(size);
        QList<int> values;
        for (int i = 0; i < size; ++i)
            values.append(i);
        Array array = items(values);
        ItemSorter sorter;
        sorter.QuickSort(array);
        ASSERT_GE(sorter.compared.size(), 2);
        EXPECT_EQ(sorter.compared[0], std::make_pair(0, 10));
        EXPECT_EQ(sorter.compared[1], second);
    }
}

TEST(ArraySorter, AnExceptionIsAnnouncedByEveryOperationOnTheChain)
{
    struct Case
    {
        const char *name;
        std::function<void(ItemSorter &, Array &)> sort;
        int size;
        int failAt;
        QStringList labels;
    };
    // Labels run from the innermost operation outwards, and a recursive one appears once per
    // level: the merge case passes pMergeSort for 0..14 and then for 0..29. Each failAt must be
    // lower than the number of comparisons the sort makes, or nothing is thrown; six elements take
    // an insertion sort at least five.
    const Case cases[] = {
        {"insertion",
         [](ItemSorter &s, Array &a) { s.InsertionSort(a); },
         6,
         3,
         {"pInsertionSort", "InsertionSort"}},
        {"small quick",
         [](ItemSorter &s, Array &a) { s.QuickSort(a); },
         6,
         2,
         {"pInsertionSort", "qsort", "QuickSort"}},
        // In order, 30 elements take 7 and 6 comparisons in the insertion
        // sorts of 0..7 and 8..14; the 14th merges the two.
        {"merge",
         [](ItemSorter &s, Array &a) { s.MergeSort(a); },
         30,
         13,
         {"Merge", "pMergeSort", "pMergeSort", "MergeSort"}},
        {"shell", [](ItemSorter &s, Array &a) { s.ShellSort(a); }, 30, 5, {"ShellSort"}},
        {"heap", [](ItemSorter &s, Array &a) { s.HeapSort(a); }, 30, 5, {"HeapSort", "HeapSort"}},
        {"intro",
         [](ItemSorter &s, Array &a) { s.IntroSort(a); },
         6,
         1,
         {"pInsertionSort", "IntroSort", "SortLibIntroSort"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The merge case needs ordered input, because its failing comparison was counted for an
        // array already in order.
        Array array = items(std::string_view(c.name) == "merge" ? indices(c.size)
                                                                : randomValues(c.size, 1000, 11));
        ItemSorter sorter;
        sorter.failAt = c.failAt;
        std::exception_ptr caught;
        try {
            c.sort(sorter, array);
        } catch (const std::runtime_error &) {
            caught = std::current_exception();
        }
        ASSERT_TRUE(caught);
        QStringList labels;
        for (const auto &a : sorter.announced) {
            labels.append(a.label);
            // Two exception pointers are equal only when they refer to the same object, so a level
            // that threw a new exception or a copy would show here.
            EXPECT_EQ(a.error, caught);
        }
        EXPECT_EQ(labels, c.labels);
        // Whatever was cut short, the array still holds every element once.
        QList<int> held = origins(array);
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, indices(c.size));
    }
}

TEST(ArraySorter, ContractChecksRaiseTheirOwnExceptionsWithoutAnnouncing)
{
    ItemSorter sorter;
    EXPECT_NO_THROW(sorter.Require(true));
    EXPECT_NO_THROW(sorter.Ensure(true));
    EXPECT_NO_THROW(sorter.Check(true));
    EXPECT_THROW(sorter.Require(false), velk::PreconditionException);
    EXPECT_THROW(sorter.Ensure(false), velk::PostconditionException);
    EXPECT_THROW(sorter.Check(false), velk::AssertionException);
    // The checks above prove that Ensure throws; this one proves the inheritance, since an
    // exception of an unrelated type would pass the handler and fail the test.
    try {
        sorter.Ensure(false);
    } catch (const velk::AssertionException &) {
        // a postcondition is an assertion too
    }
    EXPECT_TRUE(sorter.announced.isEmpty());
}

TEST(ArraySorter, OrderAndIdentityTests)
{
    ItemSorter sorter;
    // With gap 2 the chains 1, 2, 3 and 8, 9 are each in order, although the neighbours 8 and 2
    // are not. A gap of 0 is satisfied even by a descending array.
    EXPECT_TRUE(sorter.IsHSorted(items({1, 8, 2, 9, 3}), 2));
    EXPECT_FALSE(sorter.IsHSorted(items({1, 8, 2, 9, 3}), 1));
    EXPECT_FALSE(sorter.IsHSorted(items({3, 9, 2, 8, 1}), 2));
    EXPECT_TRUE(sorter.IsHSorted(items({3, 2, 1}), 0));

    // Both bounds are inclusive, and the children of i stand at 2i + 1 and 2i + 2. A child may
    // equal its parent, as the 7 at 4 does the 7 at 1. In the next array the 9 at 5 exceeds its
    // parent, the 8 at 2.
    EXPECT_TRUE(sorter.IsTopDownHeap(items({9, 7, 8, 1, 7, 2}), 0, 5));
    EXPECT_FALSE(sorter.IsTopDownHeap(items({9, 7, 8, 1, 7, 9}), 0, 5));
    EXPECT_FALSE(sorter.IsTopDownHeap(items({7, 9, 1}), 0, 2));
    // The range starts at 1, so the smaller 1 in front of the 9 does not matter.
    EXPECT_TRUE(sorter.IsTopDownHeap(items({1, 9, 8, 3}), 1, 3));
    EXPECT_TRUE(sorter.IsTopDownHeap(items({5}), 0, 0));

    Array array = items({1, 2, 3});
    EXPECT_TRUE(sorter.ArrayContainsNoNilObjects(array));
    EXPECT_TRUE(sorter.ArrayContainsNoNilObjects(Array()));
    // The same object now stands in two places: four entries, but three distinct objects.
    array.append(array[0]);
    EXPECT_EQ(sorter.pDistinctObjectCount(array), 3);
    EXPECT_EQ(sorter.pDistinctObjectCount(Array()), 0);
    array.append(nullptr);
    EXPECT_FALSE(sorter.ArrayContainsNoNilObjects(array));
}
