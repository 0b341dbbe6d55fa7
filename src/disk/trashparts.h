#pragma once

// What the moves into the Trash and the start that settles what they left
// share: the marks of a move's note and the record of a move under way.
// Inside the disk folder only.
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velk::trashparts {

inline constexpr char kNoteEnding[] = ".trashinfo";
// A note made where the disk has no files without a name is empty until it
// is written, and made with these permissions.
inline constexpr mode_t kNoteMode = 0600;

// The record a move keeps in the Trash's "info" while it is under way, so
// that a start after a Velk that ended midway knows what it left by what it
// wrote, never by permissions a disk may not keep: hidden, this mark, the
// record of the Velk that moves (see maker.h) and "_" where there is one, and
// six letters or digits; no other Trash program takes it for a note. It is
// held by a lock while the move goes on and removed once it ended. Its
// lines, each written whole before the step it announces:
inline constexpr char kMovingMark[] = ".velk-moving-";
// where the entry is moved from, percent-encoded, first;
inline constexpr char kSourceKey[] = "Source=";
// a name the move tries in "files", before its note is made;
inline constexpr char kTryKey[] = "Try=";
// that name taken by another before its note was made (no note of the move);
inline constexpr char kTakenKey[] = "Taken=";
// that name taken by another after its note was made, which goes next;
inline constexpr char kUnplacedKey[] = "Unplaced=";
// the empty folder made to reserve the name tried, before the entry is
// renamed onto it, as it stands once made, in six parts joined by "_":
// its device, its inode, and when its status last changed (its ctime,
// which no program sets and which tells it from a folder made later under
// a number the disk gave again); then, since a disk mounted again (or one
// whose inode numbers do not stay) shows it under other numbers, what
// stays of it there: when it was last modified, when the entry was last
// modified then, and the SHA-256 of the note the move made for that name.
// The times are in nanoseconds since the epoch, the sum in hexadecimal.
// Where the entry could not be looked at, the first three parts alone. A
// record of an earlier Velk names the device and inode, then the two
// modification times and the sum (five parts), or nothing more (two).
inline constexpr char kReservedKey[] = "Reserved=";

// The value of the Reserved= line for the empty folder `made`, made while
// the entry to be renamed onto it was `entry` (nullptr where it could not
// be looked at: the device, inode and change time alone), for a move whose
// note is `note`.
QByteArray reservedValue(const struct stat &made, const struct stat *entry, const QByteArray &note);

// Settles what moves that never ended left in a Trash whose
// "info" and "files" are the open folders `info` and `files` (-1: none), by
// their records: a note without its entry, or with the empty folder the
// record proves the one it made to reserve the entry's name while the
// entry is still where it was, goes; an entry that arrived stays with its
// note, and so does any item the record does not name. Only records of this
// user's Velks (the record of a maker in the name, the file his), that no
// running Velk holds, or whose maker has surely ended where
// the disk locks nothing, and only those that hold plain names and an entry
// that lay in `about` (a native path, the folder held by `aboutFolder`): any
// other is left as it is. The entry's place is looked at through the
// folders held from `aboutFolder` down, never through a link. Answers the
// names of the notes removed.
QStringList removeLeftOfMoves(int info, int files, int aboutFolder, const QByteArray &about);

} // namespace velk::trashparts
