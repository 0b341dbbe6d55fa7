#include "sorting/linessorter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QHash>

#include "model/lines.h"
#include "sorting/columnorder.h"
#include "sorting/insertionorder.h"
#include "sorting/lineprefetch.h"

namespace {

using Key = LinesSorter::Key;

// The lock marks are one letter; compared without regard to case.
bool isTopLock(const QString &lock)
{
    return lock.size() == 1 && (lock.front() == u'L' || lock.front() == u'l');
}

bool isFree(const QString &lock)
{
    return lock.isEmpty();
}

// "AM" or "PM" of a line's character; anything else is a mixed line.
enum class Half { Mixed, AM, PM };

Half halfOf(const Lines &line)
{
    const QString &half = line.myAMPM;
    if (half.size() != 2 || (half[1] != u'M' && half[1] != u'm'))
        return Half::Mixed;
    if (half[0] == u'A' || half[0] == u'a')
        return Half::AM;
    if (half[0] == u'P' || half[0] == u'p')
        return Half::PM;
    return Half::Mixed;
}

const QHash<QString, Key> &keyTable()
{
    static const QHash<QString, Key> table = [] {
        const std::pair<const char16_t *, Key> rows[] = {
            {u"T234", Key::T234},
            {u"Days Off", Key::DaysOff},
            {u"Trips (Least)", Key::TripsLeast},
            {u"Trips (Most)", Key::TripsMost},
            {u"Pay", Key::Pay},
            {u"AM Then PM", Key::AMThenPM},
            {u"PM Then AM", Key::PMThenAM},
            {u"Flight Time", Key::FlightTime},
            {u"Line", Key::Line},
            {u"Aircraft Changes", Key::AircraftChanges},
            {u"Pay per Day", Key::PayPerDay},
            {u"Pay per TAFB", Key::PayPerTAFB},
            {u"Pay per Hour", Key::PayPerHour},
            {u"Pay per Duty Day", Key::PayPerDutyDay},
            {u"Points", Key::Points},
            {u"Carry Over Pay (Most)", Key::CarryOverPayMost},
            {u"Carry Over Pay (Least)", Key::CarryOverPayLeast},
            {u"Legs", Key::Legs},
            {u"Vacation Line Pay", Key::VacationLinePay},
            {u"Vacation Pay", Key::VacationPay},
            {u"Max Legs Per Day", Key::MaxLegsPerDay},
            {u"Deadheads (Least)", Key::DeadheadsLeast},
            {u"Deadheads (Most)", Key::DeadheadsMost},
            {u"Days Off Vacation", Key::DaysOffVacation},
            {u"TAFB (Least)", Key::TAFBLeast},
            {u"TAFB (Most)", Key::TAFBMost},
            {u"Total Line Pay", Key::TotalLinePay},
        };
        QHash<QString, Key> byName;
        for (const auto &[name, key] : rows)
            byName.insert(QString::fromUtf16(name).toCaseFolded(), key);
        return byName;
    }();
    return table;
}

// --- the key as ranks, for StableSort ------------------------------------

constexpr double kNeverPasses = -std::numeric_limits<double>::infinity();

// A line passes another on the key when the other's asPlaced rank is below
// its asMoving rank; for the value keys both ranks are the value (negated
// where smaller values go first), compared as the comparator compares them.
template <typename V> sorting::RankedLine largerFirstRank(V value)
{
    const auto v = static_cast<double>(value);
    return {v, v, sorting::LockClass::Free};
}

template <typename V> sorting::RankedLine smallerFirstRank(V value)
{
    const double v = -static_cast<double>(value);
    return {v, v, sorting::LockClass::Free};
}

// The AM/PM keys: the half that goes first passes only the half that goes
// second; mixed lines pass nothing and let nothing pass.
sorting::RankedLine halfRank(Half half, Half first)
{
    const Half second = first == Half::AM ? Half::PM : Half::AM;
    return {half == second ? 0.0 : 1.0, half == first ? 1.0 : kNeverPasses,
            sorting::LockClass::Free};
}

sorting::RankedLine rankByKey(Key key, const Lines &l)
{
    switch (key) {
    case Key::None:
    case Key::T234:
        return {0, kNeverPasses, sorting::LockClass::Free};
    case Key::DaysOff:
        return largerFirstRank(l.myDaysOffInteger);
    case Key::TripsLeast:
        return smallerFirstRank(l.pairCount());
    case Key::TripsMost:
        return largerFirstRank(l.pairCount());
    case Key::Pay:
        return largerFirstRank(l.myPay);
    case Key::AMThenPM:
        return halfRank(halfOf(l), Half::AM);
    case Key::PMThenAM:
        return halfRank(halfOf(l), Half::PM);
    case Key::FlightTime:
        return smallerFirstRank(l.timeInMinutes());
    case Key::Line:
        return smallerFirstRank(l.lineNumber());
    case Key::AircraftChanges:
        return smallerFirstRank(l.myAircraftChanges);
    case Key::PayPerDay:
        return largerFirstRank(l.myPayPerDay);
    case Key::PayPerTAFB:
        return largerFirstRank(l.myPayPerTAFB);
    case Key::PayPerHour:
        return largerFirstRank(l.myPayPerHour);
    case Key::PayPerDutyDay:
        return largerFirstRank(l.myPayPerDutyDay);
    case Key::Points:
        return largerFirstRank(l.myPoints);
    case Key::CarryOverPayMost:
        return largerFirstRank(l.myCarryOutPay);
    case Key::CarryOverPayLeast:
        return smallerFirstRank(l.myCarryOutPay);
    case Key::Legs:
        return smallerFirstRank(l.myLegs);
    case Key::VacationLinePay:
        return largerFirstRank(l.myVacationLinePay);
    case Key::VacationPay:
        return smallerFirstRank(l.myVacationPay);
    case Key::MaxLegsPerDay:
        return smallerFirstRank(l.myMaxLegs);
    case Key::DeadheadsLeast:
        return smallerFirstRank(l.myDeadheads);
    case Key::DeadheadsMost:
        return largerFirstRank(l.myDeadheads);
    case Key::DaysOffVacation:
        return largerFirstRank(l.myDaysOffVacation);
    case Key::TAFBLeast:
        return smallerFirstRank(l.myLineTAFB);
    case Key::TAFBMost:
        return largerFirstRank(l.myLineTAFB);
    case Key::TotalLinePay:
        return largerFirstRank(l.myTotalLinePay);
    }
    return {0, kNeverPasses, sorting::LockClass::Free};
}

// The key's comparison of two lines, from the same ranks: 1 when b passes
// a (a sorts after b), else -1; a key that orders nothing calls them equal.
qint32 compareByKey(Key key, const Lines &a, const Lines &b)
{
    if (key == Key::None || key == Key::T234)
        return 0;
    return sorting::passes(rankByKey(key, a), rankByKey(key, b)) ? 1 : -1;
}

sorting::LockClass lockClassOf(const QString &lock)
{
    if (isTopLock(lock))
        return sorting::LockClass::Top;
    return isFree(lock) ? sorting::LockClass::Free : sorting::LockClass::Other;
}

// --- several keys in one sort ------------------------------------------------

// The order of a sort by several keys (most significant first) in one
// stable sort, when each key's pass is a strict weak ordering and the lock
// rule with it is one too: then the passes from the least significant key up
// give the order of one stable sort that compares the keys in turn, ties
// keeping their order. Each line becomes a row of numbers compared from the
// left, smaller first: its lock (top-locked lines before the rest), then for
// every key a value whose order is the key's. Top-locked lines never pass
// one another under any key, so their key values are all 0. Answers nothing
// when a key is no strict weak ordering (a NaN rank, an AM/PM key over AM,
// PM and mixed lines at once) or top-locked lines meet lines of other marks;
// the caller then runs the passes one by one.
std::optional<std::vector<qsizetype>> orderByKeys(const QList<LinesRef> &lines,
                                                  const std::vector<Key> &keys)
{
    const size_t count = static_cast<size_t>(lines.size());
    sorting::ColumnTable table(count, keys.size() + 1);
    bool halves[3] = {false, false, false};
    bool top = false;
    bool other = false;
    for (size_t i = 0; i < count; ++i) {
        const qsizetype ahead = static_cast<qsizetype>(i) + sorting::kPrefetchAhead;
        if (ahead < lines.size() && lines[ahead])
            sorting::prefetchRankedValues(*lines[ahead]);
        const LinesRef &line = lines[static_cast<qsizetype>(i)];
        if (!line)
            throw std::invalid_argument("LinesSorter.Compare: a line is missing");
        const sorting::LockClass lock = lockClassOf(line->myLock);
        top = top || lock == sorting::LockClass::Top;
        other = other || lock == sorting::LockClass::Other;
        const Half half = halfOf(*line);
        halves[static_cast<int>(half)] = true;
        table.set(i, 0, lock == sorting::LockClass::Top ? 0 : 1);
        for (size_t k = 0; k < keys.size(); ++k) {
            const sorting::RankedLine rank = rankByKey(keys[k], *line);
            if (std::isnan(rank.asPlaced) || std::isnan(rank.asMoving))
                return std::nullopt;
            double value = 0;
            switch (keys[k]) {
            case Key::None:
            case Key::T234:
                break;
            case Key::AMThenPM:
                value = half == Half::PM ? 1 : 0;
                break;
            case Key::PMThenAM:
                value = half == Half::AM ? 1 : 0;
                break;
            default:
                // A line passes the lines of smaller rank: larger ranks first.
                value = -rank.asMoving;
                break;
            }
            table.set(i, k + 1, lock == sorting::LockClass::Top ? 0 : value);
        }
    }
    if (top && other)
        return std::nullopt;
    const bool mixed = halves[static_cast<int>(Half::Mixed)];
    for (size_t k = 0; k < keys.size(); ++k) {
        if (keys[k] != Key::AMThenPM && keys[k] != Key::PMThenAM)
            continue;
        if (mixed && halves[static_cast<int>(Half::AM)] && halves[static_cast<int>(Half::PM)])
            return std::nullopt;
        // Beside mixed lines, which let nothing pass, the key moves no line.
        if (mixed) {
            for (size_t i = 0; i < count; ++i)
                table.set(i, k + 1, 0);
        }
    }
    return table.stableOrder();
}

// Moves the lines into the order (positions before the sort, in their new
// order). The lines are moved, not copied: a copy of a line's reference
// writes its count, which lies with the line, far from the list.
void permute(QList<LinesRef> &lines, const std::vector<qsizetype> &order)
{
    lines.detach();
    QList<LinesRef> sorted;
    sorted.reserve(lines.size());
    for (const qsizetype at : order)
        sorted.append(std::move(lines[at]));
    lines = std::move(sorted);
}

} // namespace

