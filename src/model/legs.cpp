#include "model/legs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "model/timetexts.h"
#include "text/textpool.h"
#include "text/textvalue.h"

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

// The minutes from a leg's arrival to the next departure, as its next item
// (the arrival field and the next departure field) gives them; 0 without a
// next departure.
qint64 groundMinutesOf(QStringView nextItem)
{
    const qint32 arrived = fieldValue(midView(nextItem, 2, 4));
    const qint32 nextDeparture = fieldValue(midView(nextItem, 8, 4));
    return nextDeparture != 0 ? qint64{nextDeparture} - arrived : 0;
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

template <Legs::Field field> void Legs::assign(QStringView text)
{
    const qsizetype n = std::min<qsizetype>(kStart[field + 1] - kStart[field], text.size());
    const char16_t *from = text.utf16();
    setSize(field, n);
    if (!m_wide) {
        // The bytes are kept as they are copied; a character past Latin-1
        // among them turns the leg's characters into UTF-16 after all.
        quint8 *to = m_chars + kStart[field];
        char16_t high = 0;
        for (qsizetype i = 0; i < n; ++i) {
            high = static_cast<char16_t>(high | from[i]);
            to[i] = static_cast<quint8>(from[i]);
        }
        if (high <= 0xff)
            return;
        widen();
    }
    std::copy_n(from, n, wideChars() + kStart[field]);
}

Legs::Legs(QStringView timeItem, QStringView nextItem, QStringView flight)
{
    const QStringView newDay = midView(timeItem, 6, 1);
    assign<NewDay>(newDay);
    m_startsDutyDay = newDay.size() == 1 && newDay.front() == u'9';

    // A time field's first digit is not part of the leg's minute count.
    myDepartMinutes = fieldValue(midView(timeItem, 2, 4));
    myArriveMinutes = fieldValue(midView(timeItem, 8, 4));
    myFlightMinutes = velk::toInt32(qint64{myArriveMinutes} - myDepartMinutes);

    assign<StopStart>(nextItem);
    myGroundMinutes = velk::toInt32(groundMinutesOf(nextItem));

    const QStringView deadHead = midView(flight, 1, 2);
    const QStringView number = trimmedNumber(midView(flight, 3, 4));
    if (number.size() < 4) {
        char16_t padded[4] = {u'0'};
        std::copy_n(number.utf16(), number.size(), padded + 1);
        assign<FlightNumber>(QStringView(padded, number.size() + 1));
    } else {
        assign<FlightNumber>(number);
    }
    assign<DepartCity>(midView(flight, 7, 3));
    assign<ArriveCity>(midView(flight, 10, 3));
    const QStringView changeMark = midView(flight, 13, 1);
    m_aircraftChange = changeMark.size() == 1 && changeMark.front() == u'*';
    assign<AircraftType>(midView(flight, 14, 1));

    // Descriptors that begin with "H" carry their own three-character flight
    // tag and no deadhead mark.
    if (isMark(midView(flight, 1, 1), u"H")) {
        m_tagged = true;
        assign<FlightNumber>(midView(flight, 1, 3));
        return;
    }
    assign<DeadHead>(deadHead);
    m_deadhead = isMark(deadHead, u"DH");
    if (m_deadhead)
        myFlightMinutes = 0;
}

Legs::Legs(const Legs &other)
{
    takeValues(other);
    if (char16_t *wide = other.wideChars()) {
        auto *copy = new char16_t[kChars];
        std::copy_n(wide, kChars, copy);
        setWideChars(copy);
    }
}

Legs::Legs(Legs &&other) noexcept
{
    // The UTF-16 copy, if any, changes hands with the bytes that hold its address.
    takeValues(other);
    other.m_wide = false;
}

Legs &Legs::operator=(const Legs &other)
{
    if (this != &other)
        *this = Legs(other);
    return *this;
}

Legs &Legs::operator=(Legs &&other) noexcept
{
    if (this == &other)
        return *this;
    delete[] wideChars();
    takeValues(other);
    other.m_wide = false;
    return *this;
}

void Legs::takeValues(const Legs &other) noexcept
{
    myDepartMinutes = other.myDepartMinutes;
    myArriveMinutes = other.myArriveMinutes;
    myFlightMinutes = other.myFlightMinutes;
    myGroundMinutes = other.myGroundMinutes;
    std::copy_n(other.m_chars, kChars, m_chars);
    std::copy_n(other.m_sizes, std::size(m_sizes), m_sizes);
    m_wide = other.m_wide;
    m_startsDutyDay = other.m_startsDutyDay;
    m_aircraftChange = other.m_aircraftChange;
    m_deadhead = other.m_deadhead;
    m_tagged = other.m_tagged;
}

Legs::~Legs()
{
    delete[] wideChars();
}

QString Legs::text(Field field) const
{
    const quint8 n = size(field);
    if (n == 0)
        return {};
    if (const char16_t *wide = wideChars())
        return n == 1 ? velk::charText(QChar(wide[kStart[field]]))
                      : QString(reinterpret_cast<const QChar *>(wide + kStart[field]), n);
    // One character, the marks and the aircraft type, needs no string.
    if (n == 1)
        return velk::charText(QChar(static_cast<char16_t>(m_chars[kStart[field]])));
    return QString::fromLatin1(reinterpret_cast<const char *>(m_chars + kStart[field]), n);
}

quint8 Legs::size(Field field) const
{
    return (m_sizes[field / 2] >> (4 * (field % 2))) & 0x0f;
}

void Legs::setSize(Field field, qsizetype size)
{
    const int shift = 4 * (field % 2);
    quint8 &both = m_sizes[field / 2];
    both = static_cast<quint8>((both & ~(0x0f << shift)) | (size << shift));
}

char16_t *Legs::wideChars() const
{
    if (!m_wide)
        return nullptr;
    char16_t *chars = nullptr;
    std::memcpy(&chars, m_chars, sizeof(chars));
    return chars;
}

void Legs::setWideChars(char16_t *chars)
{
    std::memcpy(m_chars, &chars, sizeof(chars));
    m_wide = true;
}

void Legs::widen()
{
    auto *wide = new char16_t[kChars]();
    for (qsizetype i = 0; i < kChars; ++i)
        wide[i] = m_chars[i];
    setWideChars(wide);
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
    // The minutes as found again from the next item: a damaged file's may lie
    // beyond the 32 bits of myGroundMinutes, and the text shows them all.
    const qint64 ground = groundMinutesOf(text(StopStart));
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
    return text(DepartCity);
}

QString Legs::arriveCity() const
{
    return text(ArriveCity);
}

QString Legs::deadHead() const
{
    return text(DeadHead);
}

QString Legs::newDay() const
{
    return text(NewDay);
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
    return text(AircraftType);
}

QString Legs::aircraftChange() const
{
    return m_aircraftChange ? QStringLiteral("C") : QString();
}

QString Legs::flightNumber() const
{
    return text(FlightNumber);
}

QString Legs::stopStart() const
{
    return text(StopStart);
}
