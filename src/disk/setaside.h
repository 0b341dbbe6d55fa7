#pragma once

#include <functional>

#include <QString>
#include <QStringList>

// What an operation sets aside while a new item takes the place of an old
// one in the data root (the package New Bid replaces, the old hotel data,
// the old "temp"): the old item lies in the operation's own held staging
// folder, in a folder of it that says how the next start settles the item
// should the operation end first. A start so acts only on what a Velk set
// aside there, never on a name in the data root that the pilot can give.
namespace velk {

enum class SetAside {
    // A package New Bid replaced, named as it is kept aside (its name, then
    // " (replaced <date and time>)"): it goes to the Trash.
    ToTrash,
    // Data that simply go (a month's hotel data), under its own name.
    Go,
    // An old folder whose items the new one lacks join it ("temp"), under its
    // own name.
    Stay,
};

// The folder of the staging folder `staging` that holds what is set aside
// of `kind`.
QString setAsideFolder(const QString &staging, SetAside kind);

// The name in the data root of the item set aside as `name`: its own, or
// for a package going to the Trash the name before " (replaced ".
QString placeOfSetAside(SetAside kind, const QString &name);

// What a left staging folder still holds set aside once it was settled in
// the data root.
struct LeftAside
{
    QStringList toTrash;    // the packages for the Trash, each a path
    bool unsettled = false; // an item that cannot be settled now stays
};

// Settles, while the data root is held, what the left staging folder set
// aside, through open folders only: `root` the data root, `left` the left
// folder (whose path `leftPath` names the packages for the Trash). An item
// whose place (in any letter case) is free goes back there, in a rename that
// never replaces; the items of an old folder whose place holds the new one
// join it under names it lacks. Data that simply go stay to go with the
// folder; the packages for the Trash are answered.
LeftAside settleSetAside(int root, int left, const QString &leftPath);

// Moves every item of the open folder `from` into the open folder `to`, as
// moveBeside does (see staging.h).
bool moveBesideAt(int from, int to, const std::function<bool()> &stopped = {});

// Where not all the items of an old folder set aside to join the new one
// (SetAside::Stay) could join it (a folder the pilot made read-only cannot
// move into another), the old folder, with what is left in it, comes out of
// the staging folder `staging` into the data root `root` beside the new one:
// under its name and " (not joined <date and time>)", never replacing, so
// that nothing of the pilot's stays hidden. Answers the paths of the folders
// so kept; empty when every item joined.
QStringList keepUnjoined(const QString &root, const QString &staging);

// Whether the staging folder `staging` still holds something its operation
// never settled: a package for the Trash, or an item whose place in the
// data root is free (it could not be put back). Such a folder is kept for
// the next start, which settles it, rather than removed with the item.
bool holdsUnsettled(const QString &staging);

} // namespace velk
