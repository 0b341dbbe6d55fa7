#pragma once

#include <utility>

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
            // One look-up finds the key or makes its place in the index.
            const qsizetype indexed = m_index.size();
            qsizetype &at = m_index[detail::CaseKey{key}];
            if (m_index.size() == indexed) {
                m_entries[at].second = std::move(value);
                return true;
            }
            at = m_entries.size();
            try {
                m_entries.append({key, std::move(value)});
            } catch (...) {
                m_index.remove(detail::CaseKey{key});
                throw;
            }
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
        if (count >= kIndexFrom)
            m_index.reserve(count);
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
        m_index.clear();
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

    qsizetype find(const QString &key) const
    {
        if (m_entries.size() < kIndexFrom) {
            for (qsizetype i = 0; i < m_entries.size(); ++i) {
                if (detail::keysMatch(m_entries[i].first, key))
                    return i;
            }
            return -1;
        }
        const auto it = m_index.constFind(detail::CaseKey{key});
        return it == m_index.constEnd() ? -1 : *it;
    }

    void reindex()
    {
        m_index.clear();
        if (m_entries.size() < kIndexFrom)
            return;
        // A dictionary given room for its keys keeps that room in the index.
        m_index.reserve(m_entries.capacity());
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_index.insert(detail::CaseKey{m_entries[i].first}, i);
    }

    QList<std::pair<QString, V>> m_entries;
    QHash<detail::CaseKey, qsizetype> m_index;
};

} // namespace velk
