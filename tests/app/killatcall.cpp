// Linked into the interrupted-work program only: it stands in for the C
// library's calls that change files and folders, counts those that reach
// the pilot's folders (the data home and the settings folder) while it is
// armed, and ends the process with SIGKILL just before the chosen one runs,
// as a crash or a kill would end Velk there. Every call then does what the
// library's would, by the system call itself.
#include "killatcall.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Atomic, like the counter, because calls can come from several threads. The plain settings below
// are written before this turns true and read only after it has been seen true.
std::atomic<bool> armed{false};
std::atomic<long> counted{0};
long killAt = 0;
KillAtCall::At atCall = KillAtCall::At::Kill;
bool tracing = false;
std::string dataHome;
std::string settingsFolder;

// Compares text only, so links and ".." are not resolved. The character after the prefix must be a
// slash or the end: with folder "/a/data", "/a/data/x" is within and "/a/database" is not. An
// empty folder holds nothing, or an unset variable would match every path.
bool within(const std::string &path, const std::string &folder)
{
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string linkTarget(const std::string &link)
{
    // readlink() adds no closing zero, so the string is built from the length it returns; a
    // failure gives an empty string.
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

// The whole path a call names, the way its folder is open.
std::string pathAt(int dir, const char *name)
{
    // A null name gives an empty path, which lies in neither folder, so the call goes uncounted to
    // the kernel.
    if (!name)
        return {};
    if (name[0] == '/')
        return name;
    std::string base;
    if (dir == AT_FDCWD) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            base = cwd;
    } else {
        base = linkTarget("/proc/self/fd/" + std::to_string(dir));
    }
    return base + '/' + name;
}

// A pipe or socket gives a text such as "pipe:[123]", which does not begin with a slash and so
// matches no absolute folder.
std::string pathOf(int fd)
{
    return linkTarget("/proc/self/fd/" + std::to_string(fd));
}

// One call `what` that changes what lies at `path` (or in the file open
// there); `shown` is what the trace says of it, where not the path.
void beforeCall(const std::string &path, const char *what = "write", const std::string &shown = {})
{
    if (!armed.load() || !(within(path, dataHome) || within(path, settingsFolder)))
        return;
    // One atomic step gives each call its own number, from 1 up, so no two threads can both be the
    // chosen call and a killAt of 0 is never met.
    const long call = ++counted;
    if (tracing) {
        // The line goes out before the signal, so the chosen call is traced too. It uses the
        // system call directly: through write() below, a standard error redirected into a watched
        // folder would be counted and traced again without end.
        const std::string line = "call " + std::to_string(call) + ' ' + what + ' ' +
                                 (shown.empty() ? path : shown) + '\n';
        ::syscall(SYS_write, 2, line.data(), line.size());
    }
    if (call == killAt)
        ::kill(::getpid(), atCall == KillAtCall::At::Kill ? SIGKILL : SIGSTOP);
}

// O_RDONLY is 0, so a plain read does not count, while O_RDONLY with O_CREAT does. O_TMPFILE
// shares a bit with O_DIRECTORY, so all its bits are compared; otherwise opening a folder to list
// it would count.
bool writes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 ||
           (flags & O_TMPFILE) == O_TMPFILE;
}

int openAt(int dir, const char *path, int flags, mode_t mode)
{
    // Counted by its flags before the outcome is known, so an open that then fails has still taken
    // a number.
    if (writes(flags))
        beforeCall(pathAt(dir, path), "open");
    return int(::syscall(SYS_openat, dir, path, flags, mode));
}

// Callers pass a mode only with these flags; reading an argument that was not passed is undefined.
mode_t modeOf(int flags, va_list args)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int))
                                                                      : 0;
}

} // namespace

