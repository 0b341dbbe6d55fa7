#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velk {

// The folder of the settings file ("Preferences").
QString preferencesFolder();
// The data root "Velk" that holds the packages and hotel data.
QString dataRoot();

// The entry of a folder whose name matches without regard to case (the
// first in name order), as a full path; empty when there is none. Files are
// found by listing, so the answer does not depend on the file system.
QString findInFolder(const QString &folder, const QString &name);

// Whether a text is a package id: seat C or F, round D or B, three letters,
// month 1-9 or A-C, then ".737", in any letter case. Only such a text
// becomes part of a path.
bool isPackageId(const QString &text);

// Whether a name from a server may become the name of a file in a folder
// of our own: not empty, no folder in it ("/", "\\", "." or ".."), no
// null character, and short enough for the file systems here, with room
// for a temporary ending while the file arrives.
bool isPlainFileName(const QString &name);

// Six letters or digits, at random, for a name of Velk's own (a copy being
// written, a folder being removed) that nobody else gives.
QByteArray randomTail();

// Opens the folder at `path` (a link to one is followed) to work through
// its descriptor: the descriptor, or -1 with errno.
int openFolder(const QString &path);

// Writes a file whole or not at all; on failure the old file stays and the
// reason is answered. The bytes go into a copy beside the file (hidden, its
// name, ".velk-save-" and six letters or digits), held by a lock while it is
// written, which then takes the file's place in one rename. A link is
// written through: the file it names takes the bytes.
std::optional<QString> writeFileWhole(const QString &path, const QByteArray &bytes);

// Writes all of `bytes` to the open file `fd`: 0, or the error.
int writeAll(int fd, const QByteArray &bytes);

// Holds the file `fd`, just made at `path` by this Velk, while it is
// written, by a lock on it: a Velk starting meanwhile never takes it for a
// file left behind. False when another holds it or the name no longer
// stands for it; where the file system locks nothing, the file serves
// unheld.
bool holdWhileWriting(int fd, const QString &path);

// Whether `name` in the folder `dir` still stands for the open file `fd`.
bool stillNamed(int dir, const char *name, int fd);

// Removes the file `name` of `folder` that a Velk left when it ended while
// writing it: a file, never a link or a folder, that no running Velk holds,
// and, when `accept` is given, that it accepts (it reads the file open and
// held). Where the file system locks nothing it stays. True when it was
// removed.
bool removeLeftFile(const QString &folder, const QString &name,
                    const std::function<bool(int fd)> &accept = {});

// Removes the copies that whole-file writes left in `folder` when Velk ended
// before they took their file's place (see writeFileWhole), and, for each
// link in `folder`, those of the file it leads to, left beside that file
// (only copies of its own name), and nothing else; none that a running Velk
// holds. Answers their names, those beside a link's file as whole paths.
QStringList removeLeftSaveCopies(const QString &folder);

} // namespace velk
