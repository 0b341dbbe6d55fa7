/*
 * Finds a place on a different file system from the test profile and removes its traces
 * afterwards. The constructor tries a tmpfs mount first and falls back to a new folder in
 * /dev/shm; m_path and m_top are set only on success, m_whyNone only when both ways fail. The
 * destructor reads m_mounted and m_path to choose the matching cleanup. A data root moved here by
 * holdDataRoot() is unlinked before either cleanup.
 */
#include "support/otherdisk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "disk/files.h"

namespace velktest {

namespace {

const QString kShm = QStringLiteral("/dev/shm");

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// This user's Trash at the top of /dev/shm.
QString shmTrash()
{
    return kShm + QStringLiteral("/.Trash-") + QString::number(::geteuid());
}

} // namespace

OtherDisk::OtherDisk()
{
    const QString mountPoint = m_base.filePath(QStringLiteral("disk"));
    QDir().mkpath(mountPoint);
    // Reported as the reason when the process is not root and so never tries the mount; a failed
    // try replaces it with errno.
    int mountError = EPERM;
    if (::geteuid() == 0) {
        if (::mount("velk-test", native(mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=16m,mode=0755") == 0) {
            m_mounted = true;
            m_top = mountPoint;
            m_path = mountPoint;
            return;
        }
        mountError = errno;
    }
    struct stat home
    {
    };
    struct stat shm
    {
    };
    struct stat shared
    {
    };
    const QString profile = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A differing st_dev is what makes this another disk: rename() cannot cross it. lstat() must
    // fail, so even a dangling link named .Trash rules the folder out.
    if (::stat(native(profile).constData(), &home) == 0 &&
        ::stat(native(kShm).constData(), &shm) == 0 && S_ISDIR(shm.st_mode) &&
        shm.st_dev != home.st_dev && ::access(native(kShm).constData(), W_OK | X_OK) == 0 &&
        ::lstat(native(kShm + QStringLiteral("/.Trash")).constData(), &shared) != 0) {
        QByteArray pattern = native(kShm + QStringLiteral("/velk-test-XXXXXX"));
        if (::mkdtemp(pattern.data())) {
            m_top = kShm;
            m_path = QFile::decodeName(pattern);
            return;
        }
    }
    m_whyNone = QStringLiteral("no other disk: no file system could be mounted (") +
                QString::fromLocal8Bit(std::strerror(mountError)) +
                QStringLiteral(") and /dev/shm is not another disk open to this user without a "
                               "shared Trash");
}

OtherDisk::~OtherDisk()
{
    // The data root is a link here; QFile::remove() takes the link away and leaves the folder it
    // names.
    if (m_holdsDataRoot)
        QFile::remove(velk::dataRoot());
    if (m_mounted) {
        ::umount2(native(m_top).constData(), MNT_DETACH);
        return;
    }
    if (m_path.isEmpty())
        return;
    QDir(m_path).removeRecursively();
    // Only what came from this test's folder leaves the Trash of /dev/shm:
    // other tests may be using it at the same time.
    const QString trash = shmTrash();
    // Notes in this Trash carry paths relative to /dev/shm, so a file from
    // /dev/shm/velk-test-Ab12Cd is noted as velk-test-Ab12Cd/name and matches; the slash keeps out
    // longer folder names that begin alike.
    const QString prefix = QFileInfo(m_path).fileName() + u'/';
    const QStringList notes = QDir(trash + QStringLiteral("/info")).entryList(QDir::Files);
    for (const QString &note : notes) {
        const QString notePath = trash + QStringLiteral("/info/") + note;
        QString from;
        QFile file(notePath);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith("Path="))
                    from = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
            }
        }
        if (!from.startsWith(prefix))
            continue;
        // Dropping the 10 characters of ".trashinfo" gives the entry's name: report.pdf.trashinfo
        // belongs to files/report.pdf.
        const QString entry = trash + QStringLiteral("/files/") + note.chopped(10);
        if (QFileInfo(entry).isDir() && !QFileInfo(entry).isSymLink())
            QDir(entry).removeRecursively();
        else
            QFile::remove(entry);
        QFile::remove(notePath);
    }
    // Left only when someone else's entries are still in it.
    ::rmdir(native(trash + QStringLiteral("/files")).constData());
    ::rmdir(native(trash + QStringLiteral("/info")).constData());
    ::rmdir(native(trash).constData());
}

bool OtherDisk::holdDataRoot()
{
    const QString root = m_path + QStringLiteral("/Velk");
    QDir(velk::dataRoot()).removeRecursively();
    m_holdsDataRoot = QDir().mkpath(root) && QFile::link(root, velk::dataRoot());
    return m_holdsDataRoot;
}

bool OtherDisk::makeReadOnly()
{
    // A remount sets the flags anew, so nosuid and nodev are named again.
    return m_mounted && ::mount(nullptr, native(m_top).constData(), nullptr,
                                MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

} // namespace velktest
