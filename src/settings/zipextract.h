#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QString>

namespace velk {

// Archives whose entries add up to more than this are refused (callers that
// unpack downloads pass the download size limit).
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
        WriteFailed, // the disk could not take `entry` whole (`reason` is the disk's own,
                     // "No space left on device"); no file bears its name, the entries
                     // after it were not touched
        CloseFailed, // closing the archive failed for `reason`
        Stopped,     // asked to stop; what was written so far stays
    };
    Status status = Status::Done;
    QString entry;
    QString reason;
};

// Extracts every entry of a ZIP archive below a target folder, in archive
// order, creating sub-folders as needed; each file is written whole, stored
// by the disk before it bears its name, and replaces an older one (a file
// the disk could not take whole leaves none under its name, and ends the
// extraction). Entries are confined to the folder: an absolute name, a ".."
// step, a link (in the archive or on the way on disk) or a special file is
// refused, as is an entry that would replace the archive itself, a name
// deeper than kZipMaxDepth, an archive whose entries add up to more than
// totalLimit bytes and one with more than entryLimit entries. An archive
// with two entries of one name (in any letter case) is refused before
// anything is written: the second would replace the first. When `stop`
// becomes true (from another thread) the extraction ends soon after.
ZipExtraction extractZip(const QString &archive, const QString &targetFolder,
                         qint64 totalLimit = kZipTotalLimit, qint64 entryLimit = kZipEntryLimit,
                         const std::atomic<bool> *stop = nullptr);

// An extraction that runs on a worker thread while the calling thread's
// events go on: the window that waits for it repaints and its Cancel is
// pressed. One window holds one.
class WorkerExtraction final
{
public:
    // extractZip of the archive into the folder, then, once every entry is
    // written, `then` on the worker as well (what must happen before the
    // caller's last Cancel point); answers when both have ended, with
    // Stopped when stop() was called meanwhile, even after the last entry
    // was written or `then` had run.
    ZipExtraction run(const QString &archive, const QString &targetFolder, qint64 totalLimit,
                      const std::function<void()> &then = {});
    // Whether run() is under way.
    bool running() const { return m_stop != nullptr; }
    // Whether stop() was called during the run() under way (asked on the
    // worker by `then`).
    bool stopRequested() const { return m_stop && m_stop->load(); }
    // Ends the extraction under way soon; what it wrote so far stays.
    void stop();

private:
    std::shared_ptr<std::atomic<bool>> m_stop;
};

// The message of an extraction that failed at an entry or at the close
// ("Extraction of "name" failed: reason", "Error: reason"); empty when it
// succeeded or the archive did not open.
QString extractionFailureText(const ZipExtraction &result);

} // namespace velk
