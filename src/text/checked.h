#pragma once

#include <stdexcept>

#include <QString>

namespace velk {

// An index outside a list read from a file: raised instead of undefined
// behaviour, caught and reported by the operation that ran into it.
class OutOfBounds : public std::out_of_range
{
public:
    OutOfBounds(qsizetype index, qsizetype size);
    qsizetype index() const { return m_index; }
    qsizetype size() const { return m_size; }

private:
    qsizetype m_index;
    qsizetype m_size;
};

// A key that a dictionary does not hold.
class KeyNotFound : public std::out_of_range
{
public:
    explicit KeyNotFound(const QString &key);
};

// Checked access to a list element.
template <typename List> decltype(auto) checkedAt(List &list, qsizetype i)
{
    if (i < 0 || i >= list.size())
        throw OutOfBounds(i, list.size());
    return list[i];
}

} // namespace velk
