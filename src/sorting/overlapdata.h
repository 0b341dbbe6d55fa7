#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "disk/files.h"
#include "text/date.h"

class BidMonth;

// The "Overlap Data" file: every line's duty on the nine days around the end
// of the bid month, with the month's name and year. Written when the pilot
// leaves a bid month (after the "Sort Order" file) where it would change;
// read only to tell that.
namespace overlap {

// The last six days of a month and the first three of the next, at 00:00;
// none for a month outside 1 to 12.
QList<velk::Date> overlapDates(qint32 year, qint32 month);

// Puts the open bid month's nine overlap dates into
// prefsModule::myOverlapDates and has every line recompute its overlap
// values against them. The dates follow from the month's bidYear and
// folderMonthNumber, whatever month a calendar shows; a month that names no
// valid month leaves the list empty (no line then has overlap days).
void storeOverlap(BidMonth &month);

// The file's bytes, from the values storeOverlap left: big-endian 16-bit
// counts stored as count minus one, dates as big-endian doubles of their
// TotalSeconds, texts as one length byte and their bytes. None when the
// month has more lines, or a line more overlap days, than 16 bits can count.
std::optional<QByteArray> overlapData(const BidMonth &month);

// Keeps the bytes of the month's "Overlap Data" as they are now in
// month.overlapOnDisk, for saveOverlap to compare with (none without a
// file that reads whole).
void readOverlapOnDisk(BidMonth &month);

// Writes "Overlap Data" into the package folder, whole or not at all, where
// the file would change (velk::holdsAlready with month.overlapOnDisk and
// `unchanged`); a month without a package folder writes nothing. Answers
// why it did not write (the disk's words), none when it wrote or the file
// already held the bytes.
std::optional<QString>
saveOverlap(BidMonth &month, velk::Unchanged unchanged = velk::Unchanged::AsLastSeenAndStanding);

} // namespace overlap
