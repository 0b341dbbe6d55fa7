#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "disk/diskevents.h"

class QObject;

// Readable texts in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << ']';
}

namespace velktest {

// Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME at a temporary folder, and
// XDG_RUNTIME_DIR at another, for the life of the test program.
class TestProfile
{
public:
    TestProfile();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime; // made for its owner only, as the folder must be
};

// The folder of a named fixture case under tests/fixtures.
QString fixturePath(const QString &relative);

// Writes bytes to a file, creating its folder; fails the test on error.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Every file under a folder, hidden ones too, as "path=bytes" with its path
// from there, in name order.
QStringList filesUnder(const QString &folder);
// Writes each "path=bytes" under a folder.
void putFiles(const QString &folder, const QStringList &files);
// Sets or clears the immutable flag of a file or folder, which stops every
// user alike, root too (tests run as root, whom modes do not stop). Answers
// whether the disk took it.
bool setImmutable(const QString &path, bool on);

// While it lives, the thread that made it reaches the disk as the
// unprivileged user and group 65534 (its file-system ids; the other threads
// stay root), so that modes stop it as they stop a pilot: a folder of mode
// 0555 cannot be written, one of 0000 cannot be read. Each of `folders`
// and the folders above them that others cannot pass are made passable
// meanwhile. The global thread pool's workers started meanwhile end with it.
class AsUnprivilegedUser
{
public:
    explicit AsUnprivilegedUser(const QStringList &folders);
    ~AsUnprivilegedUser();
    AsUnprivilegedUser(const AsUnprivilegedUser &) = delete;
    AsUnprivilegedUser &operator=(const AsUnprivilegedUser &) = delete;

    // Why the thread could not become the user, for the skip message; empty
    // when it did.
    QString whyNot() const { return m_whyNot; }

private:
    QList<std::pair<QString, unsigned>> m_passable; // each folder, its mode before
    QString m_whyNot;
};

// Runs `press` on the test's thread, from its event loop, at the moment the
// n-th unpacking on a worker (counted from 1) has ended, every entry of a
// sound archive written, before the window that waits for it hears so: a
// Cancel pressed there is as late as a Cancel can come.
class AtArchiveUnpacked final : public velk::DiskEvents
{
public:
    AtArchiveUnpacked(int nth, std::function<void()> press);
    ~AtArchiveUnpacked() override;

    // Whether `press` has run.
    bool pressed() const { return m_pressed; }

    void extractionEnded() override;

private:
    std::unique_ptr<QObject> m_here;
    int m_nth;
    std::function<void()> m_press;
    int m_unpacked = 0; // counted on the workers, one after the other
    bool m_pressed = false;
    std::optional<Scope> m_scope;
};

// While it lives, the locks that keep one Velk off another's staging folders
// are refused as a file system refuses them: NFS (where flock is emulated by
// byte-range locks) and CIFS lock only a file open for writing; some file
// systems lock nothing at all.
class LocksRefused final : public velk::DiskEvents
{
public:
    enum class Where {
        OnFilesNotOpenForWriting,
        Everywhere,
    };
    explicit LocksRefused(Where where);
    ~LocksRefused() override;

    int lockRefused(int fd) override;

private:
    Where m_where;
    std::optional<Scope> m_scope;
};

// Counts, while it lives, the download folders removed on the GUI thread and
// elsewhere.
class StagingRemovals final : public velk::DiskEvents
{
public:
    StagingRemovals();
    ~StagingRemovals() override;

    int onGuiThread() const { return m_onGuiThread; }
    int onWorkers() const { return m_onWorkers; }

    void stagingRemoval(const QString &folder) override;

private:
    std::atomic<int> m_onGuiThread = 0;
    std::atomic<int> m_onWorkers = 0;
    std::optional<Scope> m_scope;
};

// While it lives, a file (made when missing) that this user cannot open for
// writing, as a lock file left by a Velk run as root or made read-only by a
// restore is to an ordinary user: for him its mode says so, for root a
// read-only mount of the file over itself.
class UnwritableFile
{
public:
    explicit UnwritableFile(const QString &path);
    ~UnwritableFile();
    UnwritableFile(const UnwritableFile &) = delete;
    UnwritableFile &operator=(const UnwritableFile &) = delete;

    // Why the file could not be made unwritable, for the skip message; empty
    // when it is.
    QString whyNot() const { return m_whyNot; }

private:
    QString m_path;
    QString m_whyNot;
    bool m_mounted = false;
};

// The disks a download is tried on, by what they lock: every file; only a
// file open for writing (NFS, CIFS); nothing; and every file, beside a
// data-root lock file that Velk cannot open for writing (left by a Velk run
// as root, or made read-only by a restore).
struct LockCase
{
    const char *name;
    std::optional<LocksRefused::Where> refused;
    bool unwritableLockFile = false;
};
inline const LockCase kLockCases[] = {
    {"locks every file", std::nullopt},
    {"locks only files open for writing", LocksRefused::Where::OnFilesNotOpenForWriting},
    {"locks nothing", LocksRefused::Where::Everywhere},
    {"a lock file Velk cannot open for writing", std::nullopt, true},
};

// While it lives, the disk of a case: its locks refused as it refuses them
// and, for an unwritable lock file, `lockFile` holding "left by root" and
// made unwritable.
class LockDisk
{
public:
    LockDisk(const LockCase &lockCase, const QString &lockFile);
    LockDisk(const LockDisk &) = delete;
    LockDisk &operator=(const LockDisk &) = delete;

    // Whether the case can be played here; when not, says why on the test's
    // output, so that a loop passes on to its next case (a GTEST_SKIP would
    // drop the cases after it).
    bool playable() const;

private:
    const char *m_name;
    std::optional<LocksRefused> m_refused;
    std::optional<UnwritableFile> m_unwritable;
};

} // namespace velktest
