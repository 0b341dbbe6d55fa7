#include "owner.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "files.h"
#include "heldremoval.h"

namespace velk {

namespace {

// The owner and group an item made in the open folder `dir` is to have;
// false when nothing is to be given (Velk does not run as root, or the
// folder cannot be looked at).
bool ownerToGive(int dir, struct stat &folder)
{
    return ::geteuid() == 0 && ::fstat(dir, &folder) == 0;
}

bool hasOwner(const struct stat &item, const struct stat &folder)
{
    return item.st_uid == folder.st_uid && item.st_gid == folder.st_gid;
}

// Gives the open folder `dir` and all it holds `owner`'s owner and group,
// through held folders, one at a time.
void giveAll(int dir, const struct stat &owner)
{
    (void)::fchownat(dir, "", owner.st_uid, owner.st_gid, AT_EMPTY_PATH);
    for (const QString &each : namesAt(dir)) {
        const QByteArray name = QFile::encodeName(each);
        struct stat item
        {
        };
        if (::fstatat(dir, name.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISLNK(item.st_mode))
            continue;
        if (!S_ISDIR(item.st_mode)) {
            if (!hasOwner(item, owner))
                (void)::fchownat(dir, name.constData(), owner.st_uid, owner.st_gid,
                                 AT_SYMLINK_NOFOLLOW);
            continue;
        }
        if (const UniqueFd inner = openFolderAt(dir, name.constData()))
            giveAll(inner.get(), owner);
    }
}

} // namespace

void giveTreeOwner(const QString &into, const QString &tree)
{
    struct stat owner
    {
    };
    const UniqueFd folder = openFolder(into);
    if (!folder || !ownerToGive(folder.get(), owner))
        return;
    const QByteArray path = QFile::encodeName(tree);
    if (const UniqueFd top = openFolderAt(AT_FDCWD, path.constData()))
        giveAll(top.get(), owner);
    else if (const UniqueFd item = openAt(AT_FDCWD, path.constData(), O_PATH))
        giveFolderOwner(folder.get(), item.get());
}

void giveFolderOwner(int dir, int fd)
{
    struct stat folder
    {
    };
    struct stat item
    {
    };
    if (!ownerToGive(dir, folder) || ::fstat(fd, &item) != 0 || S_ISLNK(item.st_mode) ||
        hasOwner(item, folder))
        return;
    // Through the descriptor itself, whatever the name now stands for; one
    // held O_PATH takes it as the item's own path.
    (void)::fchownat(fd, "", folder.st_uid, folder.st_gid, AT_EMPTY_PATH);
}

void giveFolderOwnerAt(int dir, const char *name)
{
    struct stat folder
    {
    };
    struct stat item
    {
    };
    if (!ownerToGive(dir, folder) || ::fstatat(dir, name, &item, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISLNK(item.st_mode) || hasOwner(item, folder))
        return;
    (void)::fchownat(dir, name, folder.st_uid, folder.st_gid, AT_SYMLINK_NOFOLLOW);
}

void giveFolderOwner(const QString &path)
{
    if (::geteuid() != 0)
        return;
    const QFileInfo item(path);
    if (const UniqueFd dir = openFolder(item.absolutePath()))
        giveFolderOwnerAt(dir.get(), QFile::encodeName(item.fileName()).constData());
}

bool mayWriteThroughLink(const struct stat &link, const struct stat &reached)
{
    return ::geteuid() != 0 || link.st_uid == 0 || link.st_uid == reached.st_uid;
}

bool makeFolderPath(const QString &path)
{
    // The folders missing, from the innermost out; made, and given their
    // owner, from the outermost in, each after the folder it lies in has
    // its own.
    QStringList missing;
    for (QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
         !QFileInfo::exists(at) && !QFileInfo(at).isSymLink(); at = QFileInfo(at).absolutePath()) {
        if (QFileInfo(at).isRoot())
            break;
        missing.prepend(at);
    }
    for (const QString &made : missing) {
        const QFileInfo folder(made);
        const UniqueFd parent = openFolderAt(AT_FDCWD, QFile::encodeName(folder.path()).constData(),
                                             O_PATH, Link::Followed);
        if (!parent)
            return false;
        const QByteArray name = QFile::encodeName(folder.fileName());
        if (makeOwnFolderAt(parent.get(), name.constData(), 0777) == 0)
            giveFolderOwnerAt(parent.get(), name.constData());
        else if (errno != EEXIST)
            return false;
    }
    if (QFileInfo(path).isDir())
        return true;
    errno = ENOTDIR;
    return false;
}

QString makeNewFolder(const QString &folder, const QString &pattern)
{
    const UniqueFd dir =
        openFolderAt(AT_FDCWD, QFile::encodeName(folder).constData(), O_PATH, Link::Followed);
    if (!dir)
        return {};
    QByteArray name = QFile::encodeName(pattern);
    if (!name.endsWith("XXXXXX")) {
        errno = EINVAL;
        return {};
    }
    name.chop(6);
    // As QTemporaryDir, a name taken is tried again under other letters.
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray each = name + randomTail();
        if (makeOwnFolderAt(dir.get(), each.constData(), S_IRWXU) == 0)
            return QDir(folder).filePath(QFile::decodeName(each));
        if (errno != EEXIST)
            return {};
    }
    return {};
}

UniqueFd makeFileAt(int dir, const char *name)
{
    UniqueFd file = openOwnFileAt(dir, name, O_CREAT | O_EXCL);
    if (file)
        giveFolderOwner(dir, file.get());
    return file;
}

UniqueFd makeFileAfreshAt(int dir, const char *name)
{
    ::unlinkat(dir, name, 0);
    return makeFileAt(dir, name);
}

} // namespace velk
