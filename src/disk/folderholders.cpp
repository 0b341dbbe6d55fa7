#include "folderholders.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// The access list of the folder at `path` as the disk keeps it (the
// "system.posix_acl_access" attribute): a version, then entries of a tag,
// the rights and an id, little-endian.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::uint16_t kAclUser = 0x02;
constexpr std::uint16_t kAclGroupObject = 0x04;
constexpr std::uint16_t kAclGroup = 0x08;
constexpr std::uint16_t kAclMask = 0x10;
constexpr std::uint16_t kWrite = 0x02;

std::uint32_t littleEndian(const unsigned char *bytes, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// Who besides its owner may write in the folder `info` at `path`: by its
// access list where it has one, else by its mode.
Writers writersOf(const std::string &path, const struct stat &info)
{
    Writers writers;
    if (!S_ISDIR(info.st_mode))
        return writers;
    writers.everyone = (info.st_mode & S_IWOTH) != 0;
    std::array<unsigned char, 4096> acl{};
    const ssize_t size =
        ::lgetxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size());
    if (size < 4 || (size - 4) % 8 != 0 || littleEndian(acl.data(), 4) != kAclVersion) {
        if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != 0)
            writers.groups.push_back(info.st_gid);
        return writers;
    }
    // The mask bounds every named entry and the group's; without one, the
    // entries count as they are.
    std::uint16_t mask = 07;
    for (ssize_t at = 4; at < size; at += 8) {
        if (littleEndian(acl.data() + at, 2) == kAclMask)
            mask = std::uint16_t(littleEndian(acl.data() + at + 2, 2));
    }
    for (ssize_t at = 4; at < size; at += 8) {
        const std::uint32_t tag = littleEndian(acl.data() + at, 2);
        const std::uint32_t rights = littleEndian(acl.data() + at + 2, 2) & mask;
        const std::uint32_t id = littleEndian(acl.data() + at + 4, 4);
        if ((rights & kWrite) == 0)
            continue;
        if (tag == kAclUser && id != 0)
            writers.users.push_back(uid_t(id));
        else if (tag == kAclGroupObject && info.st_gid != 0)
            writers.groups.push_back(info.st_gid);
        else if (tag == kAclGroup && id != 0)
            writers.groups.push_back(gid_t(id));
    }
    return writers;
}

void addOnce(std::vector<uid_t> &users, uid_t user)
{
    if (user != 0 && std::find(users.begin(), users.end(), user) == users.end())
        users.push_back(user);
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string> &names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// Asks a reentrant lookup of the user database with a buffer that grows
// while it is too small; whether it found an entry.
template <typename Entry, typename Lookup> bool lookUp(Entry &entry, Lookup lookup)
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    static thread_local std::vector<char> buffer;
    buffer.resize(std::max<std::size_t>(buffer.size(), size > 0 ? size_t(size) : 16384));
    for (;;) {
        Entry *found = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (std::size_t(1) << 24)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && found;
    }
}

std::optional<Account> accountOf(uid_t user)
{
    struct passwd entry
    {
    };
    if (!lookUp(entry, [user](passwd *e, char *b, size_t s, passwd **f) {
            return ::getpwuid_r(user, e, b, s, f);
        }))
        return std::nullopt;
    return Account{entry.pw_name, entry.pw_gid};
}

std::optional<GroupEntry> groupEntryOf(gid_t group)
{
    struct group entry
    {
    };
    if (!lookUp(entry, [group](struct group *e, char *b, size_t s, struct group **f) {
            return ::getgrgid_r(group, e, b, s, f);
        }))
        return std::nullopt;
    GroupEntry found{entry.gr_name, {}};
    for (char **name = entry.gr_mem; name && *name; ++name)
        found.listed.emplace_back(*name);
    return found;
}

std::optional<std::vector<uid_t>> membersOf(gid_t group)
{
    std::vector<uid_t> users;
    const std::optional<GroupEntry> entry = groupEntryOf(group);
    if (!entry)
        return std::nullopt;
    for (const std::string &name : entry->listed) {
        struct passwd member
        {
        };
        if (lookUp(member, [&name](passwd *e, char *b, size_t s, passwd **f) {
                return ::getpwnam_r(name.c_str(), e, b, s, f);
            }))
            users.push_back(member.pw_uid);
    }
    // Those whose own group it is. The database is walked with one cursor
    // for the whole process: threads that open as root walk it in turn.
    static std::mutex walking;
    const std::lock_guard walk(walking);
    ::setpwent();
    for (;;) {
        struct passwd each
        {
        };
        if (!lookUp(each, [](passwd *e, char *b, size_t s, passwd **f) {
                return ::getpwent_r(e, b, s, f);
            }))
            break;
        if (each.pw_gid == group)
            users.push_back(each.pw_uid);
    }
    ::endpwent();
    // A group whose entry names no one and that is no user's own: its users
    // are not listed here (a directory service that lists no members).
    if (users.empty())
        return std::nullopt;
    return users;
}

