#include "trash.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace velk {

namespace {

// Names taken in the Trash are followed by "-0001" to "-9999"; past that the
// entry stays where it is.
constexpr int kMostClashes = 9999;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// `what`, with the system's reason for an error number; the system's words
// for a move between disks speak of a "link", so that one is said plainly.
QString failure(int error, const QString &what)
{
    const QString why =
        error == EXDEV ? QStringLiteral("it is on another disk") : qt_error_string(error);
    return what + QStringLiteral(" (") + why + u')';
}

// Whether this user may look into a folder and, when asked, write in it.
bool mayUse(const QString &folder, bool write, QString &reason)
{
    const QByteArray name = native(folder);
    if (::faccessat(AT_FDCWD, name.constData(), X_OK, AT_EACCESS) != 0) {
        reason = failure(errno, shown(folder) + QStringLiteral(" cannot be looked into"));
        return false;
    }
    if (write && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) {
        reason = failure(errno, shown(folder) + QStringLiteral(" cannot be written"));
        return false;
    }
    return true;
}

// Whether the entry can leave its folder: it is there, its folder can be
// written, and a folder, whose ".." changes on the way, can be written too.
bool mayLeave(const QString &source, QString &reason)
{
    const QByteArray name = native(source);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0) {
        reason = errno == ENOENT ? QStringLiteral("it is no longer there")
                                 : failure(errno, QStringLiteral("it cannot be reached"));
        return false;
    }
    // A link whose target is gone is no entry the pilot could get back.
    if (S_ISLNK(info.st_mode) && !QFileInfo::exists(source)) {
        reason = QStringLiteral("it is no longer there");
        return false;
    }
    if (!mayUse(QFileInfo(source).absolutePath(), true, reason))
        return false;
    if (S_ISDIR(info.st_mode) &&
        ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
        reason = failure(errno, QStringLiteral("it cannot be written"));
        return false;
    }
    return true;
}

// A folder of the pilot's Trash, made when it is missing. A file, or
// anything else in its place, is not written into.
bool homeTrashPart(const QString &path, bool write, QString &reason)
{
    const QByteArray name = native(path);
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) != 0) {
        if (errno != ENOENT) {
            reason = failure(errno, shown(path) + QStringLiteral(" cannot be reached"));
            return false;
        }
        if (::mkdir(name.constData(), 0700) == 0)
            return true;
        reason = failure(errno, shown(path) + QStringLiteral(" cannot be made"));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        reason = shown(path) + QStringLiteral(" is not a folder");
        return false;
    }
    return mayUse(path, write, reason);
}

// A folder of a Trash on another disk, made for this user alone when it is
// missing. It must be a real folder of his: a link, or a folder of someone
// else, could lead the entry where he would not find it again.
bool ownTrashPart(const QString &path, QString &reason)
{
    const QByteArray name = native(path);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0) {
        if (errno != ENOENT) {
            reason = failure(errno, shown(path) + QStringLiteral(" cannot be reached"));
            return false;
        }
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            reason = failure(errno, shown(path) + QStringLiteral(" cannot be made"));
            return false;
        }
        if (::lstat(name.constData(), &info) != 0) {
            reason = failure(errno, shown(path) + QStringLiteral(" cannot be reached"));
            return false;
        }
    }
    if (S_ISLNK(info.st_mode))
        reason = shown(path) + QStringLiteral(" is a link");
    else if (!S_ISDIR(info.st_mode))
        reason = shown(path) + QStringLiteral(" is not a folder");
    else if (info.st_uid != ::geteuid())
        reason = shown(path) + QStringLiteral(" belongs to another user");
    else
        return mayUse(path, true, reason);
    return false;
}

// The mount a path lies on, links followed: an entry is renamed only within
// its mount. The device stands in where the system names no mount.
struct Volume
{
    bool known = false;
    bool hasMount = false;
    quint64 mount = 0;
    dev_t device = 0;

    bool same(const Volume &other) const
    {
        if (!known || !other.known)
            return false;
        return hasMount && other.hasMount ? mount == other.mount : device == other.device;
    }
};

Volume volumeOf(const QString &path)
{
    Volume volume;
    struct statx info
    {
    };
    if (::statx(AT_FDCWD, native(path).constData(), 0, STATX_MNT_ID, &info) != 0)
        return volume;
    volume.known = true;
    volume.hasMount = (info.stx_mask & STATX_MNT_ID) != 0;
    volume.mount = info.stx_mnt_id;
    volume.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    return volume;
}

// The top folder of the mount that holds `folder` (a path without links):
// the highest folder above it still on that mount. Each step takes one name
// off the path.
QString topOf(const QString &folder, const Volume &volume)
{
    QString top = folder;
    for (;;) {
        const QString up = QFileInfo(top).path();
        if (up.size() >= top.size() || !volumeOf(up).same(volume))
            return top;
        top = up;
    }
}

