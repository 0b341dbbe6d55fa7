#pragma once

// What the moves into the Trash and the start that settles what they left
// share: the marks of a move's note and of the folder it reserves a name
// with. Inside the disk folder only.
#include <functional>
#include <sys/types.h>

#include <QString>
#include <QStringList>

namespace velk::trashparts {

inline constexpr char kNoteEnding[] = ".trashinfo";
// Where the disk cannot rename without the risk of replacing, a folder goes
// onto an empty folder made under its name in "files" first. Its note,
// written and held before, names the permissions that empty folder is made
// with, which differ from the moved folder's own: an empty folder of just
// those under the name is the one Velk made, left by a Velk that ended
// before the rename, and never the folder moved. The key is Velk's own, which
// other programs reading the note pass over.
inline constexpr char kReservedKey[] = "X-Velk-Reserved=";
inline constexpr mode_t kReserved = 0700;
inline constexpr mode_t kReservedElse = 0500;
// A note made where the disk has no files without a name is empty until it
// is written, and made with these permissions.
inline constexpr mode_t kNoteMode = 0600;

// The permissions the empty folder reserving a folder's name is made with:
// never those of the folder moved onto it.
inline mode_t reservedMode(mode_t moved)
{
    return (moved & 07777) == kReserved ? kReservedElse : kReserved;
}

// Removes what moves that never ended left in the Trash `trash` (its
// "files" and "info"), of entries that came from where `cameFrom` accepts;
// answers the notes' names (see removeLeftNotes).
QStringList removeLeftOfMoves(const QString &trash,
                              const std::function<bool(const QString &)> &cameFrom);

} // namespace velk::trashparts
