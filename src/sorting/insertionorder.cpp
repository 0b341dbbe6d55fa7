#include "sorting/insertionorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorting {

namespace {

// The key ranks of a set of lines: whether any, whether a NaN among them,
// and the greatest of the others.
struct Extent
{
    bool any = false;
    bool nan = false;
    double most = -std::numeric_limits<double>::infinity();

    void add(double rank)
    {
        any = true;
        if (std::isnan(rank))
            nan = true;
        else
            most = std::max(most, rank);
    }
    void add(const Extent &other)
    {
        any = any || other.any;
        nan = nan || other.nan;
        most = std::max(most, other.most);
    }
    // Whether a line of the set stops a line of rank moving: one whose rank
    // is not below it (a NaN on either side stops it too).
    bool stops(double moving) const { return any && (nan || std::isnan(moving) || most >= moving); }
};

// What a subtree holds, for the search of the line that stops a moving one.
struct Summary
{
    bool top = false;
    Extent topRanks;
    Extent freeRanks;
    Extent otherRanks;

    void add(const RankedLine &line)
    {
        switch (line.lock) {
        case LockClass::Top:
            top = true;
            topRanks.add(line.asPlaced);
            break;
        case LockClass::Free:
            freeRanks.add(line.asPlaced);
            break;
        case LockClass::Other:
            otherRanks.add(line.asPlaced);
            break;
        }
    }
    void add(const Summary &other)
    {
        top = top || other.top;
        topRanks.add(other.topRanks);
        freeRanks.add(other.freeRanks);
        otherRanks.add(other.otherRanks);
    }
    // Whether some line of the set does not let the moving line pass.
    bool stops(const RankedLine &moving) const
    {
        const double rank = moving.asMoving;
        switch (moving.lock) {
        case LockClass::Top:
            return top || otherRanks.stops(rank);
        case LockClass::Free:
            return top || freeRanks.stops(rank) || otherRanks.stops(rank);
        case LockClass::Other:
            break;
        }
        return topRanks.stops(rank) || freeRanks.stops(rank) || otherRanks.stops(rank);
    }
};

// The lines placed so far, in their order, as a treap keyed by position:
// inserting at a position and finding the last line that stops a moving one
// take O(log n) steps.
class PlacedLines
{
public:
    explicit PlacedLines(const std::vector<RankedLine> &lines) : m_lines(lines)
    {
        m_nodes.reserve(lines.size());
    }

    // Inserts line `index` as the insertion sort does: right behind the last
    // placed line that it does not pass, or first when it passes them all.
    void place(qsizetype index)
    {
        const RankedLine &moving = m_lines[static_cast<size_t>(index)];
        const qsizetype at = lastStopping(moving) + 1;
        Node node;
        node.line = index;
        node.priority = nextPriority();
        m_nodes.push_back(node);
        m_root = insert(m_root, static_cast<qint32>(m_nodes.size() - 1), at);
    }

    // The lines' indices in their order.
    std::vector<qsizetype> order() const
    {
        std::vector<qsizetype> out;
        out.reserve(m_nodes.size());
        std::vector<qint32> stack;
        qint32 t = m_root;
        while (t >= 0 || !stack.empty()) {
            while (t >= 0) {
                stack.push_back(t);
                t = node(t).left;
            }
            t = stack.back();
            stack.pop_back();
            out.push_back(node(t).line);
            t = node(t).right;
        }
        return out;
    }

private:
    struct Node
    {
        qsizetype line = 0;
        quint32 priority = 0;
        qint32 left = -1;
        qint32 right = -1;
        qsizetype size = 1;
        Summary summary; // of the subtree
    };

    Node &node(qint32 t) { return m_nodes[static_cast<size_t>(t)]; }
    const Node &node(qint32 t) const { return m_nodes[static_cast<size_t>(t)]; }
    qsizetype sizeOf(qint32 t) const { return t < 0 ? 0 : node(t).size; }

