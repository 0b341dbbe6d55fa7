#pragma once

#include <utility>
#include <vector>

#include <QByteArrayView>
#include <QChar>
#include <QStringView>

#include "model/packagedamage.h"

namespace tripsfile {

// The pairings of a pairings file's bytes. A pairing is the run of
// consecutive records that begin with its name (compared without regard to
// case); a blank record ends a run and belongs to none, and the end marker
// ("*E") is dropped. The bytes must outlive the object.
class PairingTexts final
{
public:
    explicit PairingTexts(QByteArrayView bytes);

    // The number of pairings, in file order.
    qsizetype size() const { return static_cast<qsizetype>(m_pairings.size()); }
    // The text of pairing i: its records joined and decoded from Mac Roman,
    // in a buffer that the next call reuses (the view holds until then).
    QStringView text(qsizetype i);
    // What the file's records are like: their lengths, the end record.
    const RecordTally &records() const { return m_tally; }

private:
    // The records from first to last (not included), joined and decoded.
    QStringView joined(size_t first, size_t last);

    std::vector<QByteArrayView> m_records;
    std::vector<std::pair<size_t, size_t>> m_pairings;
    std::vector<QChar> m_buffer;
    RecordTally m_tally;
};

} // namespace tripsfile
