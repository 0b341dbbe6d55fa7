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
#include <QThreadPool>

#include "diskevents.h"
#include "files.h"
#include "heldremoval.h"
#include "newitems.h"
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

// How long a Velk looks for a lock file to be free: one that makes its
// staging folder holds the data root's a moment only. A sweep gives up
// sooner (the next start sweeps again) than a download about to begin.
constexpr auto kPause = std::chrono::milliseconds(5);
constexpr int kMakeTries = 200;
constexpr int kSweepTries = 20;
// A swap waits longer: the sweep holds the root while it settles a left
// folder's items, which may take a few renames on a slow disk.
constexpr int kSwapTries = 1000;

// Holds the lock file `name` of the folder `dir` (see holdFileAt), trying
// `tries` times a pause apart while another Velk holds it.
HeldFile holdLockFile(int dir, const QByteArray &name, int tries)
{
    return holdFileAt(dir, name.constData(), tries, kPause);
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

// The items of the open folder `folder` by name in any letter case, each
// with its spelling on disk (of two that differ only in case, the first in
// name order): the folder is read once, however many names are looked up.
CaseInsensitiveDict<QString> itemsByName(int folder)
{
    const QStringList names = namesAt(folder);
    CaseInsensitiveDict<QString> items;
    items.reserve(names.size());
    for (const QString &name : names) {
        if (!items.hasKey(name))
            items.setValue(name, name);
    }
    return items;
}

} // namespace

StagingFolder::StagingFolder(const QString &root)
{
    const UniqueFd dir = openFolder(root);
    if (!dir) {
        m_error = errno;
        return;
    }
    // Made and held as one step: the sweep of a Velk starting meanwhile
    // waits for the root, and then finds the folder held. Where the root's
    // lock file cannot be held (the file system locks nothing, or this user
    // cannot open it for writing), the folder serves unheld.
    const HeldFile rootHold = holdLockFile(dir.get(), kDownloadsLock, kMakeTries);
    m_busy = rootHold.lock == Locked::Busy;
    if (rootHold.lock == Locked::Held)
        makeHeld(root, dir.get());
    else if (!m_busy)
        makeUnheld(root);
}

bool StagingFolder::makeFolder(const QString &root, const QString &pattern)
{
    m_folder = makeNewFolder(root, pattern);
    m_error = m_folder.isEmpty() ? errno : 0;
    if (m_folder.isEmpty())
        return false;
    DiskEvents::current().stagingMade(m_folder);
    return true;
}

void StagingFolder::makeHeld(const QString &root, int dir)
{
    if (!makeFolder(root, QStringLiteral(".velk-download-XXXXXX")))
        return;
    const QString lockFile = m_folder + QLatin1StringView(kLockEnding);
    const QByteArray lockName = QFile::encodeName(QFileInfo(lockFile).fileName());
    HeldFile hold = holdLockFile(dir, lockName, kMakeTries);
    if (hold.lock == Locked::Held) {
        m_hold = std::move(hold.fd);
        m_lockFile = lockFile;
        return;
    }
    QDir(m_folder).removeRecursively();
    m_folder.clear();
    m_busy = hold.lock == Locked::Busy;
    if (m_busy)
        return;
    // Its own lock file cannot be held: it goes, and the folder serves
    // unheld under the name of one.
    if (hold.fd) {
        ::unlinkat(dir, lockName.constData(), 0);
        hold.fd.reset();
    }
    makeUnheld(root);
}

void StagingFolder::makeUnheld(const QString &root)
{
    makeFolder(root, unheldPattern());
}

StagingFolder::~StagingFolder()
{
    // An old item its operation set aside and could not put back (or a
    // package not yet in the Trash) never goes with the folder: the next
    // start settles it.
    if (!m_folder.isEmpty() && m_autoRemove && holdsUnsettled(m_folder))
        m_autoRemove = false;
    // The folder goes first, its lock file after it while still held: a
    // Velk starting meanwhile never finds the folder without it.
    if (!m_folder.isEmpty() && m_autoRemove) {
        DiskEvents::current().stagingRemoval(m_folder);
        QDir(m_folder).removeRecursively();
    }
    m_folder.clear();
    if (m_hold) {
        ::unlink(QFile::encodeName(m_lockFile).constData());
        m_hold.reset();
    }
}

bool StagingFolder::isValid() const
{
    return !m_folder.isEmpty();
}

QString StagingFolder::path() const
{
    return m_folder;
}

void StagingFolder::setAutoRemove(bool remove)
{
    m_autoRemove = remove;
}

int makeStagingWith(const QString &root, const QString &inside,
                    std::unique_ptr<StagingFolder> &staging)
{
    if (!makeFolderPath(root))
        return errno;
    staging = std::make_unique<StagingFolder>(root);
    if (!staging->isValid())
        return staging->error();
    return makeFolderPath(QDir(staging->path()).filePath(inside)) ? 0 : errno;
}

DataRootHold::DataRootHold(const QString &root)
{
    const UniqueFd dir = openFolder(root);
    if (!dir)
        return;
    HeldFile hold = holdLockFile(dir.get(), kDownloadsLock, kSwapTries);
    m_busy = hold.lock == Locked::Busy;
    if (hold.lock == Locked::Held)
        m_fd = std::move(hold.fd);
}

DataRootHold::~DataRootHold() = default;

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
    const UniqueFd from = openFolder(apart);
    const UniqueFd to = openFolder(folder);
    return from && to && moveBesideAt(from.get(), to.get(), stopped);
}

