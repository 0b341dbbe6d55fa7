#include "profileowner.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velk {

namespace {

// How many links are followed on the way to a folder, as the kernel's own
// limit.
constexpr int kMostLinks = 40;

// The names of a path, in order; empty ones ("//", a trailing "/") left out.
std::deque<std::string> namesOf(const std::string &path)
{
    std::deque<std::string> names;
    std::string::size_type at = 0;
    while (at <= path.size()) {
        const std::string::size_type slash = std::min(path.find('/', at), path.size());
        if (slash > at)
            names.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return names;
}

std::string joined(const std::string &folder, const std::string &name)
{
    return folder == "/" ? folder + name : folder + '/' + name;
}

// The folder that holds `folder`, a path without links, "." or "..".
std::string above(const std::string &folder)
{
    const std::string::size_type slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// The users other than root who own an item on the way of `folder`, each
// once, in the order met.
std::vector<uid_t> othersOn(const ProfileFolder &folder)
{
    std::vector<uid_t> users;
    for (const WayItem &item : folder.way) {
        if (item.user != 0 && std::find(users.begin(), users.end(), item.user) == users.end())
            users.push_back(item.user);
    }
    return users;
}

std::string userName(uid_t user, const std::function<std::optional<Account>(uid_t)> &account)
{
    const std::optional<Account> entry = account(user);
    const std::string number = "user " + std::to_string(user);
    return entry && !entry->name.empty() ? entry->name + " (" + number + ")" : number;
}

std::string named(const ProfileFolder &folder)
{
    return folder.what + " \"" + folder.path + "\"";
}

} // namespace

ProfileUser profileUser(uid_t effective, const std::vector<ProfileFolder> &folders,
                        const std::function<std::optional<Account>(uid_t)> &account)
{
    ProfileUser chosen;
    if (effective != 0)
        return chosen;
    const auto refuse = [&chosen](const std::string &why) {
        chosen.act = ProfileUser::Act::Refuse;
        chosen.why = "Velk does not start as root on this profile: " + why +
                     ". Start it as the user whose profile it is.";
        return chosen;
    };
    // The first folder's user, and the first folder of another.
    const ProfileFolder *first = nullptr;
    uid_t user = 0;
    for (const ProfileFolder &folder : folders) {
        if (folder.error != 0)
            return refuse("whose " + named(folder) + " is cannot be told (" +
                          std::strerror(folder.error) + ")");
        const std::vector<uid_t> others = othersOn(folder);
        if (others.size() > 1)
            return refuse(named(folder) + " lies in folders of two users, " +
                          userName(others[0], account) + " and " + userName(others[1], account));
        const uid_t its = others.empty() ? 0 : others.front();
        if (!first) {
            first = &folder;
            user = its;
        } else if (its != user) {
            return refuse(named(*first) + " belongs to " + userName(user, account) + " and " +
                          named(folder) + " to " + userName(its, account));
        }
    }
    if (user == 0)
        return chosen;
    chosen.user = user;
    if (const std::optional<Account> entry = account(user)) {
        chosen.name = entry->name;
        chosen.group = entry->group;
    } else {
        // Without an entry, the group of the last item of his on the way:
        // what he last made there.
        for (const WayItem &item : first->way) {
            if (item.user == user)
                chosen.group = item.group;
        }
        if (chosen.group == 0)
            return refuse(userName(user, account) +
                          " has no entry in the user database and his folder's group is root's");
    }
    chosen.act = ProfileUser::Act::Become;
    return chosen;
}

ProfileFolder lookAtFolder(std::string what, const std::string &path)
{
    ProfileFolder folder{std::move(what), path, {}, 0};
    std::deque<std::string> rest = namesOf(path);
    // A relative path from the current folder, whose path holds no link.
    if (path.empty() || path.front() != '/') {
        char current[PATH_MAX];
        if (!::getcwd(current, sizeof current)) {
            folder.error = errno;
            return folder;
        }
        const std::deque<std::string> start = namesOf(current);
        rest.insert(rest.begin(), start.begin(), start.end());
    }
    std::string at = "/";
    struct stat info
    {
    };
    if (::lstat(at.c_str(), &info) != 0) {
        folder.error = errno;
        return folder;
    }
    folder.way.push_back({info.st_uid, info.st_gid});
    for (int links = 0; !rest.empty();) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            at = above(at);
            continue;
        }
        const std::string next = joined(at, name);
        if (::lstat(next.c_str(), &info) != 0) {
            // Not there yet: the folder above, where it would be made, is
            // the last of the way.
            if (errno != ENOENT && errno != ENOTDIR)
                folder.error = errno;
            return folder;
        }
        folder.way.push_back({info.st_uid, info.st_gid});
        if (!S_ISLNK(info.st_mode)) {
            at = next;
            continue;
        }
        if (++links > kMostLinks) {
            folder.error = ELOOP;
            return folder;
        }
        char target[PATH_MAX];
        const ssize_t size = ::readlink(next.c_str(), target, sizeof target);
        if (size < 0 || size_t(size) >= sizeof target) {
            folder.error = size < 0 ? errno : ENAMETOOLONG;
            return folder;
        }
        const std::string text(target, size_t(size));
        const std::deque<std::string> inside = namesOf(text);
        rest.insert(rest.begin(), inside.begin(), inside.end());
        if (!text.empty() && text.front() == '/')
            at = "/";
    }
    return folder;
}

