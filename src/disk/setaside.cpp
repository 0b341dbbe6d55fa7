#include "setaside.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "files.h"
#include "noreplace.h"
#include "staging.h"

namespace velk {

namespace {

// What a package's name becomes when it is kept aside, after its own name.
const QString kReplaced = QStringLiteral(" (replaced ");

bool isRealFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// The names of what the set-aside folder `folder` holds. Only Velk makes
// these folders: anything else by their names holds nothing set aside, is
// removed with the staging folder and never followed.
QStringList itemsSetAside(const QString &folder)
{
    if (!isRealFolder(folder))
        return {};
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Whether the place `place` of the data root `root` is free: nothing bears
// its name in any letter case, not even a link to nothing.
bool placeIsFree(const QString &root, const QString &place)
{
    return findInFolder(root, place).isEmpty() &&
           !QFileInfo(QDir(root).filePath(place)).isSymLink();
}

// Joins the items of the old folder `item` into the new folder `now` under
// names it lacks; what cannot join brings the old folder out into the data
// root `root` under a name the pilot sees. Answers that name's path, empty
// when all joined; `unsettled` is set when `now` is no real folder (it stays
// for a later start) or the old folder could not come out.
QString joinOrKeep(const QString &root, const QString &item, const QString &now, bool &unsettled)
{
    // Only into a real folder; where the new one is none, it stays for a
    // later start.
    if (!isRealFolder(now) || !isRealFolder(item)) {
        unsettled = true;
        return {};
    }
    if (moveBeside(item, now))
        return {};
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    const QString name = QFileInfo(item).fileName() + QStringLiteral(" (not joined ") + stamp;
    for (int n = 0; n < 100; ++n) {
        const QString kept = QDir(root).filePath(
            name + (n == 0 ? QString() : QStringLiteral(" %1").arg(n + 1)) + u')');
        if (placeIsFree(root, QFileInfo(kept).fileName()) && moveNoReplace(item, kept))
            return kept;
    }
    unsettled = true;
    return {};
}

} // namespace

QString setAsideFolder(const QString &staging, SetAside kind)
{
    switch (kind) {
    case SetAside::ToTrash:
        return staging + QStringLiteral("/set-aside-for-trash");
    case SetAside::Go:
        return staging + QStringLiteral("/set-aside-to-go");
    case SetAside::Stay:
        return staging + QStringLiteral("/set-aside-to-join");
    }
    return {};
}

QString placeOfSetAside(SetAside kind, const QString &name)
{
    if (kind != SetAside::ToTrash)
        return name;
    const qsizetype at = name.indexOf(kReplaced);
    return at > 0 ? name.left(at) : name;
}

LeftAside settleSetAside(const QString &root, const QString &left)
{
    LeftAside rest;
    for (const SetAside kind : {SetAside::ToTrash, SetAside::Go, SetAside::Stay}) {
        const QString folder = setAsideFolder(left, kind);
        for (const QString &name : itemsSetAside(folder)) {
            const QString item = folder + u'/' + name;
            const QString place = placeOfSetAside(kind, name);
            const QString now = findInFolder(root, place);
            if (placeIsFree(root, place)) {
                // Set aside, and the new item never came: it goes back.
                if (!moveNoReplace(item, QDir(root).filePath(place)))
                    rest.unsettled = true;
                continue;
            }
            switch (kind) {
            case SetAside::ToTrash:
                rest.toTrash.append(item);
                break;
            case SetAside::Go:
                break;
            case SetAside::Stay:
                // What cannot join a real folder comes out where the pilot
                // sees it rather than going.
                joinOrKeep(root, item, now, rest.unsettled);
                break;
            }
        }
    }
    return rest;
}

QStringList keepUnjoined(const QString &root, const QString &staging)
{
    QStringList kept;
    const QString folder = setAsideFolder(staging, SetAside::Stay);
    for (const QString &name : itemsSetAside(folder)) {
        const QString now = findInFolder(root, name);
        // One whose place is free is the start's to put back.
        if (placeIsFree(root, name))
            continue;
        bool unsettled = false;
        const QString item = folder + u'/' + name;
        if (const QString out = joinOrKeep(root, item, now, unsettled); !out.isEmpty())
            kept.append(out);
    }
    return kept;
}

bool holdsUnsettled(const QString &staging)
{
    const QString root = QFileInfo(staging).path();
    for (const SetAside kind : {SetAside::ToTrash, SetAside::Go, SetAside::Stay}) {
        for (const QString &name : itemsSetAside(setAsideFolder(staging, kind))) {
            if (kind == SetAside::ToTrash || placeIsFree(root, placeOfSetAside(kind, name)))
                return true;
        }
    }
    return false;
}

} // namespace velk
