#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringView>

namespace velk {

// A hash of a text for the dictionaries that file readers fill: seeded like
// Qt's own, but cheap for the short keys of a package (Qt's string hash is a
// large share of reading one).
size_t textHash(QStringView text, size_t seed) noexcept;

// The key of the slot function of the tables of packed short texts.
struct SlotKey
{
    quint64 mix = 0;        // XORed into a packed key
    quint64 multiplier = 1; // odd
};
// The program's key: drawn from the system's random source at its first use
// and kept for the program's life, so that nobody who writes a package can
// tell which of its names will share a slot.
const SlotKey &programSlotKey();

// Hands out one shared copy of each short text that a file repeats many times
// (stations, flight numbers, marks), so that reading a package makes one
// string per distinct text instead of one per field. Texts of one Latin-1
// character come from a fixed table and make no string at all; texts of two
// to four Latin-1 characters come from a store that the whole program shares
// and keeps, like string literals, so that handing one out or dropping it
// touches no reference count (up to a bound, past which they are copied).
class TextPool final
{
public:
    // The text of a view: null for a null or empty view.
    QString text(QStringView view);
    // The longest run of filled slots in the table of packed texts: the most
    // slots one look-up there compares, whether it finds its text or not.
    qsizetype longestProbe() const;

private:
    // Texts of two to four Latin-1 characters, the fields of a package, are
    // found by their characters packed into one number, in a table of their
    // own: one probe sequence finds a text or the slot it goes into. A slot
    // holds the key and the kept characters of the program's store, 16 bytes
    // side by side, so that a big month's table stays small.
    struct Slot
    {
        quint64 key = 0; // 0: empty
        const QChar *chars = nullptr;
    };
    // The kept text of a packed key; null when the program's store is full.
    QString packedText(quint64 key, QStringView view);
    void growPacked();

    // Each key views its own value's characters, which never move.
    struct Key
    {
        QStringView text;
        friend bool operator==(Key a, Key b) noexcept { return a.text == b.text; }
        friend size_t qHash(Key key, size_t seed) noexcept { return textHash(key.text, seed); }
    };
    SlotKey m_slotKey = programSlotKey();
    std::vector<Slot> m_packed;
    qsizetype m_packedCount = 0;
    QHash<Key, QString> m_texts;
};

// A text of two to four Latin-1 characters packed into one number: the
// size in the low bits, then a byte per character (never 0); none for any
// other text. Two texts have one key exactly when they are equal.
std::optional<quint64> shortTextKey(QStringView view);
// The first slot of a packed key in a table of mask + 1 slots (a power of
// two) under a slot key; probes go on to the next. The slot key is mixed in
// before the packed characters are spread over the slot's bits, so that
// nobody without it can tell which texts share a slot. Inline: the lines
// file looks up each of its pairing names through it.
inline size_t shortTextSlot(quint64 key, size_t mask, const SlotKey &slotKey)
{
    // A keyed multiply, then a fixed multiply-xorshift that brings the high
    // bits of each product down to the low bits a table uses: two names
    // share a slot as often as any two, whatever their characters.
    quint64 h = (key ^ slotKey.mix) * slotKey.multiplier;
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ULL;
    h ^= h >> 32;
    return static_cast<size_t>(h) & mask;
}

// The longest run of filled slots (a key other than 0) in a table of packed
// keys, counted round its end as its probes go.
template <typename Slot> qsizetype longestFilledRun(const std::vector<Slot> &table)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    // Twice round, so that a run across the end is counted whole.
    for (size_t i = 0; i < 2 * table.size(); ++i) {
        run = table[i % table.size()].key != 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return std::min(longest, static_cast<qsizetype>(table.size()));
}

// The text of one character, without an allocation for a Latin-1 one.
QString charText(QChar c);

// The program's one copy of a short text (one to four Latin-1 characters,
// the store TextPool hands out); any other text as it is. For values that
// every line of a month keeps, such as a day's time texts.
QString sharedShortText(const QString &text);

} // namespace velk
