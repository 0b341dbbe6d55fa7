#include "model/legs.h"

#include <algorithm>

#include "framework/textpool.h"
#include "framework/textvalue.h"
#include "model/timetexts.h"

using velk::midView;
using velk::valInt;

namespace {

// The number in a four-character field: the usual four digits are read here,
// anything else as any numeric text is.
qint32 fieldValue(QStringView field)
{
    if (field.size() == 4) {
        const char16_t *c = field.utf16();
        const auto digit = [](char16_t d) { return d >= u'0' && d <= u'9'; };
        if (digit(c[0]) && digit(c[1]) && digit(c[2]) && digit(c[3]))
            return (c[0] - u'0') * 1000 + (c[1] - u'0') * 100 + (c[2] - u'0') * 10 + (c[3] - u'0');
    }
    return valInt(field);
}

// The flight number field without white space around it.
QStringView trimmedNumber(QStringView field)
{
    while (!field.isEmpty() && field.front().isSpace())
        field = field.sliced(1);
    while (!field.isEmpty() && field.back().isSpace())
        field.chop(1);
    return field;
}

// Whether a field is a one- or two-letter mark in either case ("H", "DH").
// Marks are plain letters, which no other character folds to; anything not
// ASCII goes the general way.
bool isMark(QStringView field, QStringView upper)
{
    if (field.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        if (c >= 128)
            return velk::sameText(field, upper);
        if ((c & ~char16_t{0x20}) != upper[i].unicode())
            return false;
    }
    return true;
}

} // namespace

template <qsizetype N> void Legs::Field<N>::assign(QStringView text)
{
    const qsizetype n = std::min(N, text.size());
    std::copy_n(text.utf16(), n, chars);
    size = static_cast<quint8>(n);
}

template <qsizetype N> QString Legs::Field<N>::text() const
{
    if (size == 0)
        return {};
    // One Latin-1 character, the marks and the aircraft type, needs no string.
    if (size == 1)
        return velk::charText(QChar(chars[0]));
    return view().toString();
}

Legs::Legs(QStringView timeItem, QStringView nextItem, QStringView flight)
{
    m_newDay.assign(midView(timeItem, 6, 1));

    // A time field's first digit is not part of the leg's minute count.
    myDepartMinutes = fieldValue(midView(timeItem, 2, 4));
    myArriveMinutes = fieldValue(midView(timeItem, 8, 4));
    myFlightMinutes = velk::toInt32(qint64{myArriveMinutes} - myDepartMinutes);

    m_stopStart.assign(nextItem);
    const qint32 arrived = fieldValue(midView(nextItem, 2, 4));
    const qint32 nextDeparture = fieldValue(midView(nextItem, 8, 4));
    m_groundMinutes = nextDeparture != 0 ? qint64{nextDeparture} - arrived : 0;
    myGroundMinutes = velk::toInt32(m_groundMinutes);

    m_deadHead.assign(midView(flight, 1, 2));
    const QStringView number = trimmedNumber(midView(flight, 3, 4));
    if (number.size() < 4) {
        char16_t padded[4] = {u'0'};
        std::copy_n(number.utf16(), number.size(), padded + 1);
        m_flightNumber.assign(QStringView(padded, number.size() + 1));
    } else {
        m_flightNumber.assign(number);
    }
    m_departCity.assign(midView(flight, 7, 3));
    m_arriveCity.assign(midView(flight, 10, 3));
    const QStringView changeMark = midView(flight, 13, 1);
    m_aircraftChange = changeMark.size() == 1 && changeMark.front() == u'*';
    m_aircraftType.assign(midView(flight, 14, 1));

    m_deadhead = isMark(m_deadHead.view(), u"DH");
    if (m_deadhead)
        myFlightMinutes = 0;
    // Descriptors that begin with "H" carry their own three-character flight tag.
    if (isMark(midView(flight, 1, 1), u"H")) {
        m_tagged = true;
        m_deadHead = {};
        m_deadhead = false;
        m_flightNumber.assign(midView(flight, 1, 3));
    }
}

QString Legs::departTime() const
{
    return clockText(myDepartMinutes);
}

QString Legs::arriveTime() const
{
    return clockText(myArriveMinutes);
}

QString Legs::groundTime() const
{
    if (m_tagged)
        return {};
    // Under an hour the ground time has no leading zero (45, 5), unlike the
    // block time; none is no text at all, and a negative one is the plain
    // number.
    const qint64 ground = m_groundMinutes;
    if (ground >= 10)
        return durationText(ground);
    if (ground > 0)
        return velk::charText(QChar(static_cast<char16_t>(u'0' + ground)));
    if (ground < 0)
        return QString::number(ground);
    return {};
}

QString Legs::departCity() const
{
    return m_departCity.text();
}

QString Legs::arriveCity() const
{
    return m_arriveCity.text();
}

QString Legs::deadHead() const
{
    return m_deadHead.text();
}

QString Legs::newDay() const
{
    return m_newDay.text();
}

QString Legs::flightTime() const
{
    if (m_tagged)
        return {};
    if (isDeadhead())
        return QStringLiteral("0");
    return durationText(qint64{myArriveMinutes} - myDepartMinutes);
}

QString Legs::aircraftType() const
{
    return m_aircraftType.text();
}

QString Legs::aircraftChange() const
{
    return m_aircraftChange ? QStringLiteral("C") : QString();
}

QString Legs::flightNumber() const
{
    return m_flightNumber.text();
}

QString Legs::stopStart() const
{
    return m_stopStart.text();
}
