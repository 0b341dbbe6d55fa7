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

namespace WebBid {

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

} // namespace

StagingFolder::StagingFolder(const QString &root)
    : m_folder(std::make_unique<QTemporaryDir>(
          QDir(root).filePath(QStringLiteral(".velk-download-XXXXXX"))))
{
    if (m_folder->isValid())
        m_hold = holdFolder(m_folder->path());
}

StagingFolder::~StagingFolder()
{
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
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        const int hold = holdFolder(path);
        if (hold < 0)
            continue;
        removeTree(path);
        ::close(hold);
        if (!QFileInfo::exists(path))
            removed.append(name);
    }
    return removed;
}

} // namespace WebBid
