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

// Moves a file or folder (with all it holds) into the Trash. The Trash is
// checked first and every step is tried once: when the Trash or one of its
// folders is no folder or cannot be written, the entry stays where it is
// and the reason is answered. It never waits and never retries without end.
TrashMove moveToTrash(const QString &path);

} // namespace velk
