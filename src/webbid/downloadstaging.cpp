/*
 * Holds a download in a hidden, locked temporary folder and moves its items to their real place by
 * renames that can be undone. The lock is what tells a folder in use from a leftover: it lasts as
 * long as the owner's descriptor and goes with the process, so removeLeftStagingFolders deletes
 * only folders it can lock itself. putInPlace swaps items in and parks the replaced ones aside,
 * while moveBeside fills only names that are still free.
 */
#include "downloadstaging.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "framework/files.h"

namespace WebBid {

namespace {

// The folder itself, never a link to one, locked for this process; -1 when
// it is no folder or another Velk holds it.
int holdFolder(const QString &path)
{
    // Without O_CLOEXEC a program started from here would inherit the descriptor, and the folder
    // would stay locked until that program ended too.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // LOCK_NB makes a held lock fail at once instead of waiting for its owner.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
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
        // isDir() follows links and is true for a link to a folder as well, so the second test is
        // needed to send such a link to QFile::remove.
        if (entry.isDir() && !entry.isSymLink())
            removeTree(entry.filePath());
        else
            QFile::remove(entry.filePath());
    }
    // rmdir takes only an empty folder, so an item that could not be removed keeps the folder in
    // place.
    QDir().rmdir(folder);
}

// Everything directly in a folder, hidden items and links included.
QStringList itemsOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The six X are replaced with random letters; the name must go on matching the pattern in
// removeLeftStagingFolders.
StagingFolder::StagingFolder(const QString &root)
    : m_folder(std::make_unique<QTemporaryDir>(
          QDir(root).filePath(QStringLiteral(".velk-download-XXXXXX"))))
{
    if (m_folder->isValid())
        m_hold = holdFolder(m_folder->path());
}

StagingFolder::~StagingFolder()
{
    // The folder goes while the lock is still held, so no other process can claim it half removed.
    // With auto-remove off it stays on disk, unlocked from here on.
    m_folder.reset();
    if (m_hold >= 0)
        ::close(m_hold);
}

bool StagingFolder::isValid() const
{
    return m_folder->isValid();
}

QString StagingFolder::path() const
{
    return m_folder->path();
}

void StagingFolder::setAutoRemove(bool remove)
{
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
        // Newest first, and each new item out before the old one returns, because the rename
        // refuses a target that exists.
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
        // lstat also finds a link whose target is gone, which still occupies the name.
        const QString replaced = ::lstat(QFile::encodeName(exact).constData(), &info) == 0
                                     ? exact
                                     : velk::findInFolder(folder, name);
        if (!replaced.isEmpty() && !QDir().rename(replaced, asideOf(replaced))) {
            putBack();
            return false;
        }
        if (!QDir().rename(QDir(from).filePath(name), exact)) {
            // This item is not in the placed list yet, so what it replaced is put back here before
            // the earlier ones.
            if (!replaced.isEmpty())
                QDir().rename(asideOf(replaced), replaced);
            putBack();
            return false;
        }
        placed.append({name, replaced});
    }
    return true;
}

// An item already in the folder wins: its counterpart stays behind and does not count as a
// failure. A failed rename gives false, but the remaining items are still tried.
bool moveBeside(const QString &apart, const QString &folder)
{
    bool all = true;
    for (const QString &name : itemsOf(apart)) {
        if (!velk::findInFolder(folder, name).isEmpty())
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
    QStringList removed;
    const QStringList names =
        QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QString path = QDir(root).filePath(name);
        struct stat info
        {
        };
        // The listing includes links to folders; lstat looks at the link itself, so these are
        // skipped.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        const int hold = holdFolder(path);
        if (hold < 0)
            continue;
        removeTree(path);
        ::close(hold);
        // Only a folder that is really gone is reported.
        if (!QFileInfo::exists(path))
            removed.append(name);
    }
    return removed;
}

} // namespace WebBid
