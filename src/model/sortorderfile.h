#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

namespace velk {

// One line's record in the "Sort Order" file.
struct SortOrderRecord
{
    qint32 cellTag = 0;
    QString lock;
    QString constraint;

    friend bool operator==(const SortOrderRecord &, const SortOrderRecord &) = default;
};

// Everything the "Sort Order" file keeps of a package: the bid order as
// indices of the lines, one record per line, the bid year and the receipt.
struct SortOrderContents
{
    QList<qint32> order;
    QList<SortOrderRecord> records;
    qint32 bidYear = 0;
    qint32 receiptNumber = 0;

    friend bool operator==(const SortOrderContents &, const SortOrderContents &) = default;
};

// The file's bytes: big-endian integers, counts stored as count minus one,
// 16-bit order entries and receipt, 32-bit cell tags and year, marks as
// strings of one length byte and their bytes. Answers none when the order
// or the records are more than 16-bit counts can hold.
std::optional<QByteArray> encodeSortOrder(const SortOrderContents &contents);

// Whether a bid order names each of lineCount lines exactly once.
bool namesEveryLineOnce(const QList<qint32> &order, qsizetype lineCount);

// Reads the file's bytes; none when they end early, hold a count below -1
// or run on past the receipt, so that a damaged file is ignored whole.
std::optional<SortOrderContents> decodeSortOrder(const QByteArray &bytes);

} // namespace velk
