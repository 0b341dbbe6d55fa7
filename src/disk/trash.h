#pragma once

#include <QString>
#include <QStringList>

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
// else its ".Trash-<uid>", each a real folder of his. No folder of a Trash
// is ever a link, and the note and the entry go into the very folders that
// were checked, never replacing anything there: a name taken meanwhile
// gives way to the next free one. A name too long to go with its note is
// shortened in the Trash (the note keeps it whole). On a disk that cannot
// rename without the risk of replacing, a folder is renamed onto an empty
// folder made under its new name, and a file is linked in and leaves its
// old name only while that still is the file. The Trash is checked
// first and every step is tried once: when no Trash of its disk can take
// it, the entry stays where it is and the reason is answered; nothing is
// copied between disks. It never waits and never retries without end. The
// note says the entry came from `notedAs` where one is given (a free place
// on the same disk that a restore can use, for an entry that lies in a
// folder of Velk's own), else from `path`.
TrashMove moveToTrash(const QString &path, const QString &notedAs = {});

// Settles what moves of entries of `folder` left in the Trash of its disk
// when a Velk ended midway, by the record each move keeps in the Trash
// while it goes on (hidden, in "info", naming the Velk that moves, where the
// entry came from, the name it tries and the empty folder it reserved): a
// note whose entry never arrived goes; the empty folder made to reserve an
// entry's name on a disk that cannot rename without the risk of replacing,
// the very one the record names, goes with its note while the entry is
// still where it was (and only while that folder is empty); an entry that
// arrived stays with its note, whatever its permissions, owner or disk.
// The reserving folder is known by its device and inode, or, on a disk
// mounted again or one whose inode numbers do not stay, by when it was
// made beside the very note the move wrote. Nothing without such a record
// is ever touched: an item of the pilot's stays whatever it holds, and a
// note the record says another took the name of goes only once nothing
// bears that name. Only records of this user's Velks (the record of the
// Velk in the name, the file his) that no running Velk holds; where the
// file system locks nothing, those whose Velk has surely ended (see
// maker.h); only those that name plain names in the Trash and an entry
// inside `folder`, looked at through the folders held from `folder` down,
// never through a link. The Trash of another disk is settled only where it is a
// real folder of this user's that no other user may write in, as are its
// "info" and "files"; no folder of a Trash is followed as a link. Answers
// the notes' names.
QStringList removeLeftNotes(const QString &folder);

} // namespace velk
