#pragma once

#include <vector>

#include <QtGlobal>

// The order in which the line sorter's insertion sort leaves a group of
// lines, found without its n * n steps. The line comparator is not a strict
// weak ordering (the lock rule and the AM/PM keys), so a plain stable sort
// gives the same order only where it is one; elsewhere the insertion is
// replayed on a balanced tree.
namespace sorting {

// How a line takes part in the comparator's lock rule.
enum class LockClass : quint8 {
    Top,   // "L": goes before free lines and keeps its place among top lines
    Free,  // no lock mark
    Other, // "B" or any other mark: only the key orders it
};

// A line as the comparator sees it under one key. A line a that stands
// before a line b being inserted lets b pass (Compare(a, b) is 1) when a is
// free and b top-locked, or, where the lock rule leaves it to the key, when
// a.asPlaced < b.asMoving; equal and NaN ranks never pass.
struct RankedLine
{
    double asPlaced = 0;
    double asMoving = 0;
    LockClass lock = LockClass::Free;
};

// Whether the moving line passes the placed line. (Inline: a sort of
// thousands of lines asks it some ten thousand times.)
inline bool passes(const RankedLine &placed, const RankedLine &moving)
{
    if (placed.lock == LockClass::Free && moving.lock == LockClass::Top)
        return true;
    if (placed.lock == LockClass::Top && moving.lock != LockClass::Other)
        return false;
    return placed.asPlaced < moving.asMoving;
}

// The positions of the lines in the order an insertion sort gives them: it
// takes each line in turn and moves it in front of every predecessor it
// passes, stopping at the first it does not pass. Entry k of the answer is
// the position before the sort of the line that ends at k.
//
// keyIsStrictWeak tells that the key alone orders the lines as a strict weak
// ordering (no NaN rank, no AM/PM key over AM, PM and mixed lines at once);
// with it, and without top-locked lines beside lines of other marks, a
// stable sort gives the order.
std::vector<qsizetype> insertionOrder(const std::vector<RankedLine> &lines, bool keyIsStrictWeak);

} // namespace sorting
