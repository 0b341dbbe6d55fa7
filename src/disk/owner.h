#pragma once

#include <sys/types.h>

#include <QString>

#include "fd.h"

// A Velk run as root on another user's profile (su without "-" keeps his
// HOME) leaves what it makes there his: each item it makes is given the
// owner and group of the folder it is made in, so that the pilot can read,
// write and replace it after. Nothing changes when Velk does not run as
// root, or the item already has the folder's owner and group; no link is
// ever followed or given away.
namespace velk {

// Gives the open item `fd` (held for reading, writing, or only O_PATH), just
// made in the open folder `dir`, the folder's owner and group.
void giveFolderOwner(int dir, int fd);

// The same for the entry `name` of the open folder `dir`; a link there is
// left as it is.
void giveFolderOwnerAt(int dir, const char *name);

// The same for the item at `path`, made in the folder that holds it.
void giveFolderOwner(const QString &path);

// Gives the folder or file `tree`, which this Velk built where no one else
// reaches (inside its staging folder), and everything in it, the owner and
// group of the folder `into`, where it is about to be put: a package, a
// month's hotel data, "temp", the hotel list. Links are given nothing and
// never followed.
void giveTreeOwner(const QString &into, const QString &tree);

// Makes the folder `path` with the folders it lies in that are missing (as
// QDir::mkpath), each with the owner's read, write and search whatever the
// umask (see makeOwnFolderAt) and given the owner of the folder it was made
// in. True when it is there as a folder; false with errno as the disk
// answered.
bool makeFolderPath(const QString &path);

// Whether this Velk may write, replace or give an owner through the link
// `link` (as a look that follows no link saw it) to `reached`, the item it
// leads to, or where that is not there yet, the folder it would be made in.
// Run as root, only where the link is root's or its owner also owns what it
// leads to, as the kernel's protected links rule: another user's link leads
// root nowhere that user could not write himself. Run as anyone else, every
// link is followed, and the kernel's permissions decide.
bool mayWriteThroughLink(const struct stat &link, const struct stat &reached);

// Makes a folder of this Velk's own, for its owner only (0700) whatever the
// umask, new in the folder `folder` under a name of `pattern` whose last six
// X's are replaced by letters and digits (as QTemporaryDir names its
// folders). Answers its path; empty, with errno as the disk answered, when
// none could be made.
QString makeNewFolder(const QString &folder, const QString &pattern);

// Makes the file `name` new in the open folder `dir` (never through a link,
// never one that is there), open for reading and writing, for its owner only
// whatever the umask (see openOwnFileAt), and given the folder's owner. Not
// valid on failure, with errno as the disk answered.
UniqueFd makeFileAt(int dir, const char *name);
// The same in place of what a download of that name left there: a file or a
// link at the name goes first (a folder stays, and none is made).
UniqueFd makeFileAfreshAt(int dir, const char *name);

} // namespace velk
