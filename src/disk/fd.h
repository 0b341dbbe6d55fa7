#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// The few descriptor primitives every file that touches the pilot's disk
// (and every socket) shares: a descriptor that closes itself, an open
// relative to a held folder that never follows a link, one listing that
// reads a folder afresh, one same-item check and one whole-file lock.
namespace velk {

// An open descriptor (a file, a folder, a socket), closed when this ends or
// takes another. It moves, never copies, so that a descriptor is closed
// once. Closing keeps errno, so that a caller that gives up on a failed
// call still reads why; a close interrupted by a signal is never repeated
// (Linux has closed the descriptor then, and another thread may already
// have its number).
class UniqueFd final
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : m_fd(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }
    explicit operator bool() const noexcept { return valid(); }

    // Gives the descriptor up without closing it: the caller closes it now.
    int release() noexcept
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

    // Closes the descriptor held, if any, and holds `fd` instead.
    void reset(int fd = -1) noexcept;

    // Closes the descriptor now and answers 0, or the error the close
    // answered (a file written over NFS may report a failed write only
    // here); it is closed either way.
    int close() noexcept;

private:
    int m_fd = -1;
};

// How an open treats a link at the end of the name it is given.
enum class Link {
    Refused, // the open fails (ELOOP, or ENOTDIR for a folder)
    Followed // what the link points at is opened
};

// Opens the folder `name` of the open folder `dir` (AT_FDCWD: the current
// folder, or `name` is a path) for reading, never through a link at the end
// of the name unless told. `flags` adds to it: O_PATH for a folder held
// only to work inside it (no permission on it needed), O_NONBLOCK. Not
// valid on failure, with errno as the open answered.
UniqueFd openFolderAt(int dir, const char *name, int flags = 0, Link link = Link::Refused);

// Opens the entry `name` of the open folder `dir` with `flags` (and `mode`
// where it is made), never through a link at the end of the name unless
// told, and never left open across an exec. While the thread works as root,
// the way to the entry is walked and judged one step at a time, and what
// the walk judged is opened (see judgedWay): where another user may change
// a folder, a link or the entry on it, nothing is opened or made, and
// errno is kWayRefused. Not valid on failure, with errno as the open
// answered.
UniqueFd openAt(int dir, const char *name, int flags, mode_t mode = 0, Link link = Link::Refused);

// One entry of a folder as its listing shows it: its name, and what kind
// of item the name itself is (S_IFDIR, S_IFREG, S_IFLNK ...: a link is a
// link, whatever it points at), or 0 where the disk tells it only on a
// look at the entry (see typeAt).
struct FolderEntry
{
    std::string name;
    mode_t type = 0;
};

// The entries of the folder held by `dir` (any descriptor of it, one held
// with O_PATH too), "." and ".." left out, in the order the disk lists
// them. Each listing opens the folder anew relative to `dir` and reads that
// new descriptor once: a folder is never read again through a descriptor
// already read (sshfs answers such a read after a change with nothing, and
// then shows the folder empty for a while), and no entry is looked at, so
// that no link is followed. Nothing, with errno, when the folder could not
// be opened or read.
std::optional<std::vector<FolderEntry>> listFolderAt(int dir);

// What kind of item the entry `entry` of the folder `dir` is, the entry
// itself and never what a link points at: as its listing showed it, or
// where it showed nothing, as a look that follows no link sees it; 0 when
// it cannot be looked at (it went meanwhile).
mode_t typeAt(int dir, const FolderEntry &entry);

// Opens the file `name` of the open folder `dir` for reading and writing,
// never through a link; `flags` adds O_CREAT (made when missing) or
// O_CREAT | O_EXCL (made new). A file of this user's is for its owner only
// (0600) whatever the umask, and one a Velk made under a umask that took
// the owner's write (0400) gets it back; where the disk makes no change of
// mode the file serves as it is. Not valid on failure, with errno as the
// open answered. Lock files and part files are made here.
UniqueFd openOwnFileAt(int dir, const char *name, int flags);

// Whether a disk answered `error` to a change of mode or attributes because
// it makes no such change at all (EPERM, ENOTSUP/EOPNOTSUPP, ENOSYS: some
// sshfs and FUSE disks), rather than because it failed.
bool changeRefused(int error);

// What the link `name` of the open folder `dir` says, as it says it; empty
// when it is no link or cannot be read, with errno as the disk answered
// (ENAMETOOLONG for a text too long for a path).
std::string linkTextAt(int dir, const char *name);

