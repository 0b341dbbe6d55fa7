/*
 * Swaps a new folder into the place of an old one by renames, with the set-aside name on disk as
 * the only record of progress. replaceFolder calls finishReplacing before the swap, to free that
 * name, and after it, to clear the old folder.
 */
#include "replacefolder.h"

#include <QDir>
#include <QFileInfo>

#include "files.h"
#include "staging.h"

namespace velk {

QString setAsideName(const QString &name)
{
    return name + QStringLiteral(".old");
}

bool finishReplacing(const QString &target, OtherItems others)
{
    const QFileInfo place(target);
    const QString aside = QDir(place.path()).filePath(setAsideName(place.fileName()));
    const QFileInfo left(aside);
    // isDir follows links, so a link is tested for separately; a dangling one still counts as
    // left.
    if (!left.isDir() || left.isSymLink())
        return !left.exists() && !left.isSymLink();
    const QString now = findInFolder(place.path(), place.fileName());
    if (now.isEmpty())
        return QDir().rename(aside, target);
    if (others == OtherItems::Stay && QFileInfo(now).isDir() && !QFileInfo(now).isSymLink())
        moveBeside(aside, now);
    return QDir(aside).removeRecursively();
}

bool replaceFolder(const QString &fresh, const QString &target, OtherItems others)
{
    if (!finishReplacing(target, others))
        return false;
    const QFileInfo place(target);
    const QString aside = QDir(place.path()).filePath(setAsideName(place.fileName()));
    const QString old = findInFolder(place.path(), place.fileName());
    if (!old.isEmpty() && !QDir().rename(old, aside))
        return false;
    if (!QDir().rename(fresh, target)) {
        // old keeps the spelling found on disk, so the folder gets its own letter case back.
        if (!old.isEmpty())
            QDir().rename(aside, old);
        return false;
    }
    finishReplacing(target, others);
    return true;
}

} // namespace velk
