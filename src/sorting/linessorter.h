#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "sorting/arraysorter.h"

class Lines;
using LinesRef = std::shared_ptr<Lines>;

extern template class velk::ArraySorter<LinesRef>;

// The sorter of bid lines. Its comparator orders two lines first by their
// lock marks and then by the value that sortKey names; the application owns
// the one instance (app::mySorter).
//
// The comparator answers -1 for two equal values (in either order) and is not
// a strict weak ordering (the lock rule and the AM/PM keys): the order of the
// bid is the one InsertionSort gives, which moves a line in front of another
// only on a result of 1 or more, so that every pass keeps the order of ties
// and a sequence of passes from the least to the most significant key sorts
// by several keys (see sortLinesByKeys). StableSort gives that same order in
// n log n steps; the program sorts lines with it, never with std::sort or the
// sorter's unstable sorts.
class LinesSorter final : public velk::ArraySorter<LinesRef>
{
public:
    // The orderings the comparator knows; None for a text that names none
    // (only the lock rule then moves lines).
    enum class Key {
        None,
        T234,
        DaysOff,
        TripsLeast,
        TripsMost,
        Pay,
        AMThenPM,
        PMThenAM,
        FlightTime,
        Line,
        AircraftChanges,
        PayPerDay,
        PayPerTAFB,
        PayPerHour,
        PayPerDutyDay,
        Points,
        CarryOverPayMost,
        CarryOverPayLeast,
        Legs,
        VacationLinePay,
        VacationPay,
        MaxLegsPerDay,
        DeadheadsLeast,
        DeadheadsMost,
        DaysOffVacation,
        TAFBLeast,
        TAFBMost,
        TotalLinePay,
    };

    // The key text of the following comparisons ("Pay", "AM then PM", ...),
    // matched without regard to case; empty at creation. Any text is
    // accepted.
    QString sortKey() const { return m_sortKey; }
    void setSortKey(const QString &key);
    // The ordering a key text names.
    static Key keyOf(const QString &text);

    // The Compare event: 1 when a sorts after b, 0 for two top-locked lines
    // or a key that names no ordering, -1 otherwise (equal values included).
    // Raises std::invalid_argument for a missing line.
    qint32 Event_Compare(const LinesRef &a, const LinesRef &b) override;

    // Sorts the lines by sortKey into exactly the order InsertionSort gives
    // them (ties in their order), in O(n log n). A missing line raises
    // std::invalid_argument (announced as "StableSort") before anything moves.
    void StableSort(Array &lines);

    // Sorts the lines by several keys, the first the most significant,
    // remaining ties by ascending line number, into exactly the order of a
    // StableSort under "Line" and then one under each key from the last to
    // the first. Where every key orders the lines as a strict weak ordering,
    // that is one stable sort over a compact table of the lines' keys;
    // otherwise the passes run one by one. Leaves sortKey at the first key
    // (or "Line"); a missing line raises as StableSort does.
    void StableSortByKeys(Array &lines, const QStringList &keys);

private:
    QString m_sortKey;
    Key m_key = Key::None;
};

// Sorts lines by several keys, the first the most significant, remaining ties
// by ascending line number: the sorter's StableSortByKeys.
void sortLinesByKeys(LinesSorter &sorter, QList<LinesRef> &lines, const QStringList &keys);
