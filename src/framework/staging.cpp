#include "staging.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "files.h"

namespace velk {

namespace {

// The folder itself, never a link to one, locked for this process; -1 when
// it is no folder or another Velk holds it.
int holdFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// How long a Velk looks for the data root to be free: one that makes its
// staging folder holds it a moment only. A sweep gives up sooner (the next
// start sweeps again) than a download about to begin.
constexpr auto kRootPause = std::chrono::milliseconds(5);
constexpr int kMakeTries = 200;
constexpr int kSweepTries = 20;

// The data root, locked for this process while a staging folder is made and
// held in it, or while a sweep looks for the left ones and holds them: a
// sweep never meets a folder that is made and not yet held. -1 when it is
// no folder or stays held by another Velk.
int holdRoot(const QString &root, int tries)
{
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    for (int tried = 1; ::flock(fd, LOCK_EX | LOCK_NB) != 0; ++tried) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || tried >= tries) {
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(kRootPause);
    }
    return fd;
}

// Removes a folder and all it holds; a link is removed itself, and what it
// points at is never entered.
void removeTree(const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            removeTree(entry.filePath());
        else
            QFile::remove(entry.filePath());
    }
    QDir().rmdir(folder);
}

// Everything directly in a folder, hidden items and links included.
QStringList itemsOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::function<void(const QString &)> &stagingMade()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

} // namespace

StagingFolder::StagingFolder(const QString &root)
{
    // Made and held as one step: the sweep of a Velk starting meanwhile
    // waits for the root, and then finds the folder held.
    const int rootHold = holdRoot(root, kMakeTries);
    if (rootHold < 0)
        return;
    m_folder = std::make_unique<QTemporaryDir>(
        QDir(root).filePath(QStringLiteral(".velk-download-XXXXXX")));
    if (m_folder->isValid()) {
        if (stagingMade())
            stagingMade()(m_folder->path());
        m_hold = holdFolder(m_folder->path());
    }
    ::close(rootHold);
}

StagingFolder::~StagingFolder()
{
    m_folder.reset();
    if (m_hold >= 0)
        ::close(m_hold);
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

bool putInPlace(const QString &from, const QString &folder, const QString &aside)
{
    struct Placed
    {
        QString name;
        QString replaced; // the item it took the place of, empty when none
    };
    QList<Placed> placed;
    const auto asideOf = [&aside](const QString &item) {
        return QDir(aside).filePath(QFileInfo(item).fileName());
    };
    const auto putBack = [&] {
        for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
            QDir().rename(QDir(folder).filePath(it->name), QDir(from).filePath(it->name));
            if (!it->replaced.isEmpty())
                QDir().rename(asideOf(it->replaced), it->replaced);
        }
    };
    for (const QString &name : itemsOf(from)) {
        // The item of this very name, else one of another letter case.
        const QString exact = QDir(folder).filePath(name);
        struct stat info
        {
        };
        const QString replaced = ::lstat(QFile::encodeName(exact).constData(), &info) == 0
                                     ? exact
                                     : findInFolder(folder, name);
        if (!replaced.isEmpty() && !QDir().rename(replaced, asideOf(replaced))) {
            putBack();
            return false;
        }
        if (!QDir().rename(QDir(from).filePath(name), exact)) {
            if (!replaced.isEmpty())
                QDir().rename(asideOf(replaced), replaced);
            putBack();
            return false;
        }
        placed.append({name, replaced});
    }
    return true;
}

bool moveBeside(const QString &apart, const QString &folder)
{
    bool all = true;
    for (const QString &name : itemsOf(apart)) {
        if (!findInFolder(folder, name).isEmpty())
            continue;
        if (!QDir().rename(QDir(apart).filePath(name), QDir(folder).filePath(name)))
            all = false;
    }
    return all;
}

QStringList removeLeftStagingFolders(const QString &root)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.velk-download-[A-Za-z0-9]{6}")));
    // The left folders are found and held while the root is; removing them
    // may take a while and needs only their own hold.
    const int rootHold = holdRoot(root, kSweepTries);
    if (rootHold < 0)
        return {};
    QList<std::pair<QString, int>> held;
    const QStringList names =
        QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QString path = QDir(root).filePath(name);
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        if (const int hold = holdFolder(path); hold >= 0)
            held.append({name, hold});
    }
    ::close(rootHold);
    QStringList removed;
    for (const auto &[name, hold] : held) {
        const QString path = QDir(root).filePath(name);
        removeTree(path);
        ::close(hold);
        if (!QFileInfo::exists(path))
            removed.append(name);
    }
    return removed;
}

void setStagingMadeForTest(std::function<void(const QString &folder)> hook)
{
    stagingMade() = std::move(hook);
}

} // namespace velk
