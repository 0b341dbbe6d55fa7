#pragma once

#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

#include <QString>

// Renames inside open folders that never take the place of another item,
// also on disks that cannot rename on that condition (NFS clients and FUSE
// disks of the older protocol answer EINVAL to it).
namespace velk {

// How a rename that never replaces ended.
enum class NoReplace {
    Done,  // the item bears its new name
    Taken, // another item bears that name, or took it meanwhile: nothing moved
    Failed // the item stays where it was; errno says why
};

// renameat2 with RENAME_NOREPLACE: -1 and errno as it answers.
int renameNoReplace(int fromFolder, const char *from, int toFolder, const char *to);

// Moves the folder `from` of the open folder `fromFolder` to `to` in
// `toFolder` where the disk cannot rename without the risk of replacing:
// the new name is first made as an empty folder (which never replaces),
// and the folder then renamed onto it by a plain rename, which can take the
// place of nothing but an empty folder. When another program used the name
// meanwhile (something put in it, or a file in its place), the folder made
// is removed only while it is still the empty one made here, and Taken is
// answered; any other failure leaves the folder where it was. `made`, when
// given, is told the empty folder as it stands once made (its device,
// inode and times) before the folder is renamed onto it, so that a caller
// records which one it is;
// when it answers false, or the folder cannot be looked at, the folder made
// goes again and nothing is renamed (Failed, with errno).
NoReplace renameOntoReservation(int fromFolder, const char *from, int toFolder, const char *to,
                                const std::function<bool(const struct stat &made)> &made = {});

// Moves the folder `from` to `to` never replacing: in one rename where the
// disk can, else through a reservation as above.
NoReplace moveFolderNoReplace(int fromFolder, const char *from, int toFolder, const char *to);

// Moves the item at the path `from` to the path `to` in one rename that
// never takes the place of another item; where the disk cannot rename on
// that condition, the new name is looked up first and the item then renamed
// by a plain rename (which could only take the place of an empty folder put
// there in between), so that no empty folder is ever left behind. False,
// with errno, when it did not move.
bool moveNoReplace(const QString &from, const QString &to);
// The same for the item `from` of the open folder `fromFolder`, to `to` in
// `toFolder`.
bool moveItemNoReplace(int fromFolder, const char *from, int toFolder, const char *to);

} // namespace velk