bool moveBesideAt(int from, int to, const std::function<bool()> &stopped)
{
    // A name that joins the folder counts from then on: of two items whose
    // names differ only in letter case, the first lands.
    CaseInsensitiveDict<QString> there = itemsByName(to);
    bool all = true;
    for (const QString &name : namesAt(from)) {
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
        DiskEvents::current().joinedOne();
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
    UniqueFd lock;
    UniqueFd folder; // none where only the lock file was left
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

// The items of the held data root `dir` the sweep may remove, in name
// order.
QStringList leftIn(int dir)
{
    QStringList matching;
    for (const QString &name : namesAt(dir)) {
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
std::vector<Left> holdLeft(int dir, const QString &root, QSet<QString> &tried, qsizetype room)
{
    const HeldFile rootHold = holdLockFile(dir, kDownloadsLock, kSweepTries);
    if (rootHold.lock == Locked::Busy)
        return {};
    const bool rootHeld = rootHold.lock == Locked::Held;
    const bool ownLocksServe = rootHold.lock == Locked::Failed;
    std::vector<Left> held;
    for (const QString &name : leftIn(dir)) {
        if (qsizetype(held.size()) >= room)
            break;
        if (tried.contains(name))
            continue;
        const bool unheld = unheldMakerGone(name);
        if (!rootHeld && !unheld && (!ownLocksServe || removalName().match(name).hasMatch()))
            continue;
        tried.insert(name);
        const auto openLeft = [dir](const QString &folder) {
            return openFolderAt(dir, QFile::encodeName(folder).constData());
        };
        if (unheld) {
            if (UniqueFd opened = openLeft(name)) {
                LeftAside aside = settleSetAside(dir, opened.get(), QDir(root).filePath(name));
                held.push_back({name, {}, std::move(opened), true, std::move(aside)});
            }
            continue;
        }
        if (removalName().match(name).hasMatch()) {
            if (UniqueFd opened = openLeft(name))
                held.push_back({name, {}, std::move(opened), false, {}});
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
        HeldFile hold =
            holdLockFile(dir, QFile::encodeName(folder + QLatin1StringView(kLockEnding)), 1);
        if (hold.lock != Locked::Held)
            continue;
        UniqueFd opened = lock.hasMatch() ? UniqueFd() : openLeft(folder);
        if (!lock.hasMatch() && !opened)
            continue;
        const LeftAside aside =
            opened ? settleSetAside(dir, opened.get(), QDir(root).filePath(folder)) : LeftAside{};
        held.push_back({folder, std::move(hold.fd), std::move(opened), false, aside});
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
bool removeLeft(int dir, const QString &root, Left &each, QSet<QString> &tried,
                const TrashSetAside &trash)
{
    const QByteArray name = QFile::encodeName(each.name);
    bool gone = false;
    if (each.folder && keepsSetAside(each, root, trash)) {
        // Nothing goes: the folder and its lock file stay for a later start.
    } else if (each.folder && !each.lock) {
        gone = removeHeldFolder(dir, name, each.folder.get());
    } else if (each.folder) {
        DiskEvents::current().sweepHeld(QDir(root).filePath(each.name));
        const QByteArray removal = renameForRemoval(dir, name, each.folder.get());
        if (!removal.isEmpty()) {
            tried.insert(QFile::decodeName(removal));
            gone = removeHeldFolder(dir, removal, each.folder.get());
        }
    }
    each.folder.reset();
    if (each.lock) {
        // The lock file goes once its folder's name is free, while still held.
        struct stat info
        {
        };
        if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            ::unlinkat(dir, (name + kLockEnding).constData(), 0);
        each.lock.reset();
    }
    return gone;
}

} // namespace

QStringList removeLeftStagingFolders(const QString &root, const TrashSetAside &trash)
{
    // Everything is decided and done through the data root held open, and
    // the left folders held in it. A data root that no download ever used
    // is left as it is.
    const UniqueFd dir = openFolder(root);
    if (!dir || leftIn(dir.get()).isEmpty())
        return {};
    // The left folders are found and held while the root is, a few at a
    // time; removing them may take a while and needs only their own hold.
    // A folder that could not be removed does not count toward the limit.
    QStringList removed;
    QSet<QString> tried;
    while (removed.size() < kMostSwept) {
        std::vector<Left> held = holdLeft(dir.get(), root, tried, kMostSwept - removed.size());
        if (held.empty())
            break;
        for (Left &each : held) {
            if (removeLeft(dir.get(), root, each, tried, trash))
                removed.append(each.name);
        }
    }
    return removed;
}

QStringList setAsideOutOfReach(const QString &root)
{
    QStringList out;
    const UniqueFd dir = openFolder(root);
    if (!dir)
        return out;
    for (const QString &name : namesAt(dir.get())) {
        if (!leftFolderName().match(name).hasMatch())
            continue;
        const QByteArray lock = QFile::encodeName(name + QLatin1StringView(kLockEnding));
        if (openAt(dir.get(), lock.constData(), O_RDWR))
            continue;
        if (errno != EACCES && errno != EPERM && errno != EROFS)
            continue;
        for (const SetAside kind : {SetAside::ToTrash, SetAside::Stay}) {
            const QString folder = setAsideFolder(QDir(root).filePath(name), kind);
            for (const QString &item : entryNames(folder))
                out.append(folder + u'/' + item);
        }
    }
    return out;
}

} // namespace velk
