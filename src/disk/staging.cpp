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
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>

#include "files.h"
#include "heldremoval.h"
#include "noreplace.h"
#include "setaside.h"
#include "text/cidict.h"
#include "unheld.h"

namespace velk {

namespace {

// A staging folder's own lock file lies beside it, under the folder's name
// and this ending: the folder itself becomes the package.
constexpr char kLockEnding[] = ".lock";
// A left folder the sweep holds is renamed to such a name of its own, and
// followed by six letters or digits, before anything in it is removed.
constexpr char kRemovalPrefix[] = ".velk-removing-";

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
// A swap waits longer: the sweep holds the root while it settles a left
// folder's items, which may take a few renames on a slow disk.
constexpr int kSwapTries = 1000;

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
        const int locked = lockWholeFile(fd);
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

// What lies at `name` in the folder `dir`, a link itself and not what it
// points at; false when nothing does.
bool statAt(int dir, const QString &name, struct stat &info)
{
    return ::fstatat(dir, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// How many left folders one sweep removes, and holds at once (two
// descriptors each); a root that holds more has the rest swept at the next
// start.
constexpr qsizetype kMostSwept = 100;

// Renames the left folder `name` of `dir`, held by `held`, to a removal
// name of the sweep's own, never replacing, while the name still stands for
// the folder held: a Velk that puts its folder in place as a package
// meanwhile keeps it whole. Answers the removal name, empty when it could
// not be renamed.
QByteArray renameForRemoval(int dir, const QByteArray &name, int held)
{
    for (int tries = 0; tries < 10; ++tries) {
        if (!namesHeldFolder(dir, name, held))
            return {};
        const QByteArray removal = kRemovalPrefix + randomTail();
        const NoReplace moved =
            moveFolderNoReplace(dir, name.constData(), dir, removal.constData());
        if (moved == NoReplace::Taken)
            continue;
        if (moved == NoReplace::Failed)
            return {};
        if (namesHeldFolder(dir, removal, held))
            return removal;
        // Another folder took the name just before the rename: it goes back.
        moveFolderNoReplace(dir, removal.constData(), dir, name.constData());
        return {};
    }
    return {};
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

std::function<void(const QString &)> &stagingRemoval()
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
    // waits for the root, and then finds the folder held. Where the root's
    // lock file cannot be held (the file system locks nothing, or this user
    // cannot open it for writing), the folder serves unheld.
    const LockFile rootHold = holdLockFile(dir, kDownloadsLock, kMakeTries);
    m_busy = rootHold.hold == Hold::Busy;
    if (rootHold.hold == Hold::Held)
        makeHeld(root, dir);
    else if (!m_busy)
        makeUnheld(root);
    if (rootHold.fd >= 0)
        ::close(rootHold.fd);
    ::close(dir);
}

void StagingFolder::makeHeld(const QString &root, int dir)
{
    m_folder = std::make_unique<QTemporaryDir>(
        QDir(root).filePath(QStringLiteral(".velk-download-XXXXXX")));
    if (!m_folder->isValid())
        return;
    if (stagingMade())
        stagingMade()(m_folder->path());
    const QString lockFile = m_folder->path() + QLatin1StringView(kLockEnding);
    const QByteArray lockName = QFile::encodeName(QFileInfo(lockFile).fileName());
    const LockFile hold = holdLockFile(dir, lockName, kMakeTries);
    if (hold.hold == Hold::Held) {
        m_hold = hold.fd;
        m_lockFile = lockFile;
        return;
    }
    m_folder.reset();
    m_busy = hold.hold == Hold::Busy;
    if (m_busy)
        return;
    // Its own lock file cannot be held: it goes, and the folder serves
    // unheld under the name of one.
    if (hold.fd >= 0) {
        ::unlinkat(dir, lockName.constData(), 0);
        ::close(hold.fd);
    }
    makeUnheld(root);
}

void StagingFolder::makeUnheld(const QString &root)
{
    m_folder = std::make_unique<QTemporaryDir>(QDir(root).filePath(unheldPattern()));
    if (m_folder->isValid() && stagingMade())
        stagingMade()(m_folder->path());
}

StagingFolder::~StagingFolder()
{
    // An old item its operation set aside and could not put back (or a
    // package not yet in the Trash) never goes with the folder: the next
    // start settles it.
    if (m_folder && m_folder->isValid() && m_folder->autoRemove() &&
        holdsUnsettled(m_folder->path()))
        m_folder->setAutoRemove(false);
    if (m_folder && m_folder->isValid() && m_folder->autoRemove() && stagingRemoval())
        stagingRemoval()(m_folder->path());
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
    return m_folder && m_folder->isValid();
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

DataRootHold::DataRootHold(const QString &root)
{
    const int dir = openFolder(root);
    if (dir < 0)
        return;
    const LockFile hold = holdLockFile(dir, kDownloadsLock, kSwapTries);
    ::close(dir);
    m_busy = hold.hold == Hold::Busy;
    if (hold.hold == Hold::Held)
        m_fd = hold.fd;
    else if (hold.fd >= 0)
        ::close(hold.fd);
}

DataRootHold::~DataRootHold()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void discardInBackground(std::unique_ptr<StagingFolder> folder)
{
    if (folder)
        QThreadPool::globalInstance()->start([held = folder.release()] { delete held; });
}

void waitForDiscardedFolders()
{
    QThreadPool::globalInstance()->waitForDone();
}

bool moveBeside(const QString &apart, const QString &folder, const std::function<bool()> &stopped)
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
        if (stopped && stopped())
            return false;
        if (there.hasKey(name))
            continue;
        const QByteArray native = QFile::encodeName(name);
        if (!moveItemNoReplace(from, native.constData(), to, native.constData())) {
            all = false;
            continue;
        }
        there.setValue(name, name);
        if (joinedOne())
            joinedOne()();
    }
    return all;
}

namespace {

// What the sweep holds of one left folder: the folder with its lock and a
// descriptor of the folder itself, through which it is removed; a lock
// file whose folder is gone; a folder left by a sweep that was removing
// it, which needs no lock; or a folder made unheld whose maker has ended.
struct Left
{
    QString name; // the folder's
    int lock = -1;
    int folder = -1; // -1 where only the lock file was left
    bool unheld = false;
    LeftAside aside; // what it set aside and still holds
};

const QRegularExpression &leftFolderName()
{
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.velk-download-[A-Za-z0-9]{6}")));
    return name;
}

const QRegularExpression &leftLockName()
{
    static const QRegularExpression name(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\.velk-download-[A-Za-z0-9]{6})\\.lock")));
    return name;
}

const QRegularExpression &removalName()
{
    static const QRegularExpression name(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QLatin1StringView(kRemovalPrefix)) +
        QStringLiteral("[A-Za-z0-9]{6}")));
    return name;
}

// The items of the root the sweep may remove, in name order.
QStringList leftIn(const QString &root)
{
    QStringList matching;
    for (const QString &name : itemsOf(root)) {
        if (leftFolderName().match(name).hasMatch() || leftLockName().match(name).hasMatch() ||
            removalName().match(name).hasMatch() || unheldMakerGone(name))
            matching.append(name);
    }
    return matching;
}

// Holds, while the root's lock file is held, up to `room` left items of the
// root not yet in `tried`, adds them there, and settles what each left
// folder set aside. Where the disk locks nothing, nothing tells a left
// folder from one in use: only the folders made unheld whose maker has ended
// are taken then; none while another Velk holds the root. Where the root's
// lock file cannot be opened (a Velk run as another user left it), a left
// folder is still taken once its own lock is held, so that what it set
// aside (a package with its bid order) comes back.
QList<Left> holdLeft(int dir, const QString &root, QSet<QString> &tried, qsizetype room)
{
    const LockFile rootHold = holdLockFile(dir, kDownloadsLock, kSweepTries);
    const auto release = qScopeGuard([&rootHold] {
        if (rootHold.fd >= 0)
            ::close(rootHold.fd);
    });
    if (rootHold.hold == Hold::Busy)
        return {};
    const bool rootHeld = rootHold.hold == Hold::Held;
    const bool ownLocksServe = rootHold.hold == Hold::Failed;
    QList<Left> held;
    for (const QString &name : leftIn(root)) {
        if (held.size() >= room)
            break;
        if (tried.contains(name))
            continue;
        const bool unheld = unheldMakerGone(name);
        if (!rootHeld && !unheld && (!ownLocksServe || removalName().match(name).hasMatch()))
            continue;
        tried.insert(name);
        const auto openFolderAt = [dir](const QString &folder) {
            return ::openat(dir, QFile::encodeName(folder).constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        };
        if (unheld) {
            const int opened = openFolderAt(name);
            if (opened >= 0)
                held.append(
                    {name, -1, opened, true, settleSetAside(root, QDir(root).filePath(name))});
            continue;
        }
        if (removalName().match(name).hasMatch()) {
            const int opened = openFolderAt(name);
            if (opened >= 0)
                held.append({name, -1, opened, false, {}});
            continue;
        }
        struct stat info
        {
        };
        const QRegularExpressionMatch lock = leftLockName().match(name);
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
        const int opened = lock.hasMatch() ? -1 : openFolderAt(folder);
        if (!lock.hasMatch() && opened < 0) {
            ::close(hold.fd);
            continue;
        }
        held.append(
            {folder, hold.fd, opened, false,
             opened >= 0 ? settleSetAside(root, QDir(root).filePath(folder)) : LeftAside{}});
    }
    return held;
}

// Whether a left folder still holds anything set aside once its packages
// for the Trash were given to `trash`.
bool keepsSetAside(const Left &each, const QString &root, const TrashSetAside &trash)
{
    bool keeps = each.aside.unsettled;
    for (const QString &item : each.aside.toTrash) {
        if (!trash || !trash(item, root))
            keeps = true;
    }
    return keeps;
}

// Removes what the sweep holds of one left folder; answers whether a folder
// went. A left folder is first renamed to a removal name of the sweep's
// own, and only then emptied; one that still holds anything set aside stays.
bool removeLeft(int dir, const QString &root, const Left &each, QSet<QString> &tried,
                const TrashSetAside &trash)
{
    const QByteArray name = QFile::encodeName(each.name);
    bool gone = false;
    if (each.folder >= 0 && keepsSetAside(each, root, trash)) {
        // Nothing goes: the folder and its lock file stay for a later start.
    } else if (each.folder >= 0 && each.lock < 0) {
        gone = removeHeldFolder(dir, name, each.folder);
    } else if (each.folder >= 0) {
        if (sweepHeld())
            sweepHeld()(QDir(root).filePath(each.name));
        const QByteArray removal = renameForRemoval(dir, name, each.folder);
        if (!removal.isEmpty()) {
            tried.insert(QFile::decodeName(removal));
            gone = removeHeldFolder(dir, removal, each.folder);
        }
    }
    if (each.folder >= 0)
        ::close(each.folder);
    if (each.lock >= 0) {
        // The lock file goes once its folder's name is free, while still held.
        struct stat info
        {
        };
        if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            ::unlinkat(dir, (name + kLockEnding).constData(), 0);
        ::close(each.lock);
    }
    return gone;
}

} // namespace

QStringList removeLeftStagingFolders(const QString &root, const TrashSetAside &trash)
{
    // A data root that no download ever used is left as it is.
    if (leftIn(root).isEmpty())
        return {};
    const int dir = openFolder(root);
    if (dir < 0)
        return {};
    // The left folders are found and held while the root is, a few at a
    // time; removing them may take a while and needs only their own hold.
    // A folder that could not be removed does not count toward the limit.
    QStringList removed;
    QSet<QString> tried;
    while (removed.size() < kMostSwept) {
        const QList<Left> held = holdLeft(dir, root, tried, kMostSwept - removed.size());
        if (held.isEmpty())
            break;
        for (const Left &each : held) {
            if (removeLeft(dir, root, each, tried, trash))
                removed.append(each.name);
        }
    }
    ::close(dir);
    return removed;
}

QStringList setAsideOutOfReach(const QString &root)
{
    QStringList out;
    const int dir = openFolder(root);
    if (dir < 0)
        return out;
    for (const QString &name : itemsOf(root)) {
        if (!leftFolderName().match(name).hasMatch())
            continue;
        const QByteArray lock = QFile::encodeName(name + QLatin1StringView(kLockEnding));
        const int fd = ::openat(dir, lock.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        if (errno != EACCES && errno != EPERM && errno != EROFS)
            continue;
        for (const SetAside kind : {SetAside::ToTrash, SetAside::Stay}) {
            const QString folder = setAsideFolder(QDir(root).filePath(name), kind);
            for (const QString &item : itemsOf(folder))
                out.append(folder + u'/' + item);
        }
    }
    ::close(dir);
    return out;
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

void setStagingRemovalForTest(std::function<void(const QString &folder)> hook)
{
    stagingRemoval() = std::move(hook);
}

} // namespace velk
