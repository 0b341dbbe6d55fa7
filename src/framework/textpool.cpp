#include "framework/textpool.h"

#include <array>

namespace velk {

namespace {

// Every Latin-1 character followed by a terminating zero.
constexpr std::array<QChar, 512> kLatin1Chars = [] {
    std::array<QChar, 512> chars{};
    for (int c = 0; c < 256; ++c)
        chars[static_cast<size_t>(2 * c)] = QChar(static_cast<char16_t>(c));
    return chars;
}();

} // namespace

size_t textHash(QStringView text, size_t seed) noexcept
{
    // FNV-1a over the units, then a 64-bit finalizer so that the low bits a
    // table uses depend on every unit.
    quint64 h = 0xcbf29ce484222325ULL ^ seed ^ static_cast<quint64>(text.size());
    for (const QChar c : text)
        h = (h ^ c.unicode()) * 0x100000001b3ULL;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

QString charText(QChar c)
{
    if (c.unicode() < 256)
        return QString::fromRawData(&kLatin1Chars[static_cast<size_t>(2 * c.unicode())], 1);
    return QString(c);
}

QString TextPool::text(QStringView view)
{
    if (view.isEmpty())
        return {};
    if (view.size() == 1)
        return charText(view.front());
    const auto it = m_texts.constFind(Key{view});
    if (it != m_texts.constEnd())
        return *it;
    QString copy = view.toString();
    m_texts.insert(Key{copy}, copy);
    return copy;
}

} // namespace velk
