#pragma once

#include <algorithm>
#include <limits>

#include <QString>
#include <QStringView>

namespace velk {

// The numeric value of a text: the number at its start, leading blanks
// skipped, 0 when there is none ("12abc" is 12, "  -3.5x" is -3.5).
double val(QStringView text);

// The numeric value of a text stored into a 32-bit integer: the fraction is
// dropped, and a value beyond the range (a damaged file's "9e99") is held at
// the range's end instead of overflowing.
qint32 valInt(QStringView text);

// A real number stored into a 32-bit integer: the fraction dropped toward
// zero, a value beyond the range held at the range's end, NaN as 0.
qint32 truncToInt32(double value);

// A wide count narrowed to 32 bits, held at the range's ends.
inline qint32 toInt32(qint64 value)
{
    return static_cast<qint32>(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

// Formats a number with one of the masks the package and settings texts use:
// "#", "##", "0#", "00", "000", "0.000", "#.0", "#.00", "-#" and the like.
// A "#" before the point prints nothing for a zero whole part, so 0.5 under
// "#.00" is ".50" and 0 under "#" is the empty text.
QString format(double value, QStringView mask);

// Characters [start, start + length) of a text, counting from 1, as far as
// they exist: a field beyond the end of a record reads as what is there.
QString mid(const QString &text, qsizetype start, qsizetype length);
// The same field as a view into the text, for reading records without a copy
// of every field; a field outside the text is a null view.
inline QStringView midView(QStringView text, qsizetype start, qsizetype length)
{
    if (start < 1 || length <= 0 || start > text.size())
        return {};
    return text.mid(start - 1, std::min(length, text.size() - start + 1));
}
// Characters from start (counting from 1) to the end.
QString mid(const QString &text, qsizetype start);

// Text comparison without regard to letter case.
bool sameText(QStringView a, QStringView b);

} // namespace velk
