#pragma once

#include <QString>

#include "text/textvalue.h"

namespace scoring {

// A real number made a whole number of points: its fraction dropped toward
// zero (-3.5 is -3), held at the ends of the 32-bit range.
inline qint32 wholeNumber(double value)
{
    return velk::truncToInt32(value);
}

// A line's running points total. Every weight is added on its own and the
// sum made whole at once, so no fraction carries from one addition to the
// next: 0.5 added four times adds nothing. Counts (whole numbers already)
// are added as integers.
class PointSum
{
public:
    qint32 value() const { return m_total; }

    void add(double weight) { m_total = wholeNumber(static_cast<double>(m_total) + weight); }
    // The numeric value of a typed weight; an empty text adds 0.
    void addWeight(const QString &weight) { add(velk::val(weight)); }
    void addCount(qint32 count) { m_total = velk::toInt32(qint64{m_total} + count); }

private:
    qint32 m_total = 0;
};

} // namespace scoring
