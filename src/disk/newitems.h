#pragma once

#include <QString>

#include "fd.h"

// New folders and files of Velk's own, made for their owner to read and
// write whatever the umask, never through a link at their own name.
namespace velk {

// Makes the folder `path` with the folders it lies in that are missing (as
// QDir::mkpath), each with the owner's read, write and search whatever the
// umask (see makeOwnFolderAt). True when it is there as a folder; false
// with errno as the disk answered (kWayRefused where, while the thread
// works as root, another user holds the way to it: see openAt).
bool makeFolderPath(const QString &path);

// Makes a folder of this Velk's own, for its owner only (0700) whatever the
// umask, new in the folder `folder` under a name of `pattern` whose last six
// X's are replaced by letters and digits (as QTemporaryDir names its
// folders). Answers its path; empty, with errno as the disk answered, when
// none could be made.
QString makeNewFolder(const QString &folder, const QString &pattern);

// Makes the file `name` new in the open folder `dir` (never through a link,
// never one that is there), open for reading and writing, for its owner only
// whatever the umask (see openOwnFileAt). Not valid on failure, with errno
// as the disk answered.
UniqueFd makeFileAt(int dir, const char *name);
// The same in place of what a download of that name left there: a file or a
// link at the name goes first (a folder stays, and none is made).
UniqueFd makeFileAfreshAt(int dir, const char *name);

} // namespace velk
