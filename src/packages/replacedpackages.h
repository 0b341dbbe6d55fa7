#pragma once

#include <QString>

#include "widgets/messages.h"

// The package New Bid replaces: set aside in its staging folder while the
// new one takes its place, then moved to the Trash.
namespace ReplacedPackages {

// What became of a package set aside.
struct Settled
{
    velk::Message told;
    bool left = false; // it left the staging folder
};

// Moves the package that New Bid replaced, set aside at `item` (in a staging
// folder of the data root `root`, named as it is kept aside: "<id>
// (replaced <date and time>)"), to the Trash, its note naming that name in
// the data root, where a restore puts it back; where the Trash cannot take
// it, it goes into the data root under that name, never replacing. Answers
// what the pilot is told: that "The earlier package " and `named`, with its
// bid order when its folder holds one, was moved to the Trash (the detail
// `movedDetail`), or could not be and is kept in the Velk folder, or where
// it cannot leave the staging folder either, in that hidden folder (the
// detail where and the reason).
Settled trashReplaced(const QString &item, const QString &root, const QString &named,
                      const QString &movedDetail = {});

// Settles a package that a Velk which ended midway left set aside for the
// Trash at `item`, as New Bid would have: trashReplaced, the pilot told
// that Velk ended before it had moved it there.
Settled trashLeft(const QString &item, const QString &root);

// What the pilot is told of each item a Velk set aside in a left download
// folder of the data root `root` that no start of his can settle (see
// velk::setAsideOutOfReach): where it lies, and why it stays there.
QList<velk::Message> outOfReach(const QString &root);

} // namespace ReplacedPackages
