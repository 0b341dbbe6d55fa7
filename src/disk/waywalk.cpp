#include "waywalk.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace velk {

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

std::string pathIn(const std::string &folder, const std::string &name)
{
    return folder == "/" ? folder + name : folder + '/' + name;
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

HeldFolder holdFolder(int dir, const char *path, const std::string &named,
                      unsigned long long resolve)
{
    HeldFolder folder;
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    open_how how{};
    how.flags = kFlags;
    how.resolve = resolve;
    UniqueFd fd(resolve == 0 ? ::openat(dir, path, kFlags)
                             : int(::syscall(SYS_openat2, dir, path, &how, sizeof how)));
    if (!fd || ::fstat(fd.get(), &folder.info) != 0)
        return folder;
    folder.fd = fd.get();
    folder.owned = std::make_shared<const UniqueFd>(std::move(fd));
    folder.path = named;
    return folder;
}

WayEnd walkWay(HeldFolder start, std::deque<std::string> names, bool followLast,
               WayWatcher &watcher)
{
    WayEnd end;
    HeldFolder at = std::move(start);
    // Where the walk ends before the last name: held where it stopped.
    const auto ended = [&end, &at](int error, bool stopped) {
        end.error = error;
        end.stopped = stopped;
        end.folder = at;
        return end;
    };
    if (!watcher.holds(at, false))
        return ended(0, true);
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (name == ".")
            continue;
        if (name == "..") {
            if (at.path == "/")
                continue;
            HeldFolder above = holdFolder(at.fd, "..", folderOf(at.path));
            if (above.fd < 0)
                return ended(errno, false);
            at = std::move(above);
            if (!watcher.holds(at, false))
                return ended(0, true);
            continue;
        }
        const std::string path = pathIn(at.path, name);
        // Looked at where it lies first, so that the walk holds nothing on
        // a disk that does not answer while it waits for it; an automounted
        // folder is mounted by the look, as by the kernel's own walk. A
        // folder is then opened to go on in: the folder it lies in lets no
        // one but root put another in its place meanwhile, or the watcher
        // stopped the walk.
        struct stat item
        {
        };
        if (::fstatat(at.fd, name.c_str(), &item, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return ended(errno, false);
            // Not there: its folder is where the way ends.
            ended(last ? 0 : ENOENT, false);
            end.name = name;
            return end;
        }
        if (S_ISDIR(item.st_mode)) {
            if (!watcher.meets(at, item, path))
                return ended(0, true);
            UniqueFd fd(
                ::openat(at.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
            if (!fd)
                return ended(errno, false);
            const int held = fd.get();
            HeldFolder into{held, std::make_shared<const UniqueFd>(std::move(fd)), item, path};
            if (last) {
                ended(0, false);
                end.name = name;
                end.there = true;
                end.item = item;
                end.itemFolder = std::move(into);
                return end;
            }
            at = std::move(into);
            if (!watcher.holds(at, true))
                return ended(0, true);
            continue;
        }
        if (S_ISLNK(item.st_mode) && (!last || followLast)) {
            if (!watcher.meets(at, item, path))
                return ended(0, true);
            if (++links > kMostLinks)
                return ended(ELOOP, false);
            const std::string text = linkTextAt(at.fd, name.c_str());
            if (text.empty())
                return ended(errno, false);
            const std::deque<std::string> inside = namesOf(text);
            names.insert(names.begin(), inside.begin(), inside.end());
            if (text.front() == '/') {
                at = holdFolder(AT_FDCWD, "/", "/");
                if (at.fd < 0)
                    return ended(errno, false);
            }
            if (!watcher.holds(at, false))
                return ended(0, true);
            continue;
        }
        // An item that is no folder ends the way, the last or not.
        if (!watcher.meets(at, item, path))
            return ended(0, true);
        if (!last)
            return ended(ENOTDIR, false);
        ended(0, false);
        end.name = name;
        end.there = true;
        end.item = item;
        return end;
    }
    // The way ends in the folder held.
    ended(0, false);
    end.name = ".";
    end.there = true;
    end.item = at.info;
    end.itemFolder = at;
    return end;
}

} // namespace velk
