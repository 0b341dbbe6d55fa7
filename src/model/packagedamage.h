#pragma once

#include <QString>
#include <QStringList>

class BidMonth;

// What reading a package file met, record by record: enough to tell a file
// cut short, records of the wrong length and text that is no records at
// all. The readers of the pairings and the lines file keep one each, so
// that whoever reads a month can tell the pilot what is damaged in it.
class RecordTally final
{
public:
    // Each record of the file, in order. A blank record only takes its
    // place in the count; the end record ("*E") closes the file.
    void blank() { ++m_records; }
    void record(qsizetype length, bool endRecord);

    // Whether the file holds records and some of them are damaged.
    bool damaged() const;
    // Most of its records are of another length: the file is no text of
    // records at all, and what the readers made of it means nothing.
    bool noRecords() const;
    // The damage, a sentence each. `file` names the file ("The lines file
    // (PS)"), `records` says what its records are ("line records").
    QStringList sentences(const QString &file, const QString &records) const;

private:
    qsizetype m_records = 0;     // records met, blank ones too
    qsizetype m_dataRecords = 0; // records that are neither blank nor the end record
    qsizetype m_wrong = 0;       // of those, the ones not of a record's width
    qsizetype m_firstWrong = 0;  // the first of them, counted from 1 in the file
    qsizetype m_last = 0;        // the last record that is not blank
    qsizetype m_lastLength = 0;
    bool m_endsWithEndRecord = false;
};

namespace PackageDamage {

// Every damage that reading the month's files met, a sentence each: the
// pairings file's records, the lines file's records, then the pairings that
// lines name and the pairings file lacks and the pairings without flight
// records (the names left out when a file is no records: they are noise).
// Empty for a sound month. The check of a downloaded package and the open
// of a month on disk both tell the pilot these sentences.
QStringList sentences(const BidMonth &month);

} // namespace PackageDamage