// Moves the entry into a Trash whose folders are in place, under its own
// name or the first numbered one nobody holds. The note is made first and
// only under a name nobody holds, so that two moves of one name never meet;
// then the entry follows under that name. `origin` is where the note says it
// came from.
TrashMove putInto(const QString &trash, const QString &source, const QString &origin)
{
    TrashMove move;
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    const QString name = QFileInfo(source).fileName();
    const QByteArray note =
        "[Trash Info]\nPath=" + QUrl::toPercentEncoding(origin, "/") + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
        '\n';
    const QString cannotWrite = shown(info) + QStringLiteral(" cannot be written");
    for (int clash = 0; clash <= kMostClashes; ++clash) {
        const QString candidate =
            clash == 0 ? name
                       : name + u'-' + QStringLiteral("%1").arg(clash, 4, 10, QLatin1Char('0'));
        const QString target = files + u'/' + candidate;
        struct stat taken
        {
        };
        if (::lstat(native(target).constData(), &taken) == 0)
            continue;
        // Only a name that is surely free is free: a folder that cannot be
        // looked into holds no "too many" entries, it holds unknown ones.
        if (errno != ENOENT) {
            move.reason = failure(errno, shown(files) + QStringLiteral(" cannot be looked into"));
            return move;
        }
        const QString notePath = info + u'/' + candidate + QStringLiteral(".trashinfo");
        const int fd = ::open(native(notePath).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            move.reason = failure(errno, cannotWrite);
            return move;
        }
        qsizetype done = 0;
        while (done < note.size()) {
            const ssize_t n = ::write(fd, note.constData() + done, size_t(note.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                move.reason = failure(n < 0 ? errno : ENOSPC, cannotWrite);
                break;
            }
            done += n;
        }
        if (::close(fd) != 0 && move.reason.isEmpty())
            move.reason = failure(errno, cannotWrite);
        if (move.reason.isEmpty() &&
            ::rename(native(source).constData(), native(target).constData()) != 0)
            move.reason = failure(errno, QStringLiteral("it cannot be moved into ") + shown(files));
        if (!move.reason.isEmpty()) {
            ::unlink(native(notePath).constData());
            return move;
        }
        move.moved = true;
        move.name = candidate;
        return move;
    }
    move.reason = QStringLiteral("the Trash holds too many entries named ") + name;
    return move;
}

// The pilot's own Trash, for entries on the disk of the data home; the note
// names the whole path.
TrashMove moveToHomeTrash(const QString &source)
{
    TrashMove move;
    const QString trash = trashFolder();
    if (!homeTrashPart(trash, false, move.reason) ||
        !homeTrashPart(trash + QStringLiteral("/files"), true, move.reason) ||
        !homeTrashPart(trash + QStringLiteral("/info"), true, move.reason))
        return move;
    return putInto(trash, source, source);
}

// A Trash of the entry's own disk, at the top of its mount: the shared
// ".Trash" (a real folder with the sticky bit) holds one folder per user;
// failing that, the user's own ".Trash-<uid>". The note names the path from
// the top, so that the entry goes back where it was wherever the disk is
// mounted next.
TrashMove moveToDiskTrash(const QString &source, const QString &folder, const Volume &volume)
{
    TrashMove move;
    char *resolved = ::realpath(native(folder).constData(), nullptr);
    if (!resolved) {
        move.reason = failure(errno, shown(folder) + QStringLiteral(" cannot be reached"));
        return move;
    }
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);
    const QDir top(topOf(real, volume));
    const QString origin = top.relativeFilePath(real + u'/' + QFileInfo(source).fileName());
    const QString uid = QString::number(::geteuid());
    const auto parts = [](const QString &trash, QString &reason) {
        return ownTrashPart(trash, reason) &&
               ownTrashPart(trash + QStringLiteral("/files"), reason) &&
               ownTrashPart(trash + QStringLiteral("/info"), reason);
    };

    QStringList refused;
    const QString shared = top.filePath(QStringLiteral(".Trash"));
    struct stat info
    {
    };
    if (::lstat(native(shared).constData(), &info) == 0) {
        QString reason;
        if (S_ISLNK(info.st_mode))
            reason = shown(shared) + QStringLiteral(" is a link");
        else if (!S_ISDIR(info.st_mode))
            reason = shown(shared) + QStringLiteral(" is not a folder");
        else if ((info.st_mode & S_ISVTX) == 0)
            reason = shown(shared) + QStringLiteral(" is not shared safely (no sticky bit)");
        else if (const QString trash = shared + u'/' + uid; parts(trash, reason)) {
            move = putInto(trash, source, origin);
            if (move.moved)
                return move;
            reason = move.reason;
        }
        refused.append(reason);
    } else if (errno != ENOENT) {
        refused.append(failure(errno, shown(shared) + QStringLiteral(" cannot be reached")));
    }

    const QString own = top.filePath(QStringLiteral(".Trash-") + uid);
    QString reason;
    if (parts(own, reason)) {
        move = putInto(own, source, origin);
        if (move.moved)
            return move;
        reason = move.reason;
    }
    refused.append(reason);
    // Copying it into the pilot's Trash on the other disk could take long and
    // leave half an entry; it stays, and he is told why.
    move.moved = false;
    move.reason = refused.join(QStringLiteral("; "));
    return move;
}

} // namespace

QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash");
}

TrashMove moveToTrash(const QString &path)
{
    TrashMove move;
    const QString source = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!mayLeave(source, move.reason))
        return move;
    // The pilot's Trash takes what lies on its own mount; anything else goes
    // to the Trash of its own disk, since a rename never crosses mounts.
    const QString folder = QFileInfo(source).absolutePath();
    const Volume volume = volumeOf(folder);
    const QString home = trashFolder();
    Volume homeVolume = volumeOf(home);
    if (!homeVolume.known)
        homeVolume = volumeOf(QFileInfo(home).absolutePath());
    if (!volume.known || !homeVolume.known || volume.same(homeVolume))
        return moveToHomeTrash(source);
    return moveToDiskTrash(source, folder, volume);
}

} // namespace velk
