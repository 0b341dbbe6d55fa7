#pragma once

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "waywalk.h"

// Whose a folder is: every user who owns a folder or a link on the way to
// it from "/", or who may change what the way takes in one of them, could
// put another folder in its place, and so holds it. Root, who owns the
// folders every path starts in, holds one only where no one else does.
// Plain POSIX and the user database, so that the start can ask it before
// Qt or any other part of Velk starts.
namespace velk {

// Who besides its owner may change the items in a folder: put another item
// in the place of one, or make one under a name not there yet.
struct Writers
{
    // Users its access list lets write in it.
    std::vector<uid_t> users;
    // Groups other than root's that may write in it: its own by its mode,
    // or those its access list names.
    std::vector<gid_t> groups;
    // Every user (others may write in it).
    bool everyone = false;
};

// An item met on the way to a folder.
struct WayItem
{
    uid_t user = 0;
    gid_t group = 0;
    // For a folder the way looks in: who else may change the item the way
    // takes there next or, where the way ends in it, the items Velk makes
    // in it. No one where the folder has the sticky bit and the item the
    // way takes there is root's: only its owner and root may move it.
    Writers writers;
    // Its path as the way met it: a link's own, a folder's without links.
    std::string path;
};

// A folder Velk uses, and whose it is.
struct ProfileFolder
{
    // How it is named on standard error: "the settings folder
    // (XDG_CONFIG_HOME)".
    std::string what;
    std::string path;
    // Every folder and link met on the way to it from "/", in order (the
    // folders the current folder lies in first, for a relative path), links
    // followed as the kernel follows them: up to the folder itself, or,
    // where it is not there yet, up to the nearest folder above it that is,
    // where Velk would make it (a name not there yet is its folder's). A
    // folder the way comes back to (after a link, or "..") is met again.
    // Each user who owns one of them, or may change what the way takes in
    // one, could put another folder in its place, so each counts as a
    // holder of the folder; root, who owns the folders every path starts
    // in, counts only where no one else does.
    std::vector<WayItem> way;
    // Where the way could not be looked at, the error (errno); then whose
    // it is cannot be told, but see `shut`.
    int error = 0;
    // Whether the way stopped where it could not look into the folder it
    // met last (EACCES on an item in it: root on a network disk that takes
    // it for nobody): that folder is then its way's last item.
    bool shut = false;
};

// A user's entry in the user database.
struct Account
{
    std::string name;
    gid_t group = 0;
};

// A group's entry in the user database.
struct GroupEntry
{
    std::string name;
    // The names of the users it lists.
    std::vector<std::string> listed;
};

// What Velk asks of the user database.
struct UserDatabase
{
    // A user's entry; nothing where he has none.
    std::function<std::optional<Account>(uid_t)> account;
    // The users of a group: those whose group it is and those its entry
    // names; nothing where they cannot all be told (the group has no entry,
    // or its entry names no one and it is no user's own group: a group of a
    // directory service that is not listed).
    std::function<std::optional<std::vector<uid_t>>(gid_t)> members;
    // A group's entry; nothing where it has none. Not given: no group has
    // one.
    std::function<std::optional<GroupEntry>(gid_t)> group = {};
};

// Who besides its owner may change the items in the folder `folder`: by
// its access list where it has one, else by its mode (no one for an item
// that is no folder).
Writers writersOf(const HeldFolder &folder);

// This machine's user database.
UserDatabase systemUsers();

// Who may change a folder besides root: the users, in the order met, and
// whether every user may.
struct Holders
{
    std::vector<uid_t> users;
    bool everyone = false;
    // The groups that may write on the way whose users cannot all be told:
    // each makes the folder every user's.
    std::vector<gid_t> untold;
    // Where whose it is cannot be told, why (errno).
    int error = 0;
};

// The holders of `folder` (see ProfileFolder). A group that may write in a
// folder or link of the way has the users `members` tells; but one whose
// users cannot be told that is the own group of that item's owner (his
// entry names it as his group, it bears his name and lists no one: a
// directory service finds it by its id and lists none of its users) is his
// alone. Where the way could not be looked at, whose it is cannot be told
// (`error`); but a folder the way could not look into (`shut`) that one
// user other than root holds alone, its way and itself (he owns it, and no
// one else may write in it or change the way to it), is his with everything
// in it: the kernel checks the rest as it checks him.
Holders holdersOf(const ProfileFolder &folder, const UserDatabase &users);

// A user as the pilot reads him: "nobody (user 65534)", or "user 4242"
// where he has no entry.
std::string userName(uid_t user, const UserDatabase &users);

// Who may change a folder held by `holders`, more than one user, as the
// pilot reads it: "every user may change", "every user may change, as the
// users of group crew (group 7001) and group 4242 cannot all be told" (a
// group named as userName names a user, by its number alone where it has
// no entry), "two users may change, ann (user 1001) and nobody (user
// 65534)".
std::string whoMay(const Holders &holders, const UserDatabase &users);

// The folder at `path`, named `what`, and the items on its way (see
// ProfileFolder), as the disk shows them now.
ProfileFolder lookAtFolder(std::string what, const std::string &path);

// Whether the calling thread works as root on the disk: its file-system
// user is root (a thread that plays another user has its own).
bool worksAsRoot();

} // namespace velk
