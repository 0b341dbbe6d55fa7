#pragma once

#include "model/lines.h"

namespace sorting {

// Asks the processor for the values the constraint passes and the sorts read
// of a line (the block at the start of the line), ahead of reading them: a
// month's lines lie across the heap in no order the list keeps, and asked for
// a few lines ahead their reads overlap instead of waiting one after another.
inline void prefetchRankedValues(const Lines &line)
{
    const char *first = reinterpret_cast<const char *>(&line.myLock);
    const char *last = reinterpret_cast<const char *>(&line.myPairingStartDates + 1);
    for (const char *at = first; at < last; at += 64)
        __builtin_prefetch(at);
}

// How many lines ahead a walk over the lines asks for a line's values.
constexpr qsizetype kPrefetchAhead = 8;

} // namespace sorting
