#include "fd.h"

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

#include "diskevents.h"
#include "wayjudge.h"

namespace velk {

void UniqueFd::reset(int fd) noexcept
{
    if (m_fd >= 0 && m_fd != fd) {
        const int saved = errno;
        ::close(m_fd);
        errno = saved;
    }
    m_fd = fd;
}

int UniqueFd::close() noexcept
{
    if (m_fd < 0)
        return 0;
    return ::close(release()) == 0 ? 0 : errno;
}

UniqueFd openFolderAt(int dir, const char *name, int flags, Link link)
{
    return openAt(dir, name, flags | O_DIRECTORY, 0, link);
}

UniqueFd openAt(int dir, const char *name, int flags, mode_t mode, Link link)
{
    if (!judgesWays()) {
        const int nofollow = link == Link::Refused ? O_NOFOLLOW : 0;
        return UniqueFd(::openat(dir, name, flags | nofollow | O_CLOEXEC, mode));
    }
    // A name made new is never a link followed, as the kernel's own open
    // answers EEXIST for a link there.
    const bool makes = (flags & O_CREAT) != 0;
    const bool followed = link == Link::Followed && !(makes && (flags & O_EXCL) != 0);
    const std::optional<JudgedWay> way = judgedWay(dir, name, followed, makes);
    if (!way)
        return {};
    // What the walk judged is opened, through no link the walk did not.
    return UniqueFd(::openat(way->folder, way->name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
}

namespace {

// The kind of item a listing's d_type names; 0 when it names none.
mode_t typeOf(unsigned char listed)
{
    switch (listed) {
    case DT_DIR:
        return S_IFDIR;
    case DT_REG:
        return S_IFREG;
    case DT_LNK:
        return S_IFLNK;
    case DT_FIFO:
        return S_IFIFO;
    case DT_SOCK:
        return S_IFSOCK;
    case DT_CHR:
        return S_IFCHR;
    case DT_BLK:
        return S_IFBLK;
    default:
        return 0;
    }
}

} // namespace

std::optional<std::vector<FolderEntry>> listFolderAt(int dir)
{
    // A new open file description of the folder, never `dir`'s own: a
    // descriptor once read is never read again.
    UniqueFd fresh = openFolderAt(dir, ".", O_NONBLOCK);
    if (!fresh)
        return std::nullopt;
    DIR *listing = ::fdopendir(fresh.get());
    if (!listing)
        return std::nullopt;
    // The listing closes it now.
    fresh.release();
    std::vector<FolderEntry> entries;
    errno = 0;
    while (const dirent *entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.push_back({entry->d_name, typeOf(entry->d_type)});
        errno = 0;
    }
    const int failed = errno;
    ::closedir(listing);
    if (failed != 0) {
        errno = failed;
        return std::nullopt;
    }
    return entries;
}

mode_t typeAt(int dir, const FolderEntry &entry)
{
    if (entry.type != 0)
        return entry.type;
    struct stat info
    {
    };
    if (::fstatat(dir, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return info.st_mode & S_IFMT;
}

bool sameItem(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool sameItem(int fd, const struct stat &other)
{
    struct stat opened
    {
    };
    return ::fstat(fd, &opened) == 0 && sameItem(opened, other);
}

bool sameItem(int fd, int other)
{
    struct stat opened
    {
    };
    return ::fstat(other, &opened) == 0 && sameItem(fd, opened);
}

bool namesItem(int dir, const char *name, int fd)
{
    struct stat named
    {
    };
    return ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameItem(fd, named);
}

bool removeIfStillNamed(int dir, const char *name, int fd)
{
    return namesItem(dir, name, fd) && ::unlinkat(dir, name, 0) == 0;
}

bool changeRefused(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

std::string linkTextAt(int dir, const char *name)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(dir, name, text.data(), text.size());
    if (length <= 0 || size_t(length) >= text.size()) {
        if (length >= 0)
            errno = length == 0 ? ENOENT : ENAMETOOLONG;
        return {};
    }
    text.resize(size_t(length));
    return text;
}

namespace {

// Gives the item `name` of the open folder `dir`, just made by this Velk
// (held by `made` where it could be opened), the owner's `rights` that the
// umask took, keeping the rest of its mode; never through a link put at its
// name: where it could not be opened it is changed by its name only while
// that is an item of the kind `type`. True where it has them, where its
// disk makes no change of mode (it serves as it is) or where it is gone;
// false, with errno, where the change failed.
bool keepOwnersRights(int dir, const char *name, int made, mode_t rights, mode_t type)
{
    struct stat info
    {
    };
    const bool seen = made >= 0 ? ::fstat(made, &info) == 0
                                : ::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                                      (info.st_mode & S_IFMT) == type;
    if (!seen || (info.st_mode & rights) == rights)
        return true;
    const mode_t kept = (info.st_mode & 07777) | rights;
    const int changed =
        made >= 0 ? ::fchmod(made, kept) : ::fchmodat(dir, name, kept, AT_SYMLINK_NOFOLLOW);
    return changed == 0 || changeRefused(errno);
}

} // namespace

int makeOwnFolderAt(int dir, const char *name, mode_t mode)
{
    if (::mkdirat(dir, name, mode) != 0)
        return -1;
    // The umask may have taken some of the owner's rights: they come back.
    // One the owner cannot even read is changed by its name.
    const UniqueFd made = openFolderAt(dir, name, O_NONBLOCK);
    if (keepOwnersRights(dir, name, made.get(), S_IRWXU, S_IFDIR))
        return 0;
    // Made whole or not at all.
    const int error = errno;
    ::unlinkat(dir, name, AT_REMOVEDIR);
    errno = error;
    return -1;
}

UniqueFd makeOwnFileAt(int dir, const char *name, mode_t mode)
{
    UniqueFd made = openAt(dir, name, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, mode);
    if (!made || keepOwnersRights(dir, name, made.get(), S_IRUSR | S_IWUSR, S_IFREG))
        return made;
    // Made whole or not at all.
    const int error = errno;
    removeIfStillNamed(dir, name, made.get());
    errno = error;
    return {};
}

Locked lockWhole(int fd)
{
    if (const int refused = DiskEvents::current().lockRefused(fd)) {
        errno = refused;
        return refused == EAGAIN || refused == EACCES ? Locked::Busy : Locked::Unlockable;
    }
    struct flock whole
    {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int locked = 0;
    do {
        locked = ::fcntl(fd, F_OFD_SETLK, &whole);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0)
        return Locked::Held;
    // Any answer but "held by another" is a disk that locks nothing.
    return errno == EAGAIN || errno == EACCES ? Locked::Busy : Locked::Unlockable;
}

UniqueFd openOwnFileAt(int dir, const char *name, int flags)
{
    constexpr int kOwnerOnly = S_IRUSR | S_IWUSR;
    UniqueFd fd = openAt(dir, name, O_RDWR | O_NOCTTY | flags, kOwnerOnly);
    if (!fd && errno == EACCES && (flags & O_EXCL) == 0) {
        // One of this user's that a Velk made under a umask that took the
        // owner's write gets it back.
        const UniqueFd readOnly = openAt(dir, name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
        struct stat info
        {
        };
        if (readOnly && ::fstat(readOnly.get(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && ::fchmod(readOnly.get(), kOwnerOnly) == 0)
            fd = openAt(dir, name, O_RDWR | O_NOCTTY | flags, kOwnerOnly);
        else
            errno = EACCES;
    }
    if (!fd)
        return fd;
    struct stat made
    {
    };
    // Whatever the umask: a file made 0400 could never be opened for
    // writing again, and its lock would hold nothing. A disk that makes no
    // change of mode keeps its own, and the file serves as it is.
    if (::fstat(fd.get(), &made) == 0 && S_ISREG(made.st_mode) && made.st_uid == ::geteuid() &&
        (made.st_mode & 07777) != kOwnerOnly) {
        const int saved = errno;
        ::fchmod(fd.get(), kOwnerOnly);
        errno = saved;
    }
    return fd;
}

HeldFile holdFileAt(int dir, const char *name, int tries, std::chrono::milliseconds pause)
{
    for (int tried = 1;; ++tried) {
        UniqueFd fd = openOwnFileAt(dir, name, O_CREAT);
        if (!fd)
            return {};
        struct stat opened
        {
        };
        if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            return {};
        const Locked lock = lockWhole(fd.get());
        if (lock == Locked::Unlockable)
            return {Locked::Unlockable, std::move(fd)};
        if (lock == Locked::Held && namesItem(dir, name, fd.get()))
            return {Locked::Held, std::move(fd)};
        fd.reset();
        if (tried >= tries)
            return {Locked::Busy, {}};
        std::this_thread::sleep_for(pause);
    }
}

Reached linkTargetWithin(int dir, const char *name, std::chrono::milliseconds wait)
{
    // Shared with the asking thread, which may outlive this call.
    struct Answer
    {
        std::mutex lock;
        std::condition_variable given;
        bool done = false;
        int error = 0;
        // Why the way was refused, where it was.
        std::string refusal;
    };
    // The targets asked on a thread that still waits for their disk, each
    // as the folder of the link and what the link says. A disk that does
    // not answer holds one thread and one descriptor per target, however
    // often it is asked; it outlives the program's statics, as such a
    // thread may.
    struct Waiting
    {
        std::mutex lock;
        std::set<std::string> targets;
    };
    static auto *const waiting = new Waiting;
    std::string target = linkTextAt(dir, name);
    if (target.empty() || target.front() != '/') {
        struct stat held
        {
        };
        if (::fstat(dir, &held) != 0)
            return Reached::Gone;
        target = std::to_string(held.st_dev) + ':' + std::to_string(held.st_ino) + '/' +
                 (target.empty() ? std::string(name) : target);
    }
    {
        const std::lock_guard<std::mutex> hold(waiting->lock);
        if (!waiting->targets.insert(target).second)
            return Reached::NoAnswer;
    }
    const auto asked = [target] {
        const std::lock_guard<std::mutex> hold(waiting->lock);
        waiting->targets.erase(target);
    };
    const auto answer = std::make_shared<Answer>();
    UniqueFd folder(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    if (!folder) {
        const int error = errno;
        asked();
        errno = error;
        return Reached::Gone;
    }
    std::thread([answer, asked, folder = std::move(folder), name = std::string(name)]() mutable {
        // Reached as an open reaches it: while the thread works as root, the
        // link and its way are judged.
        const int error = openAt(folder.get(), name.c_str(), O_PATH, 0, Link::Followed) ? 0 : errno;
        folder.reset();
        asked();
        const std::lock_guard<std::mutex> hold(answer->lock);
        answer->done = true;
        answer->error = error;
        if (error == kWayRefused)
            answer->refusal = wayRefusal();
        answer->given.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(answer->lock);
    if (!answer->given.wait_for(hold, wait, [&answer] { return answer->done; }))
        return Reached::NoAnswer;
    if (answer->error == kWayRefused)
        takeWayRefusal(answer->refusal);
    errno = answer->error;
    return answer->error == 0 ? Reached::There : Reached::Gone;
}

} // namespace velk
