#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>

#include "checked.h"

namespace velk {

namespace detail {

// A dictionary key that hashes and compares by its case-folded text without
// making the folded copy for the usual ASCII key.
struct CaseKey
{
    QString text;
};
bool operator==(const CaseKey &a, const CaseKey &b);
// The same test on two texts.
bool keysMatch(const QString &a, const QString &b);
size_t qHash(const CaseKey &key, size_t seed) noexcept;

} // namespace detail

// A dictionary keyed by text whose keys match without regard to letter case.
// It keeps insertion order (replacing a value keeps the key's place and its
// first spelling) and answers the key and value at a position.
template <typename V> class CaseInsensitiveDict
{
public:
    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool hasKey(const QString &key) const { return find(key) >= 0; }

    // Answers whether the key was there (its value is then replaced).
    bool setValue(const QString &key, V value)
    {
        if (m_entries.size() >= kIndexFrom) {
            // One probe sequence finds the key or the slot it goes into.
            growIndexFor(m_entries.size() + 1);
            const size_t hash = keyHash(key);
            const size_t slot = probe(key, hash);
            if (m_slots[slot].at != 0) {
                m_entries[m_slots[slot].at - 1].second = std::move(value);
                return true;
            }
            m_entries.append({key, std::move(value)});
            m_slots[slot] = {slotHash(hash), static_cast<quint32>(m_entries.size())};
            return false;
        }
        const qsizetype at = find(key);
        if (at >= 0) {
            m_entries[at].second = std::move(value);
            return true;
        }
        m_entries.append({key, std::move(value)});
        if (m_entries.size() == kIndexFrom)
            reindex();
        return false;
    }

    // Room for count keys, for a dictionary about to be filled.
    void reserve(qsizetype count)
    {
        m_entries.reserve(count);
        m_indexRoom = std::max(m_indexRoom, count);
        if (m_entries.size() >= kIndexFrom)
            growIndexFor(count);
    }

    // The value of a key; a missing key raises a KeyNotFound error.
    const V &value(const QString &key) const
    {
        const qsizetype at = find(key);
        if (at < 0)
            throw KeyNotFound(key);
        return m_entries[at].second;
    }
    V &value(const QString &key)
    {
        const qsizetype at = find(key);
        if (at < 0)
            throw KeyNotFound(key);
        return m_entries[at].second;
    }
    // The value of a key, or fallback when there is none.
    V lookup(const QString &key, V fallback = V()) const
    {
        const qsizetype at = find(key);
        return at < 0 ? fallback : m_entries[at].second;
    }

    const QString &keyAt(qsizetype i) const { return checkedAt(m_entries, i).first; }
    const V &valueAt(qsizetype i) const { return checkedAt(m_entries, i).second; }
    V &valueAt(qsizetype i) { return checkedAt(m_entries, i).second; }

    // Removes a key; answers whether it was there.
    bool remove(const QString &key)
    {
        const qsizetype at = find(key);
        if (at < 0)
            return false;
        m_entries.removeAt(at);
        reindex();
        return true;
    }

    void clear()
    {
        m_entries.clear();
        m_slots.clear();
        m_indexRoom = 0;
    }

    QStringList keys() const
    {
        QStringList out;
        out.reserve(m_entries.size());
        for (const auto &e : m_entries)
            out.append(e.first);
        return out;
    }

    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    // Few keys are compared one by one; from this many on they are hashed,
    // so that a small dictionary allocates no hash table.
    static constexpr qsizetype kIndexFrom = 9;

    // A slot of the index: the entry's position from 1 (0: an empty slot)
    // and bits of its key's hash, so that most other keys met on the way
    // are passed without a look at their text. The slots lie side by side,
    // 8 bytes each, and the index is kept at most half full: a look-up in a
    // dictionary of thousands of keys reaches one memory line of slots and
    // the entry itself.
    struct Slot
    {
        quint32 hash = 0;
        quint32 at = 0;
    };

    static size_t keyHash(const QString &key)
    {
        return detail::qHash(detail::CaseKey{key}, QHashSeed::globalSeed());
    }
    static quint32 slotHash(size_t hash) { return static_cast<quint32>(hash >> 32 ^ hash); }

    // The slot of key: the one that holds it, or the empty one it goes into.
    size_t probe(const QString &key, size_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        const quint32 bits = slotHash(hash);
        size_t slot = hash & mask;
        while (m_slots[slot].at != 0) {
            const Slot &s = m_slots[slot];
            if (s.hash == bits && detail::keysMatch(m_entries[s.at - 1].first, key))
                return slot;
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    qsizetype find(const QString &key) const
    {
        if (m_entries.size() < kIndexFrom) {
            for (qsizetype i = 0; i < m_entries.size(); ++i) {
                if (detail::keysMatch(m_entries[i].first, key))
                    return i;
            }
            return -1;
        }
        const Slot &s = m_slots[probe(key, keyHash(key))];
        return qsizetype{s.at} - 1; // -1 for an empty slot
    }

    // Makes the index room for count keys, at most half full.
    void growIndexFor(qsizetype count)
    {
        size_t room = 16;
        while (room < 2 * static_cast<size_t>(count))
            room *= 2;
        if (room > m_slots.size())
            placeAll(room);
    }

    // Builds an index of room slots anew from the entries.
    void placeAll(size_t room)
    {
        std::vector<Slot> placed(room);
        const size_t mask = room - 1;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            const size_t hash = keyHash(m_entries[i].first);
            size_t slot = hash & mask;
            while (placed[slot].at != 0)
                slot = (slot + 1) & mask;
            placed[slot] = {slotHash(hash), static_cast<quint32>(i + 1)};
        }
        m_slots = std::move(placed);
    }

    void reindex()
    {
        m_slots.clear();
        if (m_entries.size() < kIndexFrom)
            return;
        // A dictionary given room for its keys keeps that room in the index.
        growIndexFor(std::max(m_entries.size(), m_indexRoom));
    }

    QList<std::pair<QString, V>> m_entries;
    std::vector<Slot> m_slots;
    // The most room reserve asked for, which an index made again keeps.
    qsizetype m_indexRoom = 0;
};

} // namespace velk
