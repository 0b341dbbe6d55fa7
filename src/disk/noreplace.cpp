#include "noreplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "diskevents.h"
#include "fd.h"

namespace velk {

namespace {

// The path of `name` in the open folder `folder`, for the disk events.
QString pathOf(int folder, const char *name)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + QString::number(folder)) + u'/' +
           QFile::decodeName(name);
}

// Removes the folder `name` of the open folder `folder` while it is still
// the empty folder `made`: a folder with anything in it, or another item in
// its place, stays.
void removeIfStill(int folder, const char *name, const struct stat &made)
{
    struct stat now
    {
    };
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(now.st_mode) &&
        sameItem(now, made))
        ::unlinkat(folder, name, AT_REMOVEDIR);
}

} // namespace

int renameNoReplace(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (DiskEvents::current().refusesNoReplace()) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE);
}

NoReplace renameOntoReservation(int fromFolder, const char *from, int toFolder, const char *to,
                                const std::function<bool(const struct stat &made)> &made)
{
    if (::mkdirat(toFolder, to, 0700) != 0)
        return errno == EEXIST ? NoReplace::Taken : NoReplace::Failed;
    struct stat reserved
    {
    };
    const bool known = ::fstatat(toFolder, to, &reserved, AT_SYMLINK_NOFOLLOW) == 0;
    int error = errno;
    if (made && (!known || !made(reserved))) {
        if (known) {
            error = errno;
            removeIfStill(toFolder, to, reserved);
        }
        errno = error;
        return NoReplace::Failed;
    }
    DiskEvents::current().reserved(pathOf(toFolder, to));
    if (::renameat(fromFolder, from, toFolder, to) == 0)
        return NoReplace::Done;
    error = errno;
    // Removing a folder fails while anything is in it; a file or another
    // folder put in its place stays.
    if (known)
        removeIfStill(toFolder, to, reserved);
    errno = error;
    return error == ENOTEMPTY || error == EEXIST || error == ENOTDIR ? NoReplace::Taken
                                                                     : NoReplace::Failed;
}

NoReplace moveFolderNoReplace(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (renameNoReplace(fromFolder, from, toFolder, to) == 0)
        return NoReplace::Done;
    if (errno == EEXIST)
        return NoReplace::Taken;
    if (errno != EINVAL)
        return NoReplace::Failed;
    return renameOntoReservation(fromFolder, from, toFolder, to);
}

bool moveItemNoReplace(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (renameNoReplace(fromFolder, from, toFolder, to) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    struct stat taken
    {
    };
    if (::fstatat(toFolder, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::renameat(fromFolder, from, toFolder, to) == 0;
}

bool moveNoReplace(const QString &from, const QString &to)
{
    return moveItemNoReplace(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                             QFile::encodeName(to).constData());
}

} // namespace velk
