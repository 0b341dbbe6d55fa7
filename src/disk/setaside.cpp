#include "setaside.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fd.h"
#include "files.h"
#include "heldremoval.h"
#include "noreplace.h"
#include "staging.h"

namespace velk {

namespace {

// What a package's name becomes when it is kept aside, after its own name.
const QString kReplaced = QStringLiteral(" (replaced ");

const char *setAsideName(SetAside kind)
{
    switch (kind) {
    case SetAside::ToTrash:
        return "set-aside-for-trash";
    case SetAside::Go:
        return "set-aside-to-go";
    case SetAside::Stay:
        return "set-aside-to-join";
    }
    return "";
}

QByteArray native(const QString &name)
{
    return QFile::encodeName(name);
}

// The set-aside folder of `kind` in the held staging folder `staging`, open.
// Only Velk makes these folders: anything else by their names (a link, a
// file) holds nothing set aside, is removed with the staging folder and
// never followed; not valid then.
UniqueFd openSetAside(int staging, SetAside kind)
{
    return openFolderAt(staging, setAsideName(kind));
}

// The name the held data root `root` gives the item `place` in any letter
// case (of two, the first in name order); empty when none.
QString nameIn(int root, const QString &place)
{
    for (const QString &name : namesAt(root)) {
        if (name.compare(place, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

// Whether the place `place` of the held data root `root` is free: nothing
// bears its name in any letter case, not even a link to nothing.
bool placeIsFree(int root, const QString &place)
{
    struct stat info
    {
    };
    return nameIn(root, place).isEmpty() &&
           ::fstatat(root, native(place).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0;
}

// Joins the items of the old folder `name` of the set-aside folder `aside`
// into the new folder `now` of the held data root `root` (at `rootPath`)
// under names it lacks; what cannot join brings the old folder out into the
// data root under a name the pilot sees. Answers that name's path, empty
// when all joined; `unsettled` is set when `now` is no real folder (it stays
// for a later start) or the old folder could not come out.
QString joinOrKeep(int root, const QString &rootPath, int aside, const QString &name,
                   const QString &now, bool &unsettled)
{
    // Only into a real folder; where the new one is none, it stays for a
    // later start.
    const UniqueFd item = openFolderAt(aside, native(name).constData(), O_PATH);
    const UniqueFd into =
        now.isEmpty() ? UniqueFd() : openFolderAt(root, native(now).constData(), O_PATH);
    if (!item || !into) {
        unsettled = true;
        return {};
    }
    // Each is listed through its own descriptor, which a folder that
    // cannot be read does not give.
    const UniqueFd from = openFolderAt(item.get(), ".");
    const UniqueFd to = openFolderAt(into.get(), ".");
    if (from && to && moveBesideAt(from.get(), to.get()))
        return {};
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    const QString kept = name + QStringLiteral(" (not joined ") + stamp;
    for (int n = 0; n < 100; ++n) {
        const QString place = kept + (n == 0 ? QString() : QStringLiteral(" %1").arg(n + 1)) + u')';
        if (placeIsFree(root, place) &&
            moveItemNoReplace(aside, native(name).constData(), root, native(place).constData()))
            return QDir(rootPath).filePath(place);
    }
    unsettled = true;
    return {};
}

} // namespace

QString setAsideFolder(const QString &staging, SetAside kind)
{
    return staging + u'/' + QLatin1StringView(setAsideName(kind));
}

QString placeOfSetAside(SetAside kind, const QString &name)
{
    if (kind != SetAside::ToTrash)
        return name;
    const qsizetype at = name.indexOf(kReplaced);
    return at > 0 ? name.left(at) : name;
}

LeftAside settleSetAside(int root, int left, const QString &leftPath)
{
    LeftAside rest;
    for (const SetAside kind : {SetAside::ToTrash, SetAside::Go, SetAside::Stay}) {
        const UniqueFd folder = openSetAside(left, kind);
        if (!folder)
            continue;
        for (const QString &name : namesAt(folder.get())) {
            const QString place = placeOfSetAside(kind, name);
            if (placeIsFree(root, place)) {
                // Set aside, and the new item never came: it goes back.
                if (!moveItemNoReplace(folder.get(), native(name).constData(), root,
                                       native(place).constData()))
                    rest.unsettled = true;
                continue;
            }
            switch (kind) {
            case SetAside::ToTrash:
                rest.toTrash.append(setAsideFolder(leftPath, kind) + u'/' + name);
                break;
            case SetAside::Go:
                break;
            case SetAside::Stay:
                // What cannot join a real folder comes out where the pilot
                // sees it rather than going.
                joinOrKeep(root, {}, folder.get(), name, nameIn(root, place), rest.unsettled);
                break;
            }
        }
    }
    return rest;
}

QStringList keepUnjoined(const QString &root, const QString &staging)
{
    QStringList kept;
    const UniqueFd rootFolder = openFolder(root);
    const UniqueFd stagingFolder = openFolder(staging);
    if (!rootFolder || !stagingFolder)
        return kept;
    const UniqueFd folder = openSetAside(stagingFolder.get(), SetAside::Stay);
    if (!folder)
        return kept;
    for (const QString &name : namesAt(folder.get())) {
        // One whose place is free is the start's to put back.
        if (placeIsFree(rootFolder.get(), name))
            continue;
        bool unsettled = false;
        const QString out = joinOrKeep(rootFolder.get(), root, folder.get(), name,
                                       nameIn(rootFolder.get(), name), unsettled);
        if (!out.isEmpty())
            kept.append(out);
    }
    return kept;
}

bool holdsUnsettled(const QString &staging)
{
    const UniqueFd root = openFolder(QFileInfo(staging).path());
    const UniqueFd stagingFolder = openFolder(staging);
    if (!stagingFolder)
        return false;
    for (const SetAside kind : {SetAside::ToTrash, SetAside::Go, SetAside::Stay}) {
        const UniqueFd folder = openSetAside(stagingFolder.get(), kind);
        if (!folder)
            continue;
        for (const QString &name : namesAt(folder.get())) {
            if (kind == SetAside::ToTrash || !root ||
                placeIsFree(root.get(), placeOfSetAside(kind, name)))
                return true;
        }
    }
    return false;
}

} // namespace velk
