#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// A Velk started as root on a profile that is another user's (sudo keeping
// HOME, su -m) works as that user, for good: from then on the kernel checks
// each read, write and link of his profile as his, and nothing Velk does
// there can reach further than he can. Root on root's own profile works as
// root, and opens no month another user may change. Plain POSIX, before Qt
// or any other part of Velk starts.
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
    // it is cannot be told.
    int error = 0;
};

// A user's entry in the user database.
struct Account
{
    std::string name;
    gid_t group = 0;
};

// What Velk asks of the user database.
struct UserDatabase
{
    // A user's entry; nothing where he has none.
    std::function<std::optional<Account>(uid_t)> account;
    // The users of a group: those whose group it is and those its entry
    // names.
    std::function<std::vector<uid_t>(gid_t)> members;
};

// This machine's user database.
UserDatabase systemUsers();

// Who may change a folder besides root: the users, in the order met, and
// whether every user may.
struct Holders
{
    std::vector<uid_t> users;
    bool everyone = false;
};

// The holders of `folder` (see ProfileFolder).
Holders holdersOf(const ProfileFolder &folder, const UserDatabase &users);

// Who a Velk works as.
struct ProfileUser
{
    enum class Act {
        AsItIs, // not root, or root where everything is root's alone
        Become, // root on the profile of `user`
        Refuse  // root where it cannot tell one user (`why` says why)
    };
    Act act = Act::AsItIs;
    uid_t user = 0;
    // His group: his entry's, or where he has none, that of the last item
    // of his on the way to the first folder.
    gid_t group = 0;
    // His name in the user database, whose groups he takes; empty where he
    // has no entry (then he has no supplementary groups).
    std::string name;
    std::string why;
};

// Who a Velk whose effective user is `effective` works as where it uses
// `folders` (see ProfileFolder for their holders): anyone but root as he
// is; root as the one user other than root who holds them all, as root
// where they are all root's alone; and not at all where one of them may be
// changed by two users or every user, they are held by different users,
// whose one is cannot be told, or his group is root's.
ProfileUser profileUser(uid_t effective, const std::vector<ProfileFolder> &folders,
                        const UserDatabase &users);

// The folder at `path`, named `what`, and the items on its way (see
// ProfileFolder), as the disk shows them now.
ProfileFolder lookAtFolder(std::string what, const std::string &path);

// The folders Velk uses, as it finds them: the settings folder
// (XDG_CONFIG_HOME, or ".config" in the home folder), the data folder
// (XDG_DATA_HOME, or ".local/share" there) and the Velk folder in it; an
// unset or empty HOME is "/".
std::vector<ProfileFolder> profileFolders();

// First thing a Velk does after the requests to end are held: where it
// runs as root on folders that are another user's, it leaves root's
// terminal (a session of its own where it can start one; where it leads
// its process group or its session already, it gives up the terminal and
// stays in that session; standard input from /dev/null; what it says
// still goes to the standard error it was given), takes his identity for
// good (his supplementary groups from the user database, his group, and
// his user id: real, effective and saved), checks that root cannot be
// taken back, makes its environment his (see takePilotsEnvironment), and
// says once on standard error which user it works as. The kernel then
// keeps the process from him: he can neither attach to it nor read its
// environment, descriptors or memory; and the programs it starts get
// neither root's descriptors, its terminal nor its environment. Where it
// cannot (see profileUser, or a failed change), it says why on standard
// error and ends the program with status 1, before anything of the profile
// is read or written.
void workAsProfileOwner();

// Where Velk works as root, why it does not open the bid month `month`
// whose folder is at `path`: another user, or every user, may change the
// folder, or whose it is cannot be told. Nothing where it is root's alone
// or Velk does not work as root.
std::optional<std::string> monthNotRootsAlone(const std::string &month, const std::string &path);

} // namespace velk
