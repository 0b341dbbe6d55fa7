/*
 * Puts the failing index and size, or the missing key as UTF-8, into the what() text when the
 * error is made.
 */
#include "checked.h"

#include <string>

namespace velk {

OutOfBounds::OutOfBounds(qsizetype index, qsizetype size)
    : std::out_of_range("index " + std::to_string(index) + " is outside a list of " +
                        std::to_string(size)),
      m_index(index), m_size(size)
{
}

KeyNotFound::KeyNotFound(const QString &key)
    : std::out_of_range("no entry named \"" + key.toStdString() + "\"")
{
}

} // namespace velk
