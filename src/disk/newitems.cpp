#include "newitems.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "files.h"

namespace velk {

bool makeFolderPath(const QString &path)
{
    // The folders missing, from the innermost out; made from the outermost
    // in.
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
        if (makeOwnFolderAt(parent.get(), name.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    // Opened as a folder, so that the way to one that was there is judged
    // as the way to one made.
    const UniqueFd made =
        openFolderAt(AT_FDCWD, QFile::encodeName(path).constData(), O_PATH, Link::Followed);
    if (made)
        return true;
    if (errno == ELOOP || errno == ENOENT)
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
    return openOwnFileAt(dir, name, O_CREAT | O_EXCL);
}

UniqueFd makeFileAfreshAt(int dir, const char *name)
{
    ::unlinkat(dir, name, 0);
    return makeFileAt(dir, name);
}

} // namespace velk
