#include "text/textpool.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QRandomGenerator>

namespace velk {

namespace {

// Every Latin-1 character followed by a terminating zero.
constexpr std::array<QChar, 512> kLatin1Chars = [] {
    std::array<QChar, 512> chars{};
    for (int c = 0; c < 256; ++c)
        chars[static_cast<size_t>(2 * c)] = QChar(static_cast<char16_t>(c));
    return chars;
}();

// The short texts the program has read, for its whole life. The characters
// never move: each text views them as a literal would. The store never
// shrinks, so it is bounded; hostile files cannot grow it past that.
class ShortTexts
{
public:
    static ShortTexts &instance()
    {
        // Never destroyed: texts may be dropped by other static objects.
        static ShortTexts *const store = new ShortTexts;
        return *store;
    }

    // The kept characters of a packed key, followed by a terminating zero;
    // none when the store is full.
    const QChar *chars(quint64 key, QStringView view)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        size_t at = shortTextSlot(key, mask, m_slotKey);
        while (m_slots[at].key != 0) {
            if (m_slots[at].key == key)
                return m_slots[at].chars;
            at = (at + 1) & mask;
        }
        if (m_count >= kMostTexts)
            return nullptr;
        if (m_chunks.empty() || m_chunkUsed + kEntry > kChunk) {
            m_chunks.push_back(std::make_unique<QChar[]>(kChunk));
            m_chunkUsed = 0;
        }
        QChar *chars = m_chunks.back().get() + m_chunkUsed;
        m_chunkUsed += kEntry;
        std::copy(view.cbegin(), view.cend(), chars);
        chars[view.size()] = QChar(u'\0');
        m_slots[at] = {key, chars};
        ++m_count;
        return chars;
    }

private:
    static constexpr size_t kMostTexts = size_t{1} << 16;
    static constexpr size_t kEntry = 5; // four characters and a terminating zero
    static constexpr size_t kChunk = 4096 * kEntry;

    struct Slot
    {
        quint64 key = 0;
        const QChar *chars = nullptr;
    };

    void grow()
    {
        std::vector<Slot> old =
            std::exchange(m_slots, std::vector<Slot>(std::max<size_t>(1024, 2 * m_slots.size())));
        const size_t mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.key == 0)
                continue;
            size_t at = shortTextSlot(slot.key, mask, m_slotKey);
            while (m_slots[at].key != 0)
                at = (at + 1) & mask;
            m_slots[at] = slot;
        }
    }

    std::mutex m_lock;
    const SlotKey m_slotKey = programSlotKey();
    std::vector<Slot> m_slots;
    size_t m_count = 0;
    std::vector<std::unique_ptr<QChar[]>> m_chunks;
    size_t m_chunkUsed = 0;
};

} // namespace

std::optional<quint64> shortTextKey(QStringView view)
{
    if (view.size() < 2 || view.size() > 4)
        return std::nullopt;
    quint64 key = static_cast<quint64>(view.size());
    for (qsizetype i = 0; i < view.size(); ++i) {
        const char16_t c = view[i].unicode();
        if (c >= 256)
            return std::nullopt;
        key |= static_cast<quint64>(c) << (8 * i + 8);
    }
    return key;
}

const SlotKey &programSlotKey()
{
    static const SlotKey key = [] {
        QRandomGenerator *const random = QRandomGenerator::system();
        return SlotKey{random->generate64(), random->generate64() | 1};
    }();
    return key;
}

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

QString sharedShortText(const QString &text)
{
    if (text.size() == 1)
        return charText(text.front());
    if (const std::optional<quint64> key = shortTextKey(text)) {
        if (const QChar *kept = ShortTexts::instance().chars(*key, text))
            return QString::fromRawData(kept, text.size());
    }
    return text;
}

QString TextPool::text(QStringView view)
{
    if (view.isEmpty())
        return {};
    if (view.size() == 1)
        return charText(view.front());
    // A short text the program's store cannot take any more is kept below,
    // like a longer one.
    if (const std::optional<quint64> key = shortTextKey(view)) {
        QString kept = packedText(*key, view);
        if (!kept.isNull())
            return kept;
    }
    const auto it = m_texts.constFind(Key{view});
    if (it != m_texts.constEnd())
        return *it;
    QString copy = view.toString();
    m_texts.insert(Key{copy}, copy);
    return copy;
}

qsizetype TextPool::longestProbe() const
{
    return longestFilledRun(m_packed);
}

QString TextPool::packedText(quint64 key, QStringView view)
{
    // Kept at most half full, so that probes stay short.
    if (2 * (m_packedCount + 1) > static_cast<qsizetype>(m_packed.size()))
        growPacked();
    const size_t mask = m_packed.size() - 1;
    size_t at = shortTextSlot(key, mask, m_slotKey);
    while (m_packed[at].key != 0) {
        if (m_packed[at].key == key)
            return QString::fromRawData(m_packed[at].chars, view.size());
        at = (at + 1) & mask;
    }
    const QChar *chars = ShortTexts::instance().chars(key, view);
    if (!chars)
        return {};
    m_packed[at] = {key, chars};
    ++m_packedCount;
    return QString::fromRawData(chars, view.size());
}

void TextPool::growPacked()
{
    std::vector<Slot> old =
        std::exchange(m_packed, std::vector<Slot>(std::max<size_t>(256, 2 * m_packed.size())));
    const size_t mask = m_packed.size() - 1;
    for (const Slot &slot : old) {
        if (slot.key == 0)
            continue;
        size_t at = shortTextSlot(slot.key, mask, m_slotKey);
        while (m_packed[at].key != 0)
            at = (at + 1) & mask;
        m_packed[at] = slot;
    }
}

} // namespace velk
