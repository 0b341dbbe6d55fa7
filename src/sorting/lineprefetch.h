#pragma once

#include "model/lines.h"
#include "model/trips.h"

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

// Asks for the values of a line's pairings that the line values and points
// read (the block from the pairing's legs on), and for the list of its dates.
// A line's pairings are anywhere among the month's thousands; the line's own
// values should be asked for first.
inline void prefetchPairings(const Lines &line)
{
    __builtin_prefetch(line.myDatesOfMonth.constData());
    for (const auto &trip : line.myTripsReference) {
        const char *first = reinterpret_cast<const char *>(&trip->myLegs);
        const char *last = reinterpret_cast<const char *>(trip.get() + 1);
        for (const char *at = first; at < last; at += 64)
            __builtin_prefetch(at);
    }
}

// Asks for the legs and the paid days of a line's pairings, which lie apart
// from them; the pairings should be asked for first.
inline void prefetchPairingLegs(const Lines &line)
{
    for (const auto &trip : line.myTripsReference) {
        __builtin_prefetch(trip->myLegs.constData());
        __builtin_prefetch(trip->myOvernightCitys.constData());
        __builtin_prefetch(trip->myDayPay.constData());
    }
}

// Calls f with each line from first to last (not included), in order, while
// asking for the lines ahead of it (up to end), their pairings and the
// pairings' legs, each a step nearer, so that every ask finds what it reads
// already there.
template <typename F>
void forEachLineAhead(const QList<std::shared_ptr<Lines>> &lines, qsizetype first, qsizetype last,
                      qsizetype end, F &&f)
{
    for (qsizetype i = first; i < last; ++i) {
        if (i + 3 * kPrefetchAhead < end)
            prefetchRankedValues(*lines[i + 3 * kPrefetchAhead]);
        if (i + 2 * kPrefetchAhead < end)
            prefetchPairings(*lines[i + 2 * kPrefetchAhead]);
        if (i + kPrefetchAhead < end)
            prefetchPairingLegs(*lines[i + kPrefetchAhead]);
        f(*lines[i]);
    }
}

} // namespace sorting
