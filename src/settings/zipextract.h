#pragma once

#include <QString>

namespace velk {

// Archives whose entries add up to more than this are refused.
inline constexpr qint64 kZipTotalLimit = qint64(1) << 30;
// Archives with more entries than this are refused before anything is written.
inline constexpr qint64 kZipEntryLimit = 20000;
// Entries whose names nest more folders than this are refused.
inline constexpr int kZipMaxDepth = 32;

// What became of an extraction.
struct ZipExtraction
{
    enum class Status {
        Done,        // every entry extracted, archive closed
        NotOpened,   // missing, damaged or not a ZIP archive
        EntryFailed, // `entry` failed for `reason`; the entries after it were not touched
        CloseFailed, // closing the archive failed for `reason`
    };
    Status status = Status::Done;
    QString entry;
    QString reason;
};

// Extracts every entry of a ZIP archive below a target folder, in archive
// order, creating sub-folders as needed; files are written whole and replace
// older ones. Entries are confined to the folder: an absolute name, a ".."
// step, a link (in the archive or on the way on disk) or a special file is
// refused, as is an entry that would replace the archive itself, a name
// deeper than kZipMaxDepth, an archive whose entries add up to more than
// totalLimit bytes and one with more than entryLimit entries.
ZipExtraction extractZip(const QString &archive, const QString &targetFolder,
                         qint64 totalLimit = kZipTotalLimit, qint64 entryLimit = kZipEntryLimit);

// The message of an extraction that failed at an entry or at the close
// ("Extraction of "name" failed: reason", "Error: reason"); empty when it
// succeeded or the archive did not open.
QString extractionFailureText(const ZipExtraction &result);

} // namespace velk