    void update(qint32 t)
    {
        Node &n = node(t);
        n.size = 1 + sizeOf(n.left) + sizeOf(n.right);
        Summary s;
        if (n.left >= 0)
            s.add(node(n.left).summary);
        s.add(m_lines[static_cast<size_t>(n.line)]);
        if (n.right >= 0)
            s.add(node(n.right).summary);
        n.summary = s;
    }

    // The position of the last placed line that stops the moving one; -1
    // when it passes every line.
    qsizetype lastStopping(const RankedLine &moving) const
    {
        qint32 t = m_root;
        if (t < 0 || !node(t).summary.stops(moving))
            return -1;
        qsizetype before = 0; // lines left of the current subtree
        while (t >= 0) {
            const Node &n = node(t);
            if (n.right >= 0 && node(n.right).summary.stops(moving)) {
                before += sizeOf(n.left) + 1;
                t = n.right;
                continue;
            }
            if (!passes(m_lines[static_cast<size_t>(n.line)], moving))
                return before + sizeOf(n.left);
            t = n.left;
        }
        return -1;
    }

    // Inserts node `added` so that `at` lines come before it.
    qint32 insert(qint32 t, qint32 added, qsizetype at)
    {
        if (t < 0) {
            update(added);
            return added;
        }
        if (node(added).priority > node(t).priority) {
            qint32 left = -1;
            qint32 right = -1;
            split(t, at, left, right);
            node(added).left = left;
            node(added).right = right;
            update(added);
            return added;
        }
        const qsizetype leftSize = sizeOf(node(t).left);
        if (at <= leftSize) {
            const qint32 child = insert(node(t).left, added, at);
            node(t).left = child;
        } else {
            const qint32 child = insert(node(t).right, added, at - leftSize - 1);
            node(t).right = child;
        }
        update(t);
        return t;
    }

    // Splits a subtree into its first `count` lines and the rest.
    void split(qint32 t, qsizetype count, qint32 &left, qint32 &right)
    {
        if (t < 0) {
            left = right = -1;
            return;
        }
        const qsizetype leftSize = sizeOf(node(t).left);
        if (leftSize < count) {
            qint32 rest = -1;
            split(node(t).right, count - leftSize - 1, node(t).right, rest);
            left = t;
            right = rest;
        } else {
            qint32 first = -1;
            split(node(t).left, count, first, node(t).left);
            left = first;
            right = t;
        }
        update(t);
    }

    // Fixed-seed priorities: the same lines always build the same tree.
    quint32 nextPriority()
    {
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        return m_seed;
    }

    const std::vector<RankedLine> &m_lines;
    std::vector<Node> m_nodes;
    qint32 m_root = -1;
    quint32 m_seed = 2463534242u;
};

} // namespace

std::vector<qsizetype> insertionOrder(const std::vector<RankedLine> &lines, bool keyIsStrictWeak)
{
    const auto top = std::any_of(lines.cbegin(), lines.cend(),
                                 [](const RankedLine &l) { return l.lock == LockClass::Top; });
    const auto other = std::any_of(lines.cbegin(), lines.cend(),
                                   [](const RankedLine &l) { return l.lock == LockClass::Other; });
    if (keyIsStrictWeak && !(top && other)) {
        // Top-locked lines before the rest and the key among the rest, or the
        // key alone: a strict weak ordering, whose stable sort is the one
        // order the insertion sort can give.
        std::vector<qsizetype> order(lines.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<qsizetype>(i);
        std::stable_sort(order.begin(), order.end(), [&lines](qsizetype a, qsizetype b) {
            return passes(lines[static_cast<size_t>(b)], lines[static_cast<size_t>(a)]);
        });
        return order;
    }
    PlacedLines placed(lines);
    for (size_t i = 0; i < lines.size(); ++i)
        placed.place(static_cast<qsizetype>(i));
    return placed.order();
}

} // namespace sorting
