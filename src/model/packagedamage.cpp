/*
 * Tallies the records of a package file as they are read and turns the tally into sentences for
 * the pilot. RecordTally::record gathers counts and the state of the last record that is not
 * blank; the const methods judge them, so they mean something only once the whole file has been
 * read. PackageDamage::sentences joins the tallies of both files and then adds the month's lists
 * of missing and damaged pairings.
 */
#include "model/packagedamage.h"

#include "model/bidmonth.h"

namespace {

// Every record of the pairings and the lines file has this many characters.
constexpr qsizetype kRecordWidth = 80;
// A sentence names this many pairings, then how many more there are.
constexpr qsizetype kNamed = 10;

// Twelve names give the first ten and " and 2 more"; exactly ten give no such ending.
QString someNames(const QStringList &names)
{
    QString text = names.mid(0, kNamed).join(QStringLiteral(", "));
    if (names.size() > kNamed)
        text += QStringLiteral(" and %1 more").arg(names.size() - kNamed);
    return text;
}

} // namespace

void RecordTally::record(qsizetype length, bool endRecord)
{
    ++m_records;
    m_last = m_records;
    m_lastLength = length;
    // Overwritten by each record passed in, so data after an end record clears it again, while
    // blank records after it do not.
    m_endsWithEndRecord = endRecord;
    if (endRecord)
        return;
    ++m_dataRecords;
    // The count goes up only for a wrong length, and the old value is 0 only at the first one, so
    // m_firstWrong is set once.
    if (length != kRecordWidth && m_wrong++ == 0)
        m_firstWrong = m_records;
}

// A file without data records does not count as damaged, and sentences likewise says nothing about
// it.
bool RecordTally::damaged() const
{
    return m_dataRecords > 0 && (!m_endsWithEndRecord || m_wrong > 0);
}

bool RecordTally::noRecords() const
{
    // Strictly more than half: 5 wrong of 10 is still a file of records, 6 of 10 is not.
    return m_wrong * 2 > m_dataRecords;
}

QStringList RecordTally::sentences(const QString &file, const QString &records) const
{
    QStringList out;
    if (m_dataRecords == 0)
        return out;
    if (noRecords()) {
        out.append(file + QStringLiteral(" is not made of ") + records + u'.');
        return out;
    }
    qsizetype wrong = m_wrong;
    if (!m_endsWithEndRecord && m_lastLength != kRecordWidth) {
        out.append(file + QStringLiteral(" breaks off in the middle of record %1: the file was "
                                         "cut short.")
                              .arg(m_last));
        // The last record has its own sentence now and is also in m_wrong, so it is taken out
        // here. With records 40 and 90 wrong and 90 the last, one remains, and m_firstWrong still
        // names 40.
        --wrong;
    } else if (!m_endsWithEndRecord) {
        out.append(file + QStringLiteral(" ends without its end record: the file may have been "
                                         "cut short."));
    }
    if (wrong == 1)
        out.append(file + QStringLiteral(" has a record cut short (record %1).").arg(m_firstWrong));
    else if (wrong > 1)
        out.append(file + QStringLiteral(" has %1 records cut short or run long (the first is "
                                         "record %2).")
                              .arg(wrong)
                              .arg(m_firstWrong));
    return out;
}

namespace PackageDamage {

QStringList sentences(const BidMonth &month)
{
    QStringList out = month.tripsRecords.sentences(QStringLiteral("The pairings file (TRIPS)"),
                                                   QStringLiteral("pairing records")) +
                      month.psRecords.sentences(QStringLiteral("The lines file (PS)"),
                                                QStringLiteral("line records"));
    if (month.tripsRecords.noRecords() || month.psRecords.noRecords())
        return out;
    const qsizetype missing = month.missingPairings.size();
    if (missing > 0)
        out.append((missing == 1 ? QStringLiteral("The lines name a pairing")
                                 : QStringLiteral("The lines name %1 pairings").arg(missing)) +
                   QStringLiteral(" that the pairings file (TRIPS) lacks: ") +
                   someNames(month.missingPairings) + u'.');
    const qsizetype damaged = month.damagedPairings.size();
    if (damaged > 0)
        out.append((damaged == 1 ? QStringLiteral("A pairing has")
                                 : QStringLiteral("%1 pairings have").arg(damaged)) +
                   QStringLiteral(" no flight records: ") + someNames(month.damagedPairings) +
                   u'.');
    return out;
}

} // namespace PackageDamage
