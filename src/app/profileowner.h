#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A Velk started as root on a profile that is another user's (su without
// "-" keeps his HOME, and so may sudo) works as that user, for good: from
// then on the kernel checks each read, write and link of his profile as
// his, and nothing Velk does there can reach further than he can. Root on
// root's own profile works as root. Plain POSIX, before Qt or any other
// part of Velk starts.
namespace velk {

// An item met on the way to a folder: its owner and group.
struct WayItem
{
    uid_t user = 0;
    gid_t group = 0;
};

// A folder of the profile that the environment names, and whose it is.
struct ProfileFolder
{
    // How it is named on standard error: "the home folder (HOME)".
    std::string what;
    std::string path;
    // Every folder and link met on the way to it from "/", in order (the
    // folders the current folder lies in first, for a relative path), links
    // followed as the kernel follows them: up to the folder itself, or,
    // where it is not there yet, up to the nearest folder above it that is,
    // where Velk would make it. Each user who owns one of them but root
    // could put another folder in its place, so each counts as an owner of
    // the folder; root, who owns the folders every path starts in, counts
    // only where no one else owns anything on the way.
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

// Who a Velk works as.
struct ProfileUser
{
    enum class Act {
        AsItIs, // not root, or root on root's own profile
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

// Who a Velk whose effective user is `effective` works as on the profile
// whose folders are `folders` (see ProfileFolder for whose a folder is):
// anyone but root as he is; root as the one user other than root whose
// folders they all are, as root where they are all root's alone; and not
// at all where they are of two users or one cannot be told. `account`
// answers a user's entry in the user database, nothing where he has none.
ProfileUser profileUser(uid_t effective, const std::vector<ProfileFolder> &folders,
                        const std::function<std::optional<Account>(uid_t)> &account);

// The folder at `path`, named `what`, and the items on its way (see
// ProfileFolder), as the disk shows them now.
ProfileFolder lookAtFolder(std::string what, const std::string &path);

// The folders of the profile that the environment names, as Velk's settings
// and data folders are found: the home folder (HOME, "/" where it is unset
// or empty), and the settings and data folders where XDG_CONFIG_HOME or
// XDG_DATA_HOME name them (inside the home folder otherwise).
std::vector<ProfileFolder> profileFolders();

// First thing a Velk does: where it runs as root on a profile that is
// another user's, it takes his identity for good (his supplementary groups
// from the user database, his group, and his user id: real, effective and
// saved), checks that root cannot be taken back, and says once on standard
// error which user it works as. Where it cannot (folders of two users, a
// folder that cannot be looked at, a failed change), it says why on
// standard error and ends the program with status 1, before anything of the
// profile is read or written.
void workAsProfileOwner();

} // namespace velk
