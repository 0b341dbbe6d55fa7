#include "staging.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "cidict.h"

namespace velk {

namespace {

// A staging folder's own lock file lies beside it, under the folder's name
// and this ending: the folder itself becomes the package.
constexpr char kLockEnding[] = ".lock";

std::function<int(int)> &lockRefusal()
{
    static std::function<int(int)> refusal;
    return refusal;
}

// Locks the whole file for this open file description, without waiting.
// An open file description lock (not flock) is a byte-range lock, which NFS
// and CIFS take on the server as they are (flock is only emulated there),
// and it belongs to the descriptor, not to the process: two holds in one
// Velk keep each other off as two Velks do, and closing another descriptor
// of the file never drops it.
int lockWhole(int fd)
{
    if (lockRefusal()) {
        if (const int refused = lockRefusal()(fd)) {
            errno = refused;
            return -1;
        }
    }
    struct flock whole
    {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole);
}

// How a lock file answered.
enum class Hold {
    Held,       // locked by this descriptor, and still the file of its name
    Busy,       // another Velk holds it
    Unlockable, // open, but the file system locks nothing here
    Failed,     // it could not be opened: a link, a folder, no room, no right
};

struct LockFile
{
    Hold hold = Hold::Failed;
    int fd = -1; // open while Held or Unlockable
};

// How long a Velk looks for a lock file to be free: one that makes its
// staging folder holds the data root's a moment only. A sweep gives up
// sooner (the next start sweeps again) than a download about to begin.
constexpr auto kPause = std::chrono::milliseconds(5);
constexpr int kMakeTries = 200;
constexpr int kSweepTries = 20;

// Opens the lock file `name` in the folder `dir`, making it when missing
// (for its owner only, never through a link), and locks it; while another
// Velk holds it, tries `tries` times a pause apart. A lock file that its
// holder removed meanwhile is opened anew: a lock counts only on the file
// that bears the name.
LockFile holdLockFile(int dir, const QByteArray &name, int tries)
{
    for (int tried = 1;; ++tried) {
        const int fd =
            ::openat(dir, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return {};
        struct stat opened
        {
        };
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return {};
        }
        int locked = 0;
        do {
            locked = lockWhole(fd);
        } while (locked != 0 && errno == EINTR);
        // Any answer but "held by another" is a file system that locks
        // nothing (ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL...).
        if (locked != 0 && errno != EAGAIN && errno != EACCES)
            return {Hold::Unlockable, fd};
        if (locked == 0) {
            struct stat named
            {
            };
            if (::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
                return {Hold::Held, fd};
        }
        ::close(fd);
        if (tried >= tries)
            return {Hold::Busy, -1};
        std::this_thread::sleep_for(kPause);
    }
}

int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// What lies at `name` in the folder `dir`, a link itself and not what it
// points at; false when nothing does.
bool statAt(int dir, const QString &name, struct stat &info)
{
    return ::fstatat(dir, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// How deep the sweep goes into a left folder: deeper than any archive
// unpacks, and within the descriptors a process has (one is open for each
// level on the way down).
constexpr int kDeepest = 64;
// How many left folders one sweep holds at once (two descriptors each).
constexpr qsizetype kMostHeld = 100;

// Removes all that the folder `folder` (a descriptor) holds, through
// descriptors only: each folder inside is entered by a descriptor opened
// without following a link, and a link is removed itself, never what it
// points at. What lies deeper than kDeepest stays, with the folders on its
// way.
void emptyFolder(int folder, int depth)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        return;
    DIR *entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    ::rewinddir(entries);
    // Listed whole before anything goes, so that a folder being emptied is
    // never read from meanwhile, and only one listing is open at a time.
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    for (const QByteArray &name : names) {
        struct stat info
        {
        };
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(info.st_mode)) {
            ::unlinkat(folder, name.constData(), 0);
            continue;
        }
        if (depth >= kDeepest)
            continue;
        const int inner =
            ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0)
            continue;
        emptyFolder(inner, depth + 1);
        ::close(inner);
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
}

// Removes the folder held by the descriptor `held`, named `name` in the
// folder `dir`: all it holds, wherever it now lies, then its name, only
// while that name still stands for the very folder held (never a link or
// another folder put in its place).
void removeHeldFolder(int dir, const QByteArray &name, int held)
{
    emptyFolder(held, 1);
    struct stat folder
    {
    };
    struct stat named
    {
    };
    if (::fstat(held, &folder) == 0 &&
        ::fstatat(dir, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(named.st_mode) && named.st_dev == folder.st_dev && named.st_ino == folder.st_ino)
        ::unlinkat(dir, name.constData(), AT_REMOVEDIR);
}

// Moves the item `name` of the folder `from` into the folder `to` under the
// same name, in one rename that never takes the place of an item there.
// Where the file system cannot rename on that condition, the name is
// looked up first, as a rename of a file by its path would.
bool moveUnder(int from, int to, const QByteArray &name)
{
    if (::renameat2(from, name.constData(), to, name.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    struct stat taken
    {
    };
    if (::fstatat(to, name.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return false;
    return ::renameat(from, name.constData(), to, name.constData()) == 0;
}

// Everything directly in a folder, hidden items and links included.
QStringList itemsOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The items of a folder by name in any letter case, each with its spelling
// on disk (of two that differ only in case, the first in name order): the
// folder is read once, however many names are looked up.
CaseInsensitiveDict<QString> itemsByName(const QString &folder)
{
    const QStringList names = itemsOf(folder);
    CaseInsensitiveDict<QString> items;
    items.reserve(names.size());
    for (const QString &name : names) {
        if (!items.hasKey(name))
            items.setValue(name, name);
    }
    return items;
}

std::function<void()> &joinedOne()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(const QString &)> &sweepHeld()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

std::function<void(const QString &)> &stagingMade()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

} // namespace

StagingFolder::StagingFolder(const QString &root)
{
    const int dir = openFolder(root);
    if (dir < 0)
        return;
    // Made and held as one step: the sweep of a Velk starting meanwhile
    // waits for the root, and then finds the folder held. Where the file
    // system locks nothing, the folder serves unheld.
    const LockFile rootHold = holdLockFile(dir, kDownloadsLock, kMakeTries);
    if (rootHold.fd >= 0) {
        m_folder = std::make_unique<QTemporaryDir>(
            QDir(root).filePath(QStringLiteral(".velk-download-XXXXXX")));
        if (m_folder->isValid()) {
            if (stagingMade())
                stagingMade()(m_folder->path());
            const QString lockFile = m_folder->path() + QLatin1StringView(kLockEnding);
            const LockFile hold =
                holdLockFile(dir, QFile::encodeName(QFileInfo(lockFile).fileName()), kMakeTries);
            if (hold.fd >= 0) {
                m_hold = hold.fd;
                m_lockFile = lockFile;
            } else {
                m_folder.reset();
            }
        }
        ::close(rootHold.fd);
    }
    ::close(dir);
}

StagingFolder::~StagingFolder()
{
    // The folder goes first, its lock file after it while still held: a
    // Velk starting meanwhile never finds the folder without it.
    m_folder.reset();
    if (m_hold >= 0) {
        ::unlink(QFile::encodeName(m_lockFile).constData());
        ::close(m_hold);
    }
}

bool StagingFolder::isValid() const
{
    return m_folder && m_folder->isValid() && m_hold >= 0;
}

QString StagingFolder::path() const
{
    return m_folder ? m_folder->path() : QString();
}

void StagingFolder::setAutoRemove(bool remove)
{
    if (m_folder)
        m_folder->setAutoRemove(remove);
}

bool moveBeside(const QString &apart, const QString &folder)
{
    const int from = openFolder(apart);
    const int to = openFolder(folder);
    const auto close = qScopeGuard([from, to] {
        for (const int fd : {from, to}) {
            if (fd >= 0)
                ::close(fd);
        }
    });
    if (from < 0 || to < 0)
        return false;
    // A name that joins the folder counts from then on: of two items whose
    // names differ only in letter case, the first lands.
    CaseInsensitiveDict<QString> there = itemsByName(folder);
    bool all = true;
    for (const QString &name : itemsOf(apart)) {
        if (there.hasKey(name))
            continue;
        if (!moveUnder(from, to, QFile::encodeName(name))) {
            all = false;
            continue;
        }
        there.setValue(name, name);
        if (joinedOne())
            joinedOne()();
    }
    return all;
}

QStringList removeLeftStagingFolders(const QString &root)
{
    static const QRegularExpression folderName(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.velk-download-[A-Za-z0-9]{6}")));
    static const QRegularExpression lockName(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\.velk-download-[A-Za-z0-9]{6})\\.lock")));
    const auto left = [](const QStringList &names) {
        QStringList matching;
        for (const QString &name : names) {
            if (folderName.match(name).hasMatch() || lockName.match(name).hasMatch())
                matching.append(name);
        }
        return matching;
    };
    // A data root that no download ever used is left as it is.
    if (left(itemsOf(root)).isEmpty())
        return {};
    const int dir = openFolder(root);
    if (dir < 0)
        return {};
    // The left folders are found and held while the root is; removing them
    // may take a while and needs only their own hold. Where nothing can be
    // held, nothing tells a left folder from one in use: all stay.
    const LockFile rootHold = holdLockFile(dir, kDownloadsLock, kSweepTries);
    if (rootHold.hold != Hold::Held) {
        if (rootHold.fd >= 0)
            ::close(rootHold.fd);
        ::close(dir);
        return {};
    }
    // Each left folder with its lock and a descriptor of the folder itself,
    // through which it is removed; or a lock file whose folder is gone. A
    // root that holds very many has the rest swept at the next start.
    struct Left
    {
        QString name; // the folder's
        int lock;
        int folder; // -1 where only the lock file was left
    };
    QList<Left> held;
    for (const QString &name : left(itemsOf(root))) {
        if (held.size() >= kMostHeld)
            break;
        struct stat info
        {
        };
        const QRegularExpressionMatch lock = lockName.match(name);
        const QString folder = lock.hasMatch() ? lock.captured(1) : name;
        const bool there = statAt(dir, folder, info);
        // A folder is held through its lock file, and a lock file alone only
        // when its folder is gone; a link or a file of either name stays.
        if (lock.hasMatch() ? there : !there || !S_ISDIR(info.st_mode))
            continue;
        const LockFile hold =
            holdLockFile(dir, QFile::encodeName(folder + QLatin1StringView(kLockEnding)), 1);
        if (hold.hold != Hold::Held) {
            if (hold.fd >= 0)
                ::close(hold.fd);
            continue;
        }
        const int opened = lock.hasMatch()
                               ? -1
                               : ::openat(dir, QFile::encodeName(folder).constData(),
                                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (!lock.hasMatch() && opened < 0) {
            ::close(hold.fd);
            continue;
        }
        held.append({folder, hold.fd, opened});
    }
    ::close(rootHold.fd);
    QStringList removed;
    for (const Left &each : held) {
        const QByteArray name = QFile::encodeName(each.name);
        struct stat info
        {
        };
        if (each.folder >= 0) {
            if (sweepHeld())
                sweepHeld()(QDir(root).filePath(each.name));
            removeHeldFolder(dir, name, each.folder);
            ::close(each.folder);
        }
        // The lock file goes once its folder has, while still held.
        if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
            ::unlinkat(dir, (name + kLockEnding).constData(), 0);
            if (each.folder >= 0)
                removed.append(each.name);
        }
        ::close(each.lock);
    }
    ::close(dir);
    return removed;
}

int lockWholeFile(int fd)
{
    int locked = 0;
    do {
        locked = lockWhole(fd);
    } while (locked != 0 && errno == EINTR);
    return locked;
}

void setLockRefusalForTest(std::function<int(int fd)> refusal)
{
    lockRefusal() = std::move(refusal);
}

void setJoinedOneForTest(std::function<void()> hook)
{
    joinedOne() = std::move(hook);
}

void setSweepHeldForTest(std::function<void(const QString &folder)> hook)
{
    sweepHeld() = std::move(hook);
}

void setStagingMadeForTest(std::function<void(const QString &folder)> hook)
{
    stagingMade() = std::move(hook);
}

} // namespace velk
