#include "replacefolder.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fd.h"
#include "files.h"
#include "newitems.h"
#include "noreplace.h"
#include "setaside.h"
#include "staging.h"

namespace velk {

bool keepFolderPermissions(const QString &old, const QString &fresh)
{
    const auto open = [](const QString &path) {
        return openFolderAt(AT_FDCWD, QFile::encodeName(path).constData());
    };
    const UniqueFd from = open(old);
    const UniqueFd to = open(fresh);
    return from && to && keepPermissions(from.get(), to.get()) == 0;
}

bool replaceFolder(const QString &fresh, const QString &target, OtherItems others,
                   const QString &staging, bool *busy, QString *why)
{
    // The disk's words for the step that failed, taken before anything
    // else may change errno.
    const auto refused = [why](int error) {
        if (why)
            *why = diskReason(error);
        return false;
    };
    const QFileInfo place(target);
    const QString folder =
        setAsideFolder(staging, others == OtherItems::Go ? SetAside::Go : SetAside::Stay);
    QString old;
    QString aside;
    {
        const DataRootHold hold(place.path());
        if (busy)
            *busy = hold.busy();
        if (hold.busy())
            return false;
        old = findInFolder(place.path(), place.fileName());
        if (!old.isEmpty()) {
            // Only a folder is replaced: a file or a link by its name is
            // none of the data this replaces.
            if (!QFileInfo(old).isDir() || QFileInfo(old).isSymLink())
                return refused(ENOTDIR);
            // A folder another user holds is not touched (see openAt).
            if (!openFolderAt(AT_FDCWD, QFile::encodeName(old).constData(), O_PATH))
                return refused(errno);
            aside = folder + u'/' + QFileInfo(old).fileName();
            if (!makeFolderPath(folder) || !moveNoReplace(old, aside))
                return refused(errno);
            keepFolderPermissions(aside, fresh);
        }
        if (!moveNoReplace(fresh, target)) {
            const int error = errno;
            if (!aside.isEmpty())
                moveNoReplace(aside, old);
            return refused(error);
        }
    }
    if (others == OtherItems::Stay && !aside.isEmpty())
        moveBeside(aside, target);
    return true;
}

} // namespace velk
