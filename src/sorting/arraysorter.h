#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

#include <QList>
#include <QString>

namespace velk {

// Raised by the sorter's contract checks (Check); carries no message.
class AssertionException : public std::logic_error
{
public:
    AssertionException();
};

// Raised by Require.
class PreconditionException : public AssertionException
{
};

// Raised by Ensure.
class PostconditionException : public AssertionException
{
};

// The general sorter for arrays of references (shared or plain pointers). It
// never looks inside an element: every ordering decision comes from the
// Compare event, which a subclass handles by overriding Event_Compare. A
// result above 0 means a sorts after b, 0 that they are equal in the order,
// below 0 that a sorts before b. An unhandled Compare (or BSCompare) counts
// as 0.
//
// Sorts reorder the references in place and never resize the array. Ranges
// are inclusive (first..last); a range whose last index is below its first
// holds nothing. An exception raised inside an operation (an index outside
// the array, or one from an event handler) is first announced through
// Event_ExceptionRaised with the operation's label, once for every operation
// on the call chain, innermost first, and then travels on unchanged.
//
// Only InsertionSort and MergeSort (and ShellSort below 23 elements) are
// stable. A comparator that is not a strict weak ordering (the line
// comparator answers -1 for equal values) must be driven by InsertionSort.
//
// The definitions are in arraysorterimpl.h; arraysorter.cpp instantiates
// the sorter for the program's element types.
template <typename T> class ArraySorter
{
public:
    using Array = QList<T>;

    ArraySorter() = default;
    virtual ~ArraySorter() = default;
    ArraySorter(const ArraySorter &) = delete;
    ArraySorter &operator=(const ArraySorter &) = delete;

    // Stable insertion sort of the whole array.
    virtual void InsertionSort(Array &array);
    virtual void QuickSort(Array &array);
    // Shell sort with the gaps 4193, 1073, 281, 77, 23, 8, 1 (those up to a
    // third of the array); stable only below 23 elements.
    virtual void ShellSort(Array &array);
    virtual void HeapSort(Array &array);
    // Stable merge sort.
    virtual void MergeSort(Array &array);
    // Quick sort that turns to heap sort past twice log2(count) levels.
    virtual void IntroSort(Array &array);
    // True when no adjacent pair of the array is out of order.
    virtual bool IsSorted(const Array &array);
    // Search of an array in the order of Compare (object key) or BSCompare
    // (text key): the lowest index of an element equal to the key, or
    // -(insertion point) - 1 when there is none; -1 for an empty array.
    virtual qint32 BinarySearch(const Array &array, const T &key);
    virtual qint32 BinarySearch(const Array &array, const QString &key);

protected:
    // --- events handled by a subclass ----------------------------------------
    virtual qint32 Event_Compare(const T &a, const T &b);
    virtual qint32 Event_BSCompare(const T &element, const QString &key);
    virtual void Event_ExceptionRaised(const std::exception_ptr &error, const QString &label);

    // --- operations on ranges ------------------------------------------------
    virtual bool IsSorted(const Array &array, qsizetype first, qsizetype last);
    virtual void pInsertionSort(Array &array, qsizetype first, qsizetype last);
    virtual qint32 pDistinctObjectCount(const Array &array);
    virtual void Require(bool condition);
    virtual void Ensure(bool condition);
    virtual void Check(bool condition);
    virtual bool ArrayContainsNoNilObjects(const Array &array);
    virtual bool IsHSorted(const Array &array, qint32 h);
    virtual void Merge(Array &array, qsizetype first, qsizetype middle, qsizetype last);
    virtual void pMergeSort(Array &array, qsizetype first, qsizetype last);
    virtual void qsort(Array &array, qsizetype first, qsizetype last);
    // Announces the exception (Event_ExceptionRaised) and raises it again.
    virtual void HandleException(const std::exception_ptr &error, const QString &label);
    virtual void pIntroSort(Array &array, qsizetype first, qsizetype last, qint32 depthLimit);
    virtual void pHeapSort(Array &array, qsizetype first, qsizetype last);
    virtual bool IsTopDownHeap(const Array &array, qsizetype first, qsizetype last);

private:
    [[noreturn]] void announceAndRaise(const std::exception_ptr &error, const QString &label);
    // The median-of-three and three-way partition that quick and intro sort
    // share; answers the ends (u, g) of the two parts left to sort.
    std::pair<qsizetype, qsizetype> partition(Array &array, qsizetype first, qsizetype last);
    void swapAt(Array &array, qsizetype i, qsizetype j);
};

} // namespace velk
