#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velktest {

// A FUSE disk of the older protocol, mounted for the test over a folder of
// its own by tools/fusepassthrough.py: like NFS clients and older FUSE
// disks, it answers EINVAL to a rename that must not replace, and it shows
// inode numbers of its own, two for two names of one file. Unmounted when
// this ends.
class FuseDisk final
{
public:
    // How the disk answers a sync of a file.
    enum class Sync { Writes, FailsAsFull };
    // A disk that fills: once `fullAfter` bytes in all have been written to
    // it, a write takes what still fits and every later one answers ENOSPC;
    // a file cut shorter or removed frees nothing (a full NFS server, a
    // copy-on-write disk). Negative: it never fills.
    explicit FuseDisk(Sync sync = Sync::Writes, qint64 fullAfter = -1);

    // One file the disk took bytes for, in the order it first took them.
    struct Written
    {
        QString path;  // from the disk's top folder, "/Velk/PS"
        qint64 before; // the bytes the disk had taken in all before its first
        qint64 bytes;  // the bytes it took for the file in all
    };
    // The same disk that also notes every file it takes bytes for (see
    // written()).
    static FuseDisk noting(Sync sync = Sync::Writes);
    // The same disk that refuses every change of mode with `error` (EPERM,
    // ENOTSUP or ENOSYS), as some sshfs and FUSE disks do; a file made on it
    // still has the mode asked.
    static FuseDisk refusingChmod(int error);
    // The same disk showing fixed permissions, as NTFS or exFAT through
    // FUSE do: every folder 0755, every file 0644, whatever it was made
    // with; a change of mode is taken and changes nothing.
    static FuseDisk fixedMode();
    // The same disk reading folders as sshfs does: a folder handle already
    // read once, read again from its start (rewinddir) after the folder
    // changed, lists nothing, and the folder then lists nothing to every
    // reader for `emptyFor` seconds.
    static FuseDisk staleOnReread(double emptyFor);
    // The same disk whose inode numbers do not stay, as sshfs's: each name
    // shows a number of its own, and all are given anew after
    // forgetNumbers(), as once the kernel forgot the disk's items.
    static FuseDisk numbersForgotten();
    // The same disk showing inode numbers as ext4 gives them and an NFS
    // export of it shows them: each item the lowest number no item holds,
    // so that an item made after one was removed takes its number.
    static FuseDisk numbersReused();
    // The same disk whose times are whole seconds and whose change time is
    // the modification time, as sshfs shows them; with `numbersReused`, it
    // also shows inode numbers as numbersReused() does.
    static FuseDisk wholeSeconds(bool numbersReused = false);
    // Makes a disk of numbersForgotten() forget the numbers it gave; the
    // next look at a name shows a new one. False when it cannot be told.
    bool forgetNumbers() const;
    // The same disk that turns slow when told (slowDown()): every call then
    // waits `seconds` before it is served, as on a slow network disk.
    static FuseDisk slowing(double seconds);
    // The same disk, that every user may use (mounted by root): the kernel
    // checks each call against the items' owners and modes, and an item
    // made on it is its maker's, as on a network disk its users share.
    static FuseDisk sharedByItsUsers();
    // Makes a disk of slowing() slow from now on. False when it cannot be
    // told.
    bool slowDown() const;
    // The files it took bytes for so far, when it notes them.
    QList<Written> written() const;
    ~FuseDisk();
    Q_DISABLE_COPY_MOVE(FuseDisk)

    // The disk's top folder, where it is mounted; empty when it is not.
    QString path() const { return m_path; }
    // Mounts the disk again at its place, as a disk mounted again after the
    // machine slept or the network came back: it then shows another device
    // number and numbers of its own for every item (the old mount is held
    // until the new one answers, so that its device number is not given
    // again). False, with the disk unmounted, when it could not be mounted
    // again.
    bool remount();
    // The process that serves the disk (a stopped one leaves every call on
    // the disk waiting, as a network disk whose server is down).
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    // Why no disk could be mounted, for the skip message.
    QString whyNone() const { return m_whyNone; }

private:
    FuseDisk(Sync sync, qint64 fullAfter, bool noting, int chmodRefused = 0, bool fixedMode = false,
             double staleEmptyFor = -1, bool numbersForgotten = false, bool numbersReused = false,
             bool wholeSeconds = false, double delay = -1, bool shared = false);
    // Starts the tool serving the disk at its mount point; true once it
    // answers.
    bool mount();

    QTemporaryDir m_base;
    QStringList m_arguments;
    std::unique_ptr<QProcess> m_process;
    QString m_path;
    QString m_whyNone;
    QString m_log;
};

// While it lives, the server of a FUSE disk is stopped: every call on the
// disk waits, as on a network disk whose server is down. So that a test
// held by the disk still ends, the server goes on by itself once `bound`
// has passed, and outlasted() then tells that something waited that long.
class StoppedDisk final
{
public:
    StoppedDisk(const FuseDisk &disk, std::chrono::milliseconds bound);
    ~StoppedDisk();
    Q_DISABLE_COPY_MOVE(StoppedDisk)

    // Whether the server was stopped at all.
    bool stopped() const { return m_stopped; }
    // Whether the bound passed while this lived (something waited on the
    // disk that long).
    bool outlasted() const;

private:
    qint64 m_pid;
    bool m_stopped = false;
    mutable std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_ending = false;
    bool m_outlasted = false;
    std::thread m_watch;
};

// Whether the first thread of the process `pid` (a Velk's window's thread)
// waits in a call on a FUSE disk for its server's answer, as the system
// tells it.
bool waitsOnFuseDisk(qint64 pid);

// An old month and a folder of the pilot's kept on `disk` and linked into
// the Velk folder `root` as "CDATL5.737" (its "TRIPS" reads "old month")
// and "Old hotel data" (holding "notes.txt"), as a pilot keeps months on a
// network disk. False when a link could not be made.
bool linkMonthAndFolderFrom(const FuseDisk &disk, const QString &root);

} // namespace velktest
