#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "fd.h"

// Where a package download (or an update) is unpacked before it takes its
// place: a folder ".velk-download-XXXXXX" in the data root, beside the
// package folders, so that the finished package moves into place in one
// rename.
namespace velk {

// The lock file in the data root that the downloads share: it stays once
// made, and is none of the pilot's items.
inline constexpr char kDownloadsLock[] = ".velk-download.lock";

// A staging folder, held by this Velk from the moment it bears its name
// while it lives: a Velk started meanwhile leaves it alone. The hold is a
// lock on a file beside it, its name and ".lock" (a folder cannot be locked
// on every file system), with the data root's ".velk-download.lock" held
// while the folder is made. It is removed with all it holds when it ends,
// unless it was kept (moved into place), and its lock file after it. It is
// not valid when the data root is missing, the folder could not be made, or
// another Velk kept the data root's lock file for long. Where a lock file
// cannot be held (the file system locks nothing, or this user cannot open it
// for writing), it serves unheld, under a name that says which Velk made it
// (see unheld.h): the start-up sweep takes it for a left folder only once
// that Velk has ended. What an operation sets aside while it swaps an item
// of the data root lies in it (see setaside.h).
class StagingFolder final
{
public:
    explicit StagingFolder(const QString &root);
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    bool isValid() const;
    // Not valid because another Velk kept the data root's lock file, or a
    // lock file of the folder's name, all that while.
    bool busy() const { return m_busy; }
    // Why it is not valid otherwise, as the disk answered; 0 when it is.
    int error() const { return m_error; }
    QString path() const;
    void setAutoRemove(bool remove);

private:
    QString m_folder; // its path; empty while there is none
    bool m_autoRemove = true;
    bool m_busy = false;
    int m_error = 0;
    QString m_lockFile;
    UniqueFd m_hold; // the lock file, locked while this download uses the folder; none unheld

    // Makes the folder and holds it, with the data root (the open `dir`)
    // held; makes it unheld when its own lock file cannot be held.
    void makeHeld(const QString &root, int dir);
    void makeUnheld(const QString &root);
    // Makes the folder, for this Velk alone whatever the umask, under a
    // name of `pattern`.
    bool makeFolder(const QString &root, const QString &pattern);
};

// The data root's lock file, held while this lives: the renames of a Velk
// that swap an item of the data root (the old one set aside, the new one put
// in place, the old one put back) and those of a start that settles a left
// folder's items exclude each other. It waits a few seconds for another Velk
// to let it go. Where the disk locks nothing, or the file cannot be opened
// for writing, it holds nothing and the work goes on unheld.
class DataRootHold final
{
public:
    explicit DataRootHold(const QString &root);
    ~DataRootHold();
    DataRootHold(const DataRootHold &) = delete;
    DataRootHold &operator=(const DataRootHold &) = delete;

    // Another Velk kept it all that while: no swap begins.
    bool busy() const { return m_busy; }

private:
    UniqueFd m_fd;
    bool m_busy = false;
};

// Makes the data root `root` (with the folders it lies in) where it is
// missing, a staging folder in it into `staging`, and the folder `inside`
// (a name) in that, where a download is built. Answers 0 when all are
// made; else the error as the disk answered (0 too where another Velk kept
// the data root, see StagingFolder::busy), and `staging` is not valid or
// lacks `inside`.
int makeStagingWith(const QString &root, const QString &inside,
                    std::unique_ptr<StagingFolder> &staging);

// Ends a staging folder on a worker: its removal (unless it was kept) and
// its lock file's, so that no window waits for a slow disk. The
// application waits for such removals before it ends.
void discardInBackground(std::unique_ptr<StagingFolder> folder);
// Waits until every folder given to discardInBackground has ended.
void waitForDiscardedFolders();

// Moves every item of `apart` into `folder`, each in one rename, except the
// items whose name `folder` already has in any letter case: what is there
// first (a package's own files, checked) is never replaced. It stops between
// two renames once `stopped` answers true. Answers false when an item could
// not be moved or it stopped.
bool moveBeside(const QString &apart, const QString &folder,
                const std::function<bool()> &stopped = {});

// Moves a package that a left staging folder set aside for the Trash (the
// path `item`) out of it: to the Trash, or into the data root `root` where
// the Trash cannot take it. Answers whether it left the staging folder.
using TrashSetAside = std::function<bool(const QString &item, const QString &root)>;

// Removes the staging folders that a Velk which ended mid-download left in
// the data root: only folders named ".velk-download-" and six letters or
// digits, lying in `root` itself, that no running Velk holds, with their
// lock files, the lock files whose folder is gone, and the folders made
// unheld whose maker has ended. What such a folder set aside is settled
// first, while the data root is held (see settleSetAside), and the packages
// for the Trash are given to `trash`; a folder that still holds anything
// set aside stays for a later start. A folder held is then renamed, in the root and never
// replacing, to a removal name of the sweep's own (".velk-removing-" and six letters or digits),
// and emptied only once that rename succeeded, through the descriptor it is held by: links inside
// are removed, never followed, folders of any depth go, and its name goes only while it still
// stands for that folder. A folder that a Velk put in place meanwhile, or a link of either name, is
// left as it is. Folders of a removal name left by a sweep that ended are removed too. At most 100
// folders go at one start (those that could not be removed do not count). Where the file system
// locks nothing, only folders made unheld whose maker has ended are settled and removed. Answers
// the names of the folders removed.
QStringList removeLeftStagingFolders(const QString &root, const TrashSetAside &trash = {});

// What left staging folders of `root` (named ".velk-download-" and six
// letters or digits) hold set aside for the pilot (see setaside.h: the
// packages for the Trash, the old folders to join) where no start of this
// user can settle it: the folder's lock file cannot be opened for writing
// (a Velk run as another user made it). Each a path, for the pilot to be
// told where it lies.
QStringList setAsideOutOfReach(const QString &root);

} // namespace velk
