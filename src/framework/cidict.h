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
    bool hasKey(const QString &key) const { return m_index.contains(detail::CaseKey{key}); }

    void setValue(const QString &key, V value)
    {
        detail::CaseKey k{key};
        const auto it = m_index.constFind(k);
        if (it != m_index.constEnd()) {
            m_entries[*it].second = std::move(value);
            return;
        }
        m_index.insert(std::move(k), m_entries.size());
        m_entries.append({key, std::move(value)});
    }

    // The value of a key; a missing key raises a KeyNotFound error.
    const V &value(const QString &key) const
    {
        const auto it = m_index.constFind(detail::CaseKey{key});
        if (it == m_index.constEnd())
            throw KeyNotFound(key);
        return m_entries[*it].second;
    }
    V &value(const QString &key)
    {
        const auto it = m_index.constFind(detail::CaseKey{key});
        if (it == m_index.constEnd())
            throw KeyNotFound(key);
        return m_entries[*it].second;
    }
    // The value of a key, or fallback when there is none.
    V lookup(const QString &key, V fallback = V()) const
    {
        const auto it = m_index.constFind(detail::CaseKey{key});
        return it == m_index.constEnd() ? fallback : m_entries[*it].second;
    }

    const QString &keyAt(qsizetype i) const { return checkedAt(m_entries, i).first; }
    const V &valueAt(qsizetype i) const { return checkedAt(m_entries, i).second; }
    V &valueAt(qsizetype i) { return checkedAt(m_entries, i).second; }

    // Removes a key; answers whether it was there.
    bool remove(const QString &key)
    {
        const auto it = m_index.constFind(detail::CaseKey{key});
        if (it == m_index.constEnd())
            return false;
        m_entries.removeAt(*it);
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
    void reindex()
    {
        m_index.clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_index.insert(detail::CaseKey{m_entries[i].first}, i);
    }

    QList<std::pair<QString, V>> m_entries;
    QHash<detail::CaseKey, qsizetype> m_index;
};

} // namespace velk