// Whether `group` is the own group of `owner` alone: the group his entry
// names as his, that bears his name and lists no one.
bool ownGroupOf(uid_t owner, gid_t group, const UserDatabase &users)
{
    if (!users.group)
        return false;
    const std::optional<Account> account = users.account(owner);
    if (!account || account->group != group || account->name.empty())
        return false;
    const std::optional<GroupEntry> entry = users.group(group);
    return entry && entry->name == account->name && entry->listed.empty();
}

} // namespace

std::string userName(uid_t user, const UserDatabase &users)
{
    const std::optional<Account> entry = users.account(user);
    const std::string number = "user " + std::to_string(user);
    return entry && !entry->name.empty() ? entry->name + " (" + number + ")" : number;
}

// Who may change a folder held by `holders`, more than one user, as the
// pilot reads it: "every user may change", "two users may change, ann
// (user 1001) and nobody (user 65534)".
std::string whoMay(const Holders &holders, const UserDatabase &users)
{
    if (holders.everyone && holders.untold.empty())
        return "every user may change";
    if (holders.everyone) {
        // Named as users are: "group crew (group 7001)", or "group 4242"
        // where it has no entry.
        std::vector<std::string> groups;
        for (const gid_t group : holders.untold) {
            const std::optional<GroupEntry> entry = users.group ? users.group(group) : std::nullopt;
            const std::string number = "group " + std::to_string(group);
            groups.push_back(entry && !entry->name.empty()
                                 ? "group " + entry->name + " (" + number + ")"
                                 : number);
        }
        return "every user may change, as the users of " + listed(groups) + " cannot all be told";
    }
    std::vector<std::string> names;
    for (const uid_t user : holders.users)
        names.push_back(userName(user, users));
    const std::size_t count = names.size();
    return (count == 2 ? std::string("two") : std::to_string(count)) + " users may change, " +
           listed(names);
}

Holders holdersOf(const ProfileFolder &folder, const UserDatabase &users)
{
    Holders holders;
    for (const WayItem &item : folder.way) {
        addOnce(holders.users, item.user);
        for (const uid_t user : item.writers.users)
            addOnce(holders.users, user);
        for (const gid_t group : item.writers.groups) {
            std::optional<std::vector<uid_t>> members = users.members(group);
            // A directory service lists no one whose own group it is: the
            // owner's own group is his alone.
            if (!members && ownGroupOf(item.user, group, users))
                members = std::vector<uid_t>{item.user};
            if (!members) {
                // Those who cannot be told may be anyone.
                holders.everyone = true;
                if (std::find(holders.untold.begin(), holders.untold.end(), group) ==
                    holders.untold.end())
                    holders.untold.push_back(group);
                continue;
            }
            for (const uid_t user : *members)
                addOnce(holders.users, user);
        }
        holders.everyone = holders.everyone || item.writers.everyone;
    }
    holders.error = folder.error;
    // A folder root may not look into, his alone with its way: his.
    if (folder.shut && !folder.way.empty()) {
        const uid_t owner = folder.way.back().user;
        if (owner != 0 && !holders.everyone && holders.users == std::vector<uid_t>{owner})
            holders.error = 0;
    }
    return holders;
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
    // The folder the way is in (a path without links), as met last.
    std::string at = "/";
    struct stat atInfo
    {
    };
    // Whether the way's last item is that folder; after a link or "..", the
    // way comes back to a folder it met before, and meets it again.
    bool lastIsAt = false;
    const auto meetAt = [&]() {
        if (lastIsAt)
            return true;
        if (::lstat(at.c_str(), &atInfo) != 0) {
            folder.error = errno;
            return false;
        }
        folder.way.push_back({atInfo.st_uid, atInfo.st_gid, {}, at});
        lastIsAt = true;
        return true;
    };
    for (int links = 0;;) {
        if (rest.empty()) {
            // The folder itself: who may change what Velk makes in it.
            if (meetAt())
                folder.way.back().writers = writersOf(at, atInfo);
            return folder;
        }
        const std::string name = rest.front();
        rest.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            if (at != "/") {
                at = folderOf(at);
                lastIsAt = false;
            }
            continue;
        }
        if (!meetAt())
            return folder;
        const std::string next = joined(at, name);
        struct stat info
        {
        };
        if (::lstat(next.c_str(), &info) != 0) {
            // Not there yet: the folder above, where it would be made, is
            // the last of the way, and the name is its. A folder that may
            // not be looked into ends the way too.
            folder.shut = errno == EACCES;
            if (errno != ENOENT && errno != ENOTDIR)
                folder.error = errno;
            if (folder.error == 0 || folder.shut)
                folder.way.back().writers = writersOf(at, atInfo);
            return folder;
        }
        // In a folder with the sticky bit, only root and its owner may
        // move an item of root's.
        if ((atInfo.st_mode & S_ISVTX) == 0 || info.st_uid != 0)
            folder.way.back().writers = writersOf(at, atInfo);
        folder.way.push_back({info.st_uid, info.st_gid, {}, next});
        if (!S_ISLNK(info.st_mode)) {
            at = next;
            atInfo = info;
            continue;
        }
        lastIsAt = false;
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
}