std::vector<ProfileFolder> profileFolders()
{
    // As Qt finds them: an unset or empty HOME is "/".
    const char *home = std::getenv("HOME");
    std::vector<ProfileFolder> folders{
        lookAtFolder("the home folder (HOME)", home && *home ? home : "/")};
    for (const auto &[variable, what] : {std::pair{"XDG_CONFIG_HOME", "the settings folder"},
                                         {"XDG_DATA_HOME", "the data folder"}}) {
        const char *named = std::getenv(variable);
        if (named && *named)
            folders.push_back(lookAtFolder(std::string(what) + " (" + variable + ")", named));
    }
    return folders;
}

namespace {

std::optional<Account> accountOf(uid_t user)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    for (;;) {
        struct passwd entry
        {
        };
        struct passwd *found = nullptr;
        const int error = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found)
            return std::nullopt;
        return Account{found->pw_name, found->pw_gid};
    }
}

[[noreturn]] void endSaying(const std::string &why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(EXIT_FAILURE);
}

// Takes the identity of `user` for good; why it could not, or nothing.
std::optional<std::string> become(const ProfileUser &user)
{
    const auto failed = [](const char *step) {
        return std::string(step) + " failed: " + std::strerror(errno);
    };
    // His supplementary groups first, then his group, and his user last:
    // once he is no longer root, none of the others can be changed.
    if (user.name.empty() ? ::setgroups(0, nullptr) != 0
                          : ::initgroups(user.name.c_str(), user.group) != 0)
        return failed(user.name.empty() ? "setgroups" : "initgroups");
    if (::setresgid(user.group, user.group, user.group) != 0)
        return failed("setresgid");
    if (::setresuid(user.user, user.user, user.user) != 0)
        return failed("setresuid");
    uid_t real = 0;
    uid_t effective = 0;
    uid_t saved = 0;
    gid_t realGroup = 0;
    gid_t effectiveGroup = 0;
    gid_t savedGroup = 0;
    if (::getresuid(&real, &effective, &saved) != 0 ||
        ::getresgid(&realGroup, &effectiveGroup, &savedGroup) != 0 || real != user.user ||
        effective != user.user || saved != user.user || realGroup != user.group ||
        effectiveGroup != user.group || savedGroup != user.group)
        return std::string("the ids did not all change");
    // Nothing may take root back: a process that keeps its capabilities
    // across the change (a securebits setting) still could.
    if (::setuid(0) == 0 || ::seteuid(0) == 0)
        return std::string("root could be taken back");
    // His own process, as his other programs are: its /proc entries his,
    // and nothing of root's held in it yet.
    (void)::prctl(PR_SET_DUMPABLE, 1);
    return std::nullopt;
}

} // namespace

void workAsProfileOwner()
{
    const uid_t effective = ::geteuid();
    if (effective != 0)
        return;
    const ProfileUser user = profileUser(effective, profileFolders(), accountOf);
    switch (user.act) {
    case ProfileUser::Act::AsItIs:
        return;
    case ProfileUser::Act::Refuse:
        endSaying(user.why);
    case ProfileUser::Act::Become:
        break;
    }
    const std::string who = userName(user.user, accountOf);
    if (const std::optional<std::string> why = become(user))
        endSaying("Velk does not start as root on the profile of " + who +
                  ": it could not work as him (" + *why + ").");
    std::fprintf(stderr, "Velk runs as root on the profile of %s and works as him from now on.\n",
                 who.c_str());
}

} // namespace velk
