#pragma once

#include <QList>
#include <QString>

#include "framework/messages.h"

// The packages New Bid set aside ("<id> (replaced <date and time>)") when
// it replaced them, as a Velk that ended midway left them in the data root.
namespace ReplacedPackages {

// Settles them as New Bid would have: where the data root holds no package
// of the id, the newest one set aside takes its id again (it was set aside
// and the new one never came); every other one goes to the Trash, as New
// Bid moves the package it replaced, and where the Trash cannot take it, it
// stays. Answers what the pilot is told: for each package moved to the
// Trash or left in the data root, one message.
QList<velk::Message> finish(const QString &root);

// Moves the package that New Bid replaced, at `path`, to the Trash and
// answers what the pilot is told: that "The earlier package " and `named`,
// with its bid order when its folder holds one, was moved to the Trash (the
// detail `movedDetail`), or could not be and is kept in the Velk folder (the
// detail its path and the reason).
velk::Message trashReplaced(const QString &path, const QString &named,
                            const QString &movedDetail = {});

} // namespace ReplacedPackages
