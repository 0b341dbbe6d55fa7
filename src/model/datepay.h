#pragma once

#include <algorithm>
#include <utility>

#include <QDate>
#include <QList>

// The pay of each duty date of a line: a date answers the pay of the day a
// pairing flies on it. A line has a few dozen dates at most, so they are
// kept side by side in the order given and looked up one by one, which
// costs less memory and time than a hash table per line.
class DatePay final
{
public:
    using Entry = std::pair<QDate, double>;

    // Walks the dates in the order they were first given.
    class const_iterator
    {
    public:
        explicit const_iterator(QList<Entry>::const_iterator at) : m_at(at) {}
        QDate key() const { return m_at->first; }
        double value() const { return m_at->second; }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        QList<Entry>::const_iterator m_at;
    };

    void reserve(qsizetype count) { m_entries.reserve(count); }
    // Forgets every date; the room stays for the next ones.
    void clear() { m_entries.clear(); }
    // Sets the pay of a date; a date given again takes the later pay.
    void insert(QDate date, double pay)
    {
        const auto at = find(date);
        if (at != m_entries.cend())
            m_entries[at - m_entries.cbegin()].second = pay;
        else
            m_entries.append({date, pay});
    }
    qsizetype count() const { return m_entries.size(); }
    // The pay of a date; fallback for a date that is not a duty date.
    double value(QDate date, double fallback) const
    {
        const auto at = find(date);
        return at != m_entries.cend() ? at->second : fallback;
    }

    const_iterator cbegin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator cend() const { return const_iterator(m_entries.cend()); }

private:
    QList<Entry>::const_iterator find(QDate date) const
    {
        return std::find_if(m_entries.cbegin(), m_entries.cend(),
                            [date](const Entry &e) { return e.first == date; });
    }

    QList<Entry> m_entries;
};
