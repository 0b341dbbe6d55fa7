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

} // namespace

Writers writersOf(const HeldFolder &folder)
{
    Writers writers;
    const struct stat &info = folder.info;
    if (!S_ISDIR(info.st_mode))
        return writers;
    writers.everyone = (info.st_mode & S_IWOTH) != 0;
    // The group's bits of a folder with an access list are its mask, which
    // bounds every entry but the owner's and others': without the group's
    // write, no entry lets anyone write, and the list is not read.
    if ((info.st_mode & S_IWGRP) == 0)
        return writers;
    std::array<unsigned char, 4096> acl{};
    // Read through the folder held; by its path only where the kernel
    // shows no descriptors (no /proc).
    constexpr char kAccessList[] = "system.posix_acl_access";
    const std::string held = "/proc/self/fd/" + std::to_string(folder.fd);
    ssize_t size = ::getxattr(held.c_str(), kAccessList, acl.data(), acl.size());
    if (size < 0 && errno == ENOENT)
        size = ::lgetxattr(folder.path.c_str(), kAccessList, acl.data(), acl.size());
    if (size < 4 || (size - 4) % 8 != 0 || littleEndian(acl.data(), 4) != kAclVersion) {
        if (info.st_gid != 0)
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

namespace {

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

namespace {

// Keeps each folder and link a walk meets as the way of a folder.
class WayRecorder final : public WayWatcher
{
public:
    explicit WayRecorder(ProfileFolder &folder) : m_folder(folder) {}

    bool holds(const HeldFolder &folder, bool steppedIn) override
    {
        // A folder the way comes back to (after a link or "..") is met
        // again once it looks in it, or ends there.
        m_again.reset();
        if (!steppedIn)
            m_again = WayItem{folder.info.st_uid, folder.info.st_gid, {}, folder.path};
        return true;
    }

    bool meets(const HeldFolder &in, const struct stat &item, const std::string &path) override
    {
        metAgain();
        // In a folder with the sticky bit, only root and its owner may
        // move an item of root's.
        if ((in.info.st_mode & S_ISVTX) == 0 || item.st_uid != 0)
            m_folder.way.back().writers = writersOf(in);
        m_folder.way.push_back({item.st_uid, item.st_gid, {}, path});
        return true;
    }

    // Meets the folder the way came back to, where it was not met yet.
    void metAgain()
    {
        if (m_again)
            m_folder.way.push_back(*m_again);
        m_again.reset();
    }

private:
    ProfileFolder &m_folder;
    std::optional<WayItem> m_again;
};

} // namespace

ProfileFolder lookAtFolder(std::string what, const std::string &path)
{
    ProfileFolder folder{std::move(what), path, {}, 0};
    std::deque<std::string> names = namesOf(path);
    // A relative path from the current folder, whose path holds no link.
    if (path.empty() || path.front() != '/') {
        char current[PATH_MAX];
        if (!::getcwd(current, sizeof current)) {
            folder.error = errno;
            return folder;
        }
        const std::deque<std::string> start = namesOf(current);
        names.insert(names.begin(), start.begin(), start.end());
    }
    HeldFolder root = holdFolder(AT_FDCWD, "/", "/");
    if (root.fd < 0) {
        folder.error = errno;
        return folder;
    }
    WayRecorder recorder(folder);
    const WayEnd end = walkWay(std::move(root), std::move(names), true, recorder);
    recorder.metAgain();
    // Not there yet: the folder above, where it would be made, is the last
    // of the way, and the name is its. A folder that may not be looked into
    // ends the way too.
    folder.shut = end.error == EACCES;
    if (end.error != 0 && end.error != ENOENT && end.error != ENOTDIR)
        folder.error = end.error;
    if (folder.way.empty() || (folder.error != 0 && !folder.shut))
        return folder;
    // The folder itself: who may change what Velk makes in it. An item on
    // the way that is no folder has none.
    if (end.itemFolder)
        folder.way.back().writers = writersOf(*end.itemFolder);
    else if (!end.there && end.error != ENOTDIR)
        folder.way.back().writers = writersOf(end.folder);
    return folder;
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

} // namespace velk
