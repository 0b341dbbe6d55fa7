#pragma once

#include <QString>

namespace velk {

// How a move to the Trash ended.
struct TrashMove
{
    bool moved = false;
    QString name;   // its name in the Trash ("CDATL3.737-0001" when the name was taken)
    QString reason; // why it stayed where it was, in plain words
};

// The pilot's Trash: the freedesktop.org Trash of the data home
// ($XDG_DATA_HOME/Trash), with the entries in "files" and a note of where
// each came from in "info".
QString trashFolder();

// Moves a file or folder (with all it holds) into the Trash of its own
// disk: the pilot's Trash for the disk of the data home; on another disk,
// that disk's shared ".Trash/<uid>" (a real folder with the sticky bit) or
// else its ".Trash-<uid>", each a real folder of his, never a link. The
// Trash is checked first and every step is tried once: when no Trash of
// its disk can take it, the entry stays where it is and the reason is
// answered; nothing is copied between disks. It never waits and never
// retries without end.
TrashMove moveToTrash(const QString &path);

} // namespace velk
