#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "disk/folderholders.h"

// A Velk started as root on a profile that is another user's (sudo keeping
// HOME, su -m) works as that user, for good: from then on the kernel checks
// each read, write and link of his profile as his, and nothing Velk does
// there can reach further than he can. Root on root's own profile works as
// root, and opens no month another user may change. Plain POSIX, before Qt
// or any other part of Velk starts.
namespace velk {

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