UserDatabase systemUsers()
{
    return {accountOf, membersOf, groupEntryOf};
}

bool worksAsRoot()
{
    // An id that is no user's changes nothing and answers the one in use.
    return ::setfsuid(uid_t(-1)) == 0;
}

std::string folderOf(const std::string &path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::string::size_type slash = trimmed.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

namespace {

// The words a refused way says on this thread.
thread_local std::string t_refusal;

// How many ChosenPath live on this thread.
thread_local int t_chosen = 0;

} // namespace

std::optional<std::string> wayRefusedAt(int dir, const char *name, bool followed, bool makes)
{
    if (!worksAsRoot())
        return std::nullopt;
    std::string path = name;
    if (dir != AT_FDCWD && (path.empty() || path.front() != '/')) {
        // The held folder as the kernel names it now.
        char held[PATH_MAX];
        const std::string self = "/proc/self/fd/" + std::to_string(dir);
        const ssize_t size = ::readlink(self.c_str(), held, sizeof held);
        if (size <= 0 || size_t(size) >= sizeof held || held[0] != '/')
            return std::nullopt;
        path = joined(std::string(held, size_t(size)), path);
    }
    // An item not there fails an open that does not make it; a link at the
    // name itself that the open does not follow is refused by the open, and
    // only the folder it lies in is judged.
    struct stat item
    {
    };
    if (::fstatat(dir, name, &item, followed ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        if (!makes)
            return std::nullopt;
    } else if (!followed && S_ISLNK(item.st_mode)) {
        path = folderOf(path);
    }
    ProfileFolder folder = lookAtFolder("the folder", path);
    // A folder with the sticky bit opened itself (a disk's shared Trash):
    // what root makes in it stays root's, as only root may move it.
    const bool sticky = S_ISDIR(item.st_mode) && (item.st_mode & S_ISVTX) != 0;
    if (sticky && folder.error == 0 && !folder.way.empty())
        folder.way.back().writers = {};
    const UserDatabase users = systemUsers();
    const Holders holders = holdersOf(folder, users);
    // A way that cannot be looked at fails the open itself.
    if (holders.error != 0 || (!holders.everyone && holders.users.empty()))
        return std::nullopt;
    // Named by the first item on the way that another user holds.
    std::string where = path;
    for (std::size_t i = 1; i <= folder.way.size(); ++i) {
        ProfileFolder part = folder;
        part.way.resize(i);
        part.error = 0;
        const Holders partHolders = holdersOf(part, users);
        if (partHolders.everyone || !partHolders.users.empty()) {
            where = folder.way[i - 1].path;
            break;
        }
    }
    // Named as what it is: mostly a folder, but a link or a file of his
    // may be met too.
    struct stat met
    {
    };
    const bool seen = ::lstat(where.c_str(), &met) == 0;
    const std::string what = !seen || S_ISDIR(met.st_mode) ? "The folder "
                             : S_ISLNK(met.st_mode)        ? "The link "
                                                           : "The file ";
    if (!holders.everyone && holders.users.size() == 1)
        return what + where + " belongs to " + userName(holders.users.front(), users) +
               ": start Velk as him.";
    return what + where + " lies in folders " + whoMay(holders, users) +
           ": Velk does not open it as root.";
}

ChosenPath::ChosenPath()
{
    ++t_chosen;
}

ChosenPath::~ChosenPath()
{
    --t_chosen;
}

bool wayAllowedAt(int dir, const char *name, bool followed, bool makes)
{
    if (t_chosen > 0)
        return true;
    std::optional<std::string> why = wayRefusedAt(dir, name, followed, makes);
    if (!why)
        return true;
    t_refusal = std::move(*why);
    errno = kWayRefused;
    return false;
}

std::string wayRefusal()
{
    // A refusal told on another thread than the one it happened on.
    if (t_refusal.empty())
        return "A folder on the way belongs to another user: start Velk as him.";
    return t_refusal;
}

} // namespace velk
