/*
 * Converts the sort order between its contents in memory and the bytes of its file. Numbers are
 * stored high byte first, and each list is preceded by its highest index, not its size, so an
 * empty list has -1. encodeSortOrder and decodeSortOrder must keep the same sequence of fields:
 * order, records, bid year, receipt number. Reader remembers a failed read, which lets the decoder
 * read several fields and check once afterwards.
 */
#include "model/sortorderfile.h"

#include <limits>

namespace velk {

namespace {

// The highest index is stored as a signed 16-bit number, at most 32767, which allows 32768
// entries.
constexpr qsizetype kMaxEntries = std::numeric_limits<qint16>::max() + qsizetype(1);
constexpr qsizetype kMaxMarkLength = 255;

// Keeps the low 16 bits: -1 becomes FF FF, which get16 turns back into -1.
void put16(QByteArray &out, qint32 value)
{
    const auto v = static_cast<quint16>(value);
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xFF));
}

void put32(QByteArray &out, qint32 value)
{
    const auto v = static_cast<quint32>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((v >> shift) & 0xFF));
}

void putMark(QByteArray &out, const QString &mark)
{
    // The marks are one letter; the bytes stand as they are (Latin-1 is the
    // identity on bytes), cut to what one length byte can count.
    const QByteArray bytes = mark.toLatin1().left(kMaxMarkLength);
    out.append(static_cast<char>(bytes.size()));
    out.append(bytes);
}

// Reads the fields in turn and remembers when the bytes ran out.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    // The cast to qint16 restores the sign, which the -1 of an empty list depends on. After a
    // failed read the answer is 0, so only ok() tells it from a stored 0.
    qint32 get16()
    {
        if (!take(2))
            return 0;
        const auto hi = static_cast<quint8>(m_bytes[m_pos - 2]);
        const auto lo = static_cast<quint8>(m_bytes[m_pos - 1]);
        return static_cast<qint16>(static_cast<quint16>((hi << 8) | lo));
    }

    qint32 get32()
    {
        if (!take(4))
            return 0;
        quint32 v = 0;
        for (qsizetype i = m_pos - 4; i < m_pos; ++i)
            v = (v << 8) | static_cast<quint8>(m_bytes[i]);
        return static_cast<qint32>(v);
    }

    // A length byte of 0 is a valid empty mark. A failed read gives an empty text too, but clears
    // ok().
    QString getMark()
    {
        if (!take(1))
            return {};
        const auto length = static_cast<quint8>(m_bytes[m_pos - 1]);
        if (!take(length))
            return {};
        return QString::fromLatin1(m_bytes.constData() + m_pos - length, length);
    }

private:
    // Moves past n bytes, which the callers then read backward from m_pos. One failure is final:
    // the position stays, and later calls fail even if their bytes would fit.
    bool take(qsizetype n)
    {
        if (!m_ok || remaining() < n) {
            m_ok = false;
            return false;
        }
        m_pos += n;
        return true;
    }

    // A reference, not a copy: the bytes must outlive the reader.
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

} // namespace

// Answers none when a list is too long or an order entry does not fit 16 bits, before any byte is
// written.
std::optional<QByteArray> encodeSortOrder(const SortOrderContents &contents)
{
    if (contents.order.size() > kMaxEntries || contents.records.size() > kMaxEntries)
        return std::nullopt;
    for (const qint32 entry : contents.order) {
        if (entry < std::numeric_limits<qint16>::min() ||
            entry > std::numeric_limits<qint16>::max())
            return std::nullopt;
    }

    QByteArray out;
    // A record is counted as 8 bytes: 4 for the cell tag and 2 for each one-letter mark with its
    // length byte. Longer marks only make the array grow.
    out.reserve(2 + 2 * contents.order.size() + 2 + 8 * contents.records.size() + 6);
    put16(out, static_cast<qint32>(contents.order.size()) - 1);
    for (const qint32 entry : contents.order)
        put16(out, entry);
    put16(out, static_cast<qint32>(contents.records.size()) - 1);
    for (const SortOrderRecord &record : contents.records) {
        put32(out, record.cellTag);
        putMark(out, record.lock);
        putMark(out, record.constraint);
    }
    put32(out, contents.bidYear);
    // Only the low 16 bits of the receipt have a place in the file.
    put16(out, contents.receiptNumber);
    return out;
}

// All or nothing: bytes that run out or are left over at the end give none, never partial
// contents.
std::optional<SortOrderContents> decodeSortOrder(const QByteArray &bytes)
{
    Reader in(bytes);
    SortOrderContents contents;

    // Each count is checked against the bytes left before anything is
    // allocated for it, so a damaged count cannot ask for a huge list.
    const qint32 orderBound = in.get16();
    if (!in.ok() || orderBound < -1 || in.remaining() < 2 * (qsizetype(orderBound) + 1))
        return std::nullopt;
    contents.order.reserve(orderBound + 1);
    for (qint32 i = 0; i <= orderBound; ++i)
        contents.order.append(in.get16());

    const qint32 lineBound = in.get16();
    // The cell tag takes 4 bytes, and two empty marks take one length byte each.
    constexpr qsizetype kSmallestRecord = 6;
    if (!in.ok() || lineBound < -1 || in.remaining() < kSmallestRecord * (qsizetype(lineBound) + 1))
        return std::nullopt;
    contents.records.reserve(lineBound + 1);
    // The size check above covers only empty marks, so longer ones can still exhaust the bytes
    // midway. The loop then stops, and the final check discards what was gathered.
    for (qint32 i = 0; i <= lineBound && in.ok(); ++i) {
        SortOrderRecord record;
        record.cellTag = in.get32();
        record.lock = in.getMark();
        record.constraint = in.getMark();
        contents.records.append(record);
    }

    contents.bidYear = in.get32();
    contents.receiptNumber = in.get16();
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return contents;
}

} // namespace velk
