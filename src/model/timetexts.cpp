#include "model/timetexts.h"

#include <array>

namespace {

constexpr qint64 kMinutesPerDay = 1440;

// Every leg of a package has a clock text and a duration text or two; they
// come from fixed tables of the texts, built at compile time, so that reading
// a package makes no string for them (the strings view the tables, like
// string literals do).
constexpr qsizetype kEntry = 5; // four characters and a terminating zero

constexpr std::array<QChar, kMinutesPerDay *kEntry> kClockTexts = [] {
    std::array<QChar, kMinutesPerDay * kEntry> texts{};
    for (qint64 m = 0; m < kMinutesPerDay; ++m) {
        const qint64 h = m / 60;
        const qint64 min = m % 60;
        const auto at = static_cast<size_t>(m * kEntry);
        texts[at] = QChar(static_cast<char16_t>(u'0' + h / 10));
        texts[at + 1] = QChar(static_cast<char16_t>(u'0' + h % 10));
        texts[at + 2] = QChar(static_cast<char16_t>(u'0' + min / 10));
        texts[at + 3] = QChar(static_cast<char16_t>(u'0' + min % 10));
    }
    return texts;
}();

// Durations below 100 hours: the hours without leading zero (none for 0),
// then two-digit minutes.
constexpr qint64 kDurationMinutes = 100 * 60;

struct DurationTexts
{
    std::array<QChar, kDurationMinutes * kEntry> chars{};
    std::array<quint8, kDurationMinutes> sizes{};
};

constexpr DurationTexts kDurationTexts = [] {
    DurationTexts texts;
    for (qint64 m = 0; m < kDurationMinutes; ++m) {
        const qint64 h = m / 60;
        const qint64 min = m % 60;
        auto at = static_cast<size_t>(m * kEntry);
        const size_t first = at;
        if (h >= 10)
            texts.chars[at++] = QChar(static_cast<char16_t>(u'0' + h / 10));
        if (h >= 1)
            texts.chars[at++] = QChar(static_cast<char16_t>(u'0' + h % 10));
        texts.chars[at++] = QChar(static_cast<char16_t>(u'0' + min / 10));
        texts.chars[at++] = QChar(static_cast<char16_t>(u'0' + min % 10));
        texts.sizes[static_cast<size_t>(m)] = static_cast<quint8>(at - first);
    }
    return texts;
}();

} // namespace

QString clockText(qint64 minutes)
{
    const qint64 ofDay = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    return QString::fromRawData(&kClockTexts[static_cast<size_t>(ofDay * kEntry)], 4);
}

namespace {

QString durationOf(quint64 minutes)
{
    if (minutes < quint64{kDurationMinutes}) {
        const auto m = static_cast<size_t>(minutes);
        return QString::fromRawData(&kDurationTexts.chars[m * kEntry], kDurationTexts.sizes[m]);
    }
    // Durations of 100 hours and more are rare: they are written out.
    const quint64 m = minutes % 60;
    QString text = QString::number(minutes / 60);
    text += QChar(static_cast<char16_t>(u'0' + m / 10));
    text += QChar(static_cast<char16_t>(u'0' + m % 10));
    return text;
}

} // namespace

QString durationText(qint64 minutes)
{
    if (minutes >= 0)
        return durationOf(static_cast<quint64>(minutes));
    // Unsigned, so that the most negative count has a magnitude too.
    return QStringLiteral("-") + durationOf(0 - static_cast<quint64>(minutes));
}