void LinesSorter::setSortKey(const QString &key)
{
    m_sortKey = key;
    m_key = keyOf(key);
}

LinesSorter::Key LinesSorter::keyOf(const QString &text)
{
    return keyTable().value(text.toCaseFolded(), Key::None);
}

qint32 LinesSorter::Event_Compare(const LinesRef &a, const LinesRef &b)
{
    if (!a || !b)
        throw std::invalid_argument("LinesSorter.Compare: a line is missing");

    // Top-locked lines go before free ones and keep their order among
    // themselves; bottom-locked lines are ordered by the key like any other.
    const bool aTop = isTopLock(a->myLock);
    const bool bTop = isTopLock(b->myLock);
    if (aTop && isFree(b->myLock))
        return -1;
    if (isFree(a->myLock) && bTop)
        return 1;
    if (aTop && bTop)
        return 0;
    return compareByKey(m_key, *a, *b);
}

void LinesSorter::StableSort(Array &lines)
{
    try {
        if (lines.size() < 2)
            return;
        std::vector<sorting::RankedLine> ranked;
        ranked.reserve(static_cast<size_t>(lines.size()));
        // The key is a strict weak ordering unless a rank is NaN or an AM/PM
        // key meets AM, PM and mixed lines at once.
        bool nan = false;
        bool halves[3] = {false, false, false};
        for (const LinesRef &line : std::as_const(lines)) {
            if (!line)
                throw std::invalid_argument("LinesSorter.Compare: a line is missing");
            sorting::RankedLine rank = rankByKey(m_key, *line);
            rank.lock = lockClassOf(line->myLock);
            nan = nan || std::isnan(rank.asPlaced) || std::isnan(rank.asMoving);
            halves[static_cast<int>(halfOf(*line))] = true;
            ranked.push_back(rank);
        }
        const bool halfKey = m_key == Key::AMThenPM || m_key == Key::PMThenAM;
        const bool strictWeak = !nan && !(halfKey && halves[0] && halves[1] && halves[2]);
        permute(lines, sorting::insertionOrder(ranked, strictWeak));
    } catch (...) {
        HandleException(std::current_exception(), QStringLiteral("StableSort"));
        throw;
    }
}

void LinesSorter::StableSortByKeys(Array &lines, const QStringList &keys)
{
    std::optional<std::vector<qsizetype>> order;
    if (lines.size() >= 2) {
        try {
            std::vector<Key> ordered;
            ordered.reserve(static_cast<size_t>(keys.size()) + 1);
            for (const QString &key : keys)
                ordered.push_back(keyOf(key));
            ordered.push_back(Key::Line);
            order = orderByKeys(lines, ordered);
        } catch (...) {
            HandleException(std::current_exception(), QStringLiteral("StableSort"));
            throw;
        }
    }
    if (order) {
        permute(lines, *order);
        setSortKey(keys.isEmpty() ? QStringLiteral("Line") : keys.front());
        return;
    }
    setSortKey(QStringLiteral("Line"));
    StableSort(lines);
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        setSortKey(keys[i]);
        StableSort(lines);
    }
}

void sortLinesByKeys(LinesSorter &sorter, QList<LinesRef> &lines, const QStringList &keys)
{
    sorter.StableSortByKeys(lines, keys);
}