namespace KillAtCall {

void arm(long call, At at, bool trace)
{
    atCall = at;
    tracing = trace;
    const char *data = std::getenv("XDG_DATA_HOME");
    const char *config = std::getenv("XDG_CONFIG_HOME");
    dataHome = data ? data : "";
    settingsFolder = config ? config : "";
    killAt = call;
    counted = 0;
    // Set last, so that no call is counted against the settings or the count of an earlier run.
    armed = true;
}

long disarm()
{
    // Cleared before the count is read; the count itself stays until the next arm().
    armed = false;
    return counted.load();
}

} // namespace KillAtCall

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAt(AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openAt(dir, path, flags, mode);
}

// The same calls under the names that ask for large files.
int open64(const char *path, int flags, ...) __attribute__((alias("open")));
int openat64(int dir, const char *path, int flags, ...) __attribute__((alias("openat")));

int creat(const char *path, mode_t mode)
{
    // The flags that define creat(), so it is traced as "open".
    return openAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int mkdir(const char *path, mode_t mode) noexcept
{
    beforeCall(pathAt(AT_FDCWD, path), "mkdir");
    return int(::syscall(SYS_mkdirat, AT_FDCWD, path, mode));
}

int mkdirat(int dir, const char *path, mode_t mode) noexcept
{
    beforeCall(pathAt(dir, path), "mkdir");
    return int(::syscall(SYS_mkdirat, dir, path, mode));
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags) noexcept
{
    const std::string source = pathAt(fromDir, from);
    const std::string target = pathAt(toDir, to);
    // A rename counts once, whichever end is watched: by its target when that lies within, as when
    // moving a file in, otherwise by its source, as when moving one out.
    beforeCall(within(target, dataHome) || within(target, settingsFolder) ? target : source,
               "rename", source + " -> " + target);
    return int(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept
{
    return renameat2(fromDir, from, toDir, to, 0);
}

int rename(const char *from, const char *to) noexcept
{
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) noexcept
{
    // Only the new name is looked at: linking a watched file to a place outside does not count.
    beforeCall(pathAt(toDir, to), "link");
    return int(::syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

int link(const char *from, const char *to) noexcept
{
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int symlinkat(const char *target, int dir, const char *path) noexcept
{
    // The target is only text stored in the link, so the link's own place decides.
    beforeCall(pathAt(dir, path), "symlink");
    return int(::syscall(SYS_symlinkat, target, dir, path));
}

int symlink(const char *target, const char *path) noexcept
{
    return symlinkat(target, AT_FDCWD, path);
}

int unlinkat(int dir, const char *path, int flags) noexcept
{
    beforeCall(pathAt(dir, path), "unlink");
    return int(::syscall(SYS_unlinkat, dir, path, flags));
}

int unlink(const char *path) noexcept
{
    return unlinkat(AT_FDCWD, path, 0);
}

int rmdir(const char *path) noexcept
{
    // Goes through unlinkat(), so it is counted once there and traced as "unlink".
    return unlinkat(AT_FDCWD, path, AT_REMOVEDIR);
}

ssize_t write(int fd, const void *bytes, size_t count)
{
    // Asked here as well as in beforeCall(), to spare each write a look into /proc while nothing
    // is being counted.
    if (armed.load())
        beforeCall(pathOf(fd));
    return ::syscall(SYS_write, fd, bytes, count);
}

ssize_t pwrite(int fd, const void *bytes, size_t count, off_t offset)
{
    if (armed.load())
        beforeCall(pathOf(fd));
    return ::syscall(SYS_pwrite64, fd, bytes, count, offset);
}

ssize_t pwrite64(int fd, const void *bytes, size_t count, off64_t offset)
{
    if (armed.load())
        beforeCall(pathOf(fd));
    return ::syscall(SYS_pwrite64, fd, bytes, count, offset);
}

int ftruncate(int fd, off_t length) noexcept
{
    // Traced as "write", the default name, as the calls on an open file above are.
    if (armed.load())
        beforeCall(pathOf(fd));
    return int(::syscall(SYS_ftruncate, fd, length));
}

int ftruncate64(int fd, off64_t length) noexcept
{
    if (armed.load())
        beforeCall(pathOf(fd));
    return int(::syscall(SYS_ftruncate, fd, length));
}

} // extern "C"
