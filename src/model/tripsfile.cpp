#include "model/tripsfile.h"

#include <algorithm>

#include "text/checked.h"
#include "text/records.h"
#include "text/textvalue.h"

namespace tripsfile {

namespace {

// The first characters of a record: its pairing's name.
QByteArrayView nameBytes(QByteArrayView record)
{
    return record.first(std::min<qsizetype>(record.size(), 4));
}

// Whether two records' names are the same bytes: a few bytes compared in
// place (most records spell their pairing's name alike).
bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Whether a record is the end record ("*E") that closes the file.
bool isEndRecord(QByteArrayView record)
{
    return record.size() >= 2 && record[0] == '*' && (record[1] == 'E' || record[1] == 'e');
}

// Whether two names of other bytes are one name in another letter case.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    QChar aChars[4];
    QChar bChars[4];
    const qsizetype aSize = velk::decodeMacRomanInto(a, aChars);
    const qsizetype bSize = velk::decodeMacRomanInto(b, bChars);
    return velk::sameText(QStringView(aChars, aSize), QStringView(bChars, bSize));
}

} // namespace

PairingTexts::PairingTexts(QByteArrayView bytes)
{
    m_records.reserve(static_cast<size_t>(bytes.size() / 81 + 1));
    // (Split first and tested after: a split that does nothing else is a
    // tight loop over the bytes.)
    velk::forEachRecord(bytes, [this](QByteArrayView record) { m_records.push_back(record); });
    // A record of blanks ends a pairing like an empty one and never becomes
    // a pairing of its own. (Every Mac Roman byte is one character: a
    // record's bytes are its length.)
    for (QByteArrayView &record : m_records) {
        if (velk::isBlankMacRoman(record)) {
            m_tally.blank();
            record = QByteArrayView();
        } else {
            m_tally.record(record.size(), isEndRecord(record));
        }
    }
    // Blank records at the end of the file would otherwise turn the end
    // marker, or the blank itself, into a pairing.
    while (!m_records.empty() && m_records.back().isEmpty())
        m_records.pop_back();

    // Most records spell their pairing's name alike; any other spelling is
    // compared without case.
    QByteArrayView name;
    size_t first = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const QByteArrayView head = nameBytes(m_records[i]);
        if (name.isEmpty())
            name = head;
        if (!sameBytes(head, name) && !sameName(head, name)) {
            m_pairings.emplace_back(first, i);
            name = head;
            first = i;
        }
    }
    // The end marker closes the last pairing and is dropped; an empty file
    // has no pairing at all.
    const QStringView last = joined(first, m_records.size());
    if (!last.isEmpty() && !last.startsWith(u"*E", Qt::CaseInsensitive))
        m_pairings.emplace_back(first, m_records.size());
}

QStringView PairingTexts::text(qsizetype i)
{
    if (i < 0 || i >= size())
        throw velk::OutOfBounds(i, size());
    const auto &[first, last] = m_pairings[static_cast<size_t>(i)];
    return joined(first, last);
}

QStringView PairingTexts::joined(size_t first, size_t last)
{
    qsizetype size = 0;
    for (size_t i = first; i < last; ++i)
        size += m_records[i].size();
    if (static_cast<size_t>(size) > m_buffer.size())
        m_buffer.resize(static_cast<size_t>(size));
    qsizetype written = 0;
    for (size_t i = first; i < last; ++i)
        written += velk::decodeMacRomanInto(m_records[i], m_buffer.data() + written);
    return QStringView(m_buffer.data(), written);
}

} // namespace tripsfile
