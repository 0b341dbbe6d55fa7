/*
 * Sorts, tests and searches arrays of references purely by what Event_Compare or Event_BSCompare
 * answers. Public methods such as MergeSort pass the whole array to a range method, and the
 * recursive sorts hand ranges of at most ten elements to pInsertionSort; intro sort also hands
 * ranges split too deep to pHeapSort. These calls are virtual, so overriding a range method
 * changes the sorts built on it. A failure inside a guarded body goes through announceAndRaise,
 * HandleException and Event_ExceptionRaised, then on to the next guard up the call chain. The
 * sorter keeps no state between calls.
 */
#pragma once

// The sorter's operations. Included by the file that instantiates the sorter
// for an element type (arraysorter.cpp, and tests that sort their own types).

#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

#include "sorting/arraysorter.h"
#include "text/checked.h"

namespace velk {

namespace sorterdetail {

// An element's identity: the object it refers to.
template <typename T> const void *identity(const T &element)
{
    // to_address takes the address from a plain or a smart pointer without dereferencing it, so a
    // null reference gives a null identity.
    return static_cast<const void *>(std::to_address(element));
}

} // namespace sorterdetail

// Every operation but the contract checks runs its body under this: an
// exception is announced with the operation's label and raised again.
#define VELK_SORTER_GUARD(label, ...)                                                              \
    try {                                                                                          \
        __VA_ARGS__                                                                                \
    } catch (...) {                                                                                \
        announceAndRaise(std::current_exception(), QStringLiteral(label));                         \
    }

// With this default all elements count as equal: InsertionSort leaves the array as it was, and
// BinarySearch by object answers 0 for an array that is not empty.
template <typename T> qint32 ArraySorter<T>::Event_Compare(const T &, const T &)
{
    return 0;
}

template <typename T> qint32 ArraySorter<T>::Event_BSCompare(const T &, const QString &)
{
    return 0;
}

template <typename T>
void ArraySorter<T>::Event_ExceptionRaised(const std::exception_ptr &, const QString &)
{
}

template <typename T>
void ArraySorter<T>::HandleException(const std::exception_ptr &error, const QString &label)
{
    Event_ExceptionRaised(error, label);
    std::rethrow_exception(error);
}

// Goes through the virtual HandleException so that a subclass can add to the handling. Being
// noreturn, it lets guarded bodies that return a value end without a return after the catch.
template <typename T>
void ArraySorter<T>::announceAndRaise(const std::exception_ptr &error, const QString &label)
{
    HandleException(error, label);
    // An override of HandleException that returns does not swallow it.
    std::rethrow_exception(error);
}

template <typename T> void ArraySorter<T>::Require(bool condition)
{
    if (!condition)
        throw PreconditionException();
}

template <typename T> void ArraySorter<T>::Ensure(bool condition)
{
    if (!condition)
        throw PostconditionException();
}

// All three checks can be caught as AssertionException, since the other two exceptions derive from
// it. None has a guard of its own, so a failed check is announced under the label of the guarded
// operation that called it.
template <typename T> void ArraySorter<T>::Check(bool condition)
{
    if (!condition)
        throw AssertionException();
}

template <typename T> void ArraySorter<T>::swapAt(Array &array, qsizetype i, qsizetype j)
{
    // With i equal to j this changes nothing, which partition relies on when an equal element
    // already stands at its place.
    std::swap(checkedAt(array, i), checkedAt(array, j));
}

// --- insertion sort ----------------------------------------------------------

template <typename T> void ArraySorter<T>::InsertionSort(Array &array)
{
    VELK_SORTER_GUARD("InsertionSort", { pInsertionSort(array, 0, array.size() - 1); })
}

template <typename T>
void ArraySorter<T>::pInsertionSort(Array &array, qsizetype first, qsizetype last)
{
    VELK_SORTER_GUARD("pInsertionSort", {
        for (qsizetype i = first + 1; i <= last; ++i) {
            // The copy keeps the reference while larger elements move up over its slot. For 2, 3,
            // 1 the last step holds 1, moves 3 and then 2 up by one, and writes 1 at index 0.
            T v = checkedAt(array, i);
            qsizetype j = i - 1;
            try {
                // Only a result of 1 or more moves an element, so equal elements keep their order,
                // and a comparator that answers -1 for equal values stops the loop as well. The
                // test of j comes first, so that the index before the range is not read.
                while (j >= first && Event_Compare(checkedAt(array, j), v) >= 1) {
                    checkedAt(array, j + 1) = checkedAt(array, j);
                    --j;
                }
            } catch (...) {
                // Put the element in transit back, so that the range stays a
                // permutation of what it held.
                checkedAt(array, j + 1) = v;
                throw;
            }
            checkedAt(array, j + 1) = v;
        }
    })
}

// --- order tests ---------------------------------------------------------------

template <typename T> bool ArraySorter<T>::IsSorted(const Array &array)
{
    VELK_SORTER_GUARD("IsSorted", { return IsSorted(array, 0, array.size() - 1); })
}

template <typename T>
bool ArraySorter<T>::IsSorted(const Array &array, qsizetype first, qsizetype last)
{
    // Equal neighbours pass, and a range of one element or none is sorted without a comparison.
    VELK_SORTER_GUARD("IsSorted", {
        for (qsizetype i = first; i < last; ++i) {
            if (Event_Compare(checkedAt(array, i), checkedAt(array, i + 1)) > 0)
                return false;
        }
        return true;
    })
}

template <typename T> bool ArraySorter<T>::IsHSorted(const Array &array, qint32 h)
{
    // Checks h separate chains: with h = 3 and eight elements they are the indexes 0, 3, 6, then
    // 1, 4, 7, then 2, 5.
    VELK_SORTER_GUARD("IsHSorted", {
        if (h <= 0)
            return true;
        for (qsizetype start = 0; start < h; ++start) {
            for (qsizetype j = start + h; j < array.size(); j += h) {
                if (Event_Compare(checkedAt(array, j - h), checkedAt(array, j)) > 0)
                    return false;
            }
        }
        return true;
    })
}

template <typename T>
bool ArraySorter<T>::IsTopDownHeap(const Array &array, qsizetype first, qsizetype last)
{
    // The loop visits the positions that have at least a left child, so only right needs a range
    // test. In the range 0 to 4 the last such position is (4 - 0 - 1) / 2 = 1, with children 3 and
    // 4. A single element is answered beforehand, because -1 / 2 rounds to 0 and the loop would
    // look for a child outside the range.
    VELK_SORTER_GUARD("IsTopDownHeap", {
        if (first == last)
            return true;
        for (qsizetype i = first; i <= first + (last - first - 1) / 2; ++i) {
            const qsizetype left = first + 2 * (i - first) + 1;
            const qsizetype right = left + 1;
            if (Event_Compare(checkedAt(array, i), checkedAt(array, left)) < 0)
                return false;
            if (right <= last && Event_Compare(checkedAt(array, i), checkedAt(array, right)) < 0)
                return false;
        }
        return true;
    })
}

template <typename T> bool ArraySorter<T>::ArrayContainsNoNilObjects(const Array &array)
{
    VELK_SORTER_GUARD("ArrayContainsNoNilObjects", {
        for (const T &element : array) {
            if (sorterdetail::identity(element) == nullptr)
                return false;
        }
        return true;
    })
}

// Counts by address, not by Compare: two references to one object count once, and all null
// references together count as one.
template <typename T> qint32 ArraySorter<T>::pDistinctObjectCount(const Array &array)
{
    VELK_SORTER_GUARD("pDistinctObjectCount", {
        std::unordered_set<const void *> seen;
        for (const T &element : array)
            seen.insert(sorterdetail::identity(element));
        return static_cast<qint32>(seen.size());
    })
}

// --- searches --------------------------------------------------------------------

namespace sorterdetail {

// The search both overloads share, over cmp(element, key).
template <typename Array, typename Cmp> qint32 binarySearch(const Array &array, Cmp cmp)
{
    if (array.isEmpty())
        return -1;
    qsizetype lo = 0;
    qsizetype hi = array.size() - 1;
    // Narrows to the lowest element not below the key. On an equal element hi stays at mid, so the
    // search goes on to the left for the first of several; in 10, 20, 20, 30 the key 20 ends at
    // index 1. mid is below hi, so both branches shrink the range.
    while (hi - lo > 0) {
        const qsizetype mid = (lo + hi) / 2;
        if (cmp(checkedAt(array, mid)) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const qint32 r = cmp(checkedAt(array, lo));
    const auto at = static_cast<qint32>(lo);
    if (r == 0)
        return at;
    // In 10, 20, 20, 30 the key 25 ends at index 3, giving -3 - 1 = -4. The key 5 gives -1, the
    // same answer as for an empty array: insert at 0.
    if (r > 0)
        return -at - 1;
    // Reached when even the last element is below the key, so the insertion point is one past it:
    // the key 40 in those four elements gives -(3 + 1) - 1 = -5.
    return -(at + 1) - 1;
}

} // namespace sorterdetail

template <typename T> qint32 ArraySorter<T>::BinarySearch(const Array &array, const T &key)
{
    VELK_SORTER_GUARD("BinarySearch", {
        return sorterdetail::binarySearch(
            array, [&](const T &element) { return Event_Compare(element, key); });
    })
}

template <typename T> qint32 ArraySorter<T>::BinarySearch(const Array &array, const QString &key)
{
    VELK_SORTER_GUARD("BinarySearch", {
        return sorterdetail::binarySearch(
            array, [&](const T &element) { return Event_BSCompare(element, key); });
    })
}

// --- shell sort --------------------------------------------------------------------

template <typename T> void ArraySorter<T>::ShellSort(Array &array)
{
    VELK_SORTER_GUARD("ShellSort", {
        const qsizetype upper = array.size() - 1;
        if (upper < 1)
            return;
        const qint32 gaps[] = {4193, 1073, 281, 77, 23, 8, 1};
        const qsizetype limit = (upper + 2) / 3;
        for (const qint32 h : gaps) {
            // 22 elements give a limit of (21 + 2) / 3 = 7 and run gap 1 alone, a plain insertion
            // sort, while 23 give 8 and run gaps 8 and 1. The limit is at least 1 here, so the
            // final pass with gap 1, which completes the order, is not skipped.
            if (h > limit)
                continue;
            for (qsizetype j = 0; j < h; ++j) {
                for (qsizetype c = j + h; c <= upper; c += h) {
                    T v = checkedAt(array, c);
                    qsizetype e = c - h;
                    // Finds the place before anything is written: the comparisons for v are over
                    // when the shift begins, so an exception from Compare leaves the array with
                    // the same elements.
                    while (e >= j && Event_Compare(checkedAt(array, e), v) >= 1)
                        e -= h;
                    for (qsizetype k = c - h; k >= e + h; k -= h)
                        checkedAt(array, k + h) = checkedAt(array, k);
                    // e is at an element that stays before v, or below j when v goes to the front
                    // of its chain; e + h is the free slot in both cases.
                    checkedAt(array, e + h) = v;
                }
            }
        }
    })
}

// --- merge sort ------------------------------------------------------------------

template <typename T> void ArraySorter<T>::MergeSort(Array &array)
{
    VELK_SORTER_GUARD("MergeSort", { pMergeSort(array, 0, array.size() - 1); })
}

template <typename T> void ArraySorter<T>::pMergeSort(Array &array, qsizetype first, qsizetype last)
{
    // Ten elements or fewer go to insertion sort, which also ends the recursion.
    VELK_SORTER_GUARD("pMergeSort", {
        if (last - first < 10) {
            pInsertionSort(array, first, last);
        } else {
            const qsizetype middle = (first + last) / 2;
            pMergeSort(array, first, middle);
            pMergeSort(array, middle + 1, last);
            Merge(array, first, middle, last);
        }
    })
}

template <typename T>
void ArraySorter<T>::Merge(Array &array, qsizetype first, qsizetype middle, qsizetype last)
{
    // When the last of the left run is not above the first of the right run, the two are already
    // in order and nothing is copied. Both runs must be sorted, and the right one must hold an
    // element, since middle + 1 is read at once.
    VELK_SORTER_GUARD("Merge", {
        if (Event_Compare(checkedAt(array, middle), checkedAt(array, middle + 1)) <= 0)
            return;
        // The left run in order, then the right run reversed, so that both
        // cursors walk toward the middle.
        const qsizetype count = last - first + 1;
        const qsizetype m = middle - first;
        std::vector<T> scratch;
        scratch.reserve(static_cast<size_t>(count));
        for (qsizetype k = first; k <= middle; ++k)
            scratch.push_back(checkedAt(array, k));
        for (qsizetype k = last; k >= middle + 1; --k)
            scratch.push_back(checkedAt(array, k));
        qsizetype l = 0;
        qsizetype r = count - 1;
        qsizetype out = first;
        while (l <= m) {
            // The right run is taken only when strictly smaller, so ties come from the left and
            // the merge is stable. For 1, 4 and 2, 3 the scratch is 1, 4, 3, 2: 1 is taken from
            // the left, 2 and 3 from the right end, then r reaches m and 4 follows without a
            // comparison.
            if (r > m && Event_Compare(scratch[size_t(l)], scratch[size_t(r)]) > 0)
                checkedAt(array, out++) = scratch[size_t(r--)];
            else
                checkedAt(array, out++) = scratch[size_t(l++)];
        }
        while (r >= m + 1)
            checkedAt(array, out++) = scratch[size_t(r--)];
    })
}

// --- quick and intro sort ------------------------------------------------------------

template <typename T>
std::pair<qsizetype, qsizetype> ArraySorter<T>::partition(Array &array, qsizetype first,
                                                          qsizetype last)
{
    const qsizetype middle = (first + last) / 2;
    // From 22 elements on, two or three comparisons put the median of the first, middle and last
    // element in the middle, so a range already sorted splits near its centre. Shorter ranges take
    // the middle element as it is.
    if (last - first > 20) {
        if (Event_Compare(checkedAt(array, first), checkedAt(array, middle)) > 0)
            swapAt(array, first, middle);
        if (Event_Compare(checkedAt(array, middle), checkedAt(array, last)) > 0) {
            swapAt(array, middle, last);
            if (Event_Compare(checkedAt(array, first), checkedAt(array, middle)) > 0)
                swapAt(array, first, middle);
        }
    }
    // Parks the pivot at last, outside the part being scanned, where it starts the right-hand
    // block of equal elements.
    swapAt(array, middle, last);
    const T v = checkedAt(array, last);

    // Three-way partition: elements equal to the pivot gather at both ends
    // (first..p and q..last) while the rest is split around i and e.
    qsizetype i = first;
    qsizetype e = last - 1;
    qsizetype p = first - 1;
    qsizetype q = last;
    for (;;) {
        // Passes smaller elements, sends equal ones to the left end and stops at a larger one.
        // What the swap brings back from the left has been scanned already, so i may move on.
        while (i <= e) {
            const qint32 r = Event_Compare(checkedAt(array, i), v);
            if (r > 0)
                break;
            if (r == 0)
                swapAt(array, i, ++p);
            ++i;
        }
        // The mirror image from the right: it passes larger elements, sends equal ones to the
        // right end and stops at a smaller one.
        while (i <= e) {
            const qint32 r = Event_Compare(checkedAt(array, e), v);
            if (r < 0)
                break;
            if (r == 0)
                swapAt(array, e, --q);
            --e;
        }
        // Either the scans have met, or i is at a larger and e at a smaller element, and one swap
        // puts both on their proper side.
        if (i >= e)
            break;
        swapAt(array, i, e);
        ++i;
        --e;
    }

    // The equal elements move from the ends to the middle.
    qsizetype u = i - 1;
    // Shown on a short range: 3, 5, 2, 9, 5 with pivot 5 leaves the scans as 5, 3, 2, 9, 5 with i
    // = 3. The left block moves to give 2, 3, 5, 9, 5, the right one to give 2, 3, 5, 5, 9, and
    // the answer is u = 1, g = 4.
    for (qsizetype k = first; k <= p; ++k)
        swapAt(array, k, u--);
    qsizetype g = i;
    for (qsizetype m = last; m >= q; --m)
        swapAt(array, m, g++);
    // The elements between u and g equal the pivot and are in their final place. The pivot is one
    // of them, so both remaining parts are shorter than the range and the recursion ends. Either
    // part may be empty.
    return {u, g};
}

template <typename T> void ArraySorter<T>::QuickSort(Array &array)
{
    VELK_SORTER_GUARD("QuickSort", { qsort(array, 0, array.size() - 1); })
}

template <typename T> void ArraySorter<T>::qsort(Array &array, qsizetype first, qsizetype last)
{
    // partition has no guard, so an error raised there is announced under the caller's label. An
    // empty part falls into the insertion sort, which does nothing with it.
    VELK_SORTER_GUARD("qsort", {
        if (last - first < 10) {
            pInsertionSort(array, first, last);
            return;
        }
        const auto [u, g] = partition(array, first, last);
        qsort(array, first, u);
        qsort(array, g, last);
    })
}

template <typename T> void ArraySorter<T>::IntroSort(Array &array)
{
    // For 1000 elements the limit is 2 * 9.97, cut to 19 levels. The label differs from the
    // method's name; "IntroSort" is the label of pIntroSort, and handlers that tell operations
    // apart by label depend on both.
    VELK_SORTER_GUARD("SortLibIntroSort", {
        // An empty array has no finite limit; pIntroSort then sorts nothing.
        const qint32 depthLimit =
            array.isEmpty()
                ? 0
                : static_cast<qint32>(2.0 * std::log(double(array.size())) / std::log(2.0));
        pIntroSort(array, 0, array.size() - 1, depthLimit);
    })
}

template <typename T>
void ArraySorter<T>::pIntroSort(Array &array, qsizetype first, qsizetype last, qint32 depthLimit)
{
    VELK_SORTER_GUARD("IntroSort", {
        if (last - first < 10) {
            pInsertionSort(array, first, last);
            return;
        }
        if (depthLimit <= 0) {
            // Reached when the pivots keep splitting unevenly; heap sort takes n log n time
            // whatever the order, which bounds the whole sort.
            pHeapSort(array, first, last);
            return;
        }
        const auto [u, g] = partition(array, first, last);
        pIntroSort(array, first, u, depthLimit - 1);
        pIntroSort(array, g, last, depthLimit - 1);
    })
}

// --- heap sort ---------------------------------------------------------------------

template <typename T> void ArraySorter<T>::HeapSort(Array &array)
{
    VELK_SORTER_GUARD("HeapSort", { pHeapSort(array, 0, array.size() - 1); })
}

template <typename T> void ArraySorter<T>::pHeapSort(Array &array, qsizetype first, qsizetype last)
{
    // Shares its label with HeapSort, so a failure during HeapSort is announced twice under one
    // name.
    VELK_SORTER_GUARD("HeapSort", {
        if (last - first < 1)
            return;
        // Positions are relative to first: the children of k are 2k + 1 and
        // 2k + 2, its parent (k - 1) / 2.
        const auto at = [&](qsizetype k) -> T & { return checkedAt(array, first + k); };
        const qsizetype count = last - first + 1;
        for (qsizetype top = (last - first - 1) / 2; top >= 0; --top) {
            // Builds the heap from the last parent back to the root, so both subtrees below top
            // are heaps already when its element sinks to its place.
            qsizetype k = top;
            for (;;) {
                qsizetype c = 2 * k + 1;
                if (c >= count)
                    break;
                if (c + 1 < count && Event_Compare(at(c), at(c + 1)) < 0)
                    ++c;
                if (Event_Compare(at(k), at(c)) >= 0)
                    break;
                std::swap(at(k), at(c));
                k = c;
            }
        }
        for (qsizetype size = count - 1; size >= 1; --size) {
            // The root is the largest of what is left, so it goes to its final position, and the
            // heap shrinks by one.
            std::swap(at(0), at(size));
            // Bottom-up: the new root walks down to a leaf along the larger
            // children, then climbs back to its place.
            qsizetype k = 0;
            // Walking down costs one comparison a level instead of two. From 9, 7, 8, 1 the swap
            // leaves 1, 7, 8 as the heap; 1 trades places with 8 and is then at a leaf.
            for (;;) {
                qsizetype c = 2 * k + 1;
                if (c >= size)
                    break;
                if (c + 1 < size && Event_Compare(at(c), at(c + 1)) < 0)
                    ++c;
                std::swap(at(k), at(c));
                k = c;
            }
            // The element taken from the end is usually small, so the climb is mostly short; it
            // stops at a parent that is not smaller.
            while (k > 0) {
                const qsizetype parent = (k - 1) / 2;
                if (Event_Compare(at(parent), at(k)) >= 0)
                    break;
                std::swap(at(parent), at(k));
                k = parent;
            }
        }
    })
}

#undef VELK_SORTER_GUARD

} // namespace velk