// Makes the folder `name` new in the open folder `dir` with `mode` (as the
// umask leaves it), never through a link, and keeps the owner's read, write
// and search on it whatever the umask: a folder made 0500 under a umask that
// took the owner's write could take nothing, from Velk or from the pilot's
// own programs. A disk that makes no change of mode (EPERM, ENOTSUP,
// ENOSYS) keeps its own, and the folder serves as it is. 0, or -1 with errno
// as the disk answered (EEXIST where the name is taken); a folder whose mode
// could not be changed for another reason goes again. Staging folders, the
// folders they hold, the Trash's and every folder made on a path are made
// here.
int makeOwnFolderAt(int dir, const char *name, mode_t mode);

// Makes the file `name` new in the open folder `dir` (never through a link,
// never one that is there), open for reading and writing, with `mode` as
// the umask leaves it and the owner's read and write whatever the umask: a
// file Velk makes to rewrite later, made 0400 under a umask that took the
// owner's write, could never be written again (the rest of the umask is
// kept: 0666 under 0277 is 0600, under 022 0644). A disk that makes no
// change of mode keeps its own, and the file serves as it is. Not valid on
// failure, with errno as the disk answered (EEXIST where the name is
// taken); a file whose mode could not be changed for another reason goes
// again. The copies of whole-file writes are made here.
UniqueFd makeOwnFileAt(int dir, const char *name, mode_t mode);

// Whether two looks at the disk saw the very same item: the same device and
// the same inode (a hard link is the item; a copy of it is not).
bool sameItem(const struct stat &one, const struct stat &other);
// Whether the open `fd` is the item `other` saw; false when `fd` cannot be
// looked at.
bool sameItem(int fd, const struct stat &other);
// Whether two open descriptors hold the very same item.
bool sameItem(int fd, int other);
// Whether `name` in the open folder `dir`, a link itself and not what it
// points at, is the very item held by `fd`: a name that now stands for
// another item, or for nothing, is not.
bool namesItem(int dir, const char *name, int fd);
// Removes the file `name` of the open folder `dir` while its name still
// stands for the item held by `fd`: a file Velk made and gives up (a part
// file, an archive it brought), never one that took the name meanwhile.
// True when it went.
bool removeIfStillNamed(int dir, const char *name, int fd);

// How a lock on a whole file answered.
enum class Locked {
    Held,       // this open file description holds it
    Busy,       // another open file description holds it, all the while
    Unlockable, // the file is open, but its disk locks nothing (ENOLCK,
                // EOPNOTSUPP, ENOSYS, EINVAL ...): callers carry on unheld
    Failed      // the file could not be opened (a link, a folder, no right)
};

// Locks the whole of the open file `fd` for writing, without waiting. The
// lock is an open file description lock, not flock: NFS and CIFS take it on
// the server as it is (flock is only emulated there), and it belongs to the
// open file description, not to the process, so that two holds in one Velk
// keep each other off as two Velks do and closing another descriptor of
// the file never drops it. It lasts until the description's last descriptor
// is closed. Answers Held, Busy, or Unlockable with errno as the disk
// answered.
Locked lockWhole(int fd);

// A lock file held, or why not: `fd` is open while Held or Unlockable.
struct HeldFile
{
    Locked lock = Locked::Failed;
    UniqueFd fd;
};

// Opens the file `name` of the open folder `dir` for writing, making it
// when missing (for its owner only, see openOwnFileAt), never through a link and never a
// folder or another item that is no plain file, and locks it whole; while
// another holds it, tries `tries` times in all, `pause` apart. A file its
// holder removed or replaced meanwhile is opened anew: a lock counts only
// on the file that bears the name.
HeldFile holdFileAt(int dir, const char *name, int tries, std::chrono::milliseconds pause);

// What a link's target answered.
enum class Reached {
    There,   // the link leads to something
    Gone,    // it leads to nothing (errno as the disk answered)
    NoAnswer // the disk it leads to did not answer in time
};

// How long an ask of a link's target waits for the disk it leads to: long
// enough for a slow network disk, short enough that the pilot is never held.
constexpr std::chrono::seconds kLinkAnswerWait{3};

// Whether the link `name` of the open folder `dir` leads to anything. Asked
// on a thread of its own, so that a disk that does not answer (a network
// disk gone away, a stopped FUSE server) holds the caller `wait` at most;
// the thread ends once that disk answers, or with the program. One ask of a
// target (what the link says, from its folder) waits at a time: while one
// still waits, another of the same target answers NoAnswer at once, so
// that a disk that does not answer holds one thread and one copy of the
// folder's descriptor per target however often it is asked. While the
// thread works as root, a link or a way to its target that another user
// may change leads to nothing (Gone, errno kWayRefused: see openAt).
Reached linkTargetWithin(int dir, const char *name, std::chrono::milliseconds wait);

} // namespace velk
