#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "fd.h"

// The one walk along a path that every look at a way takes: one name at a
// time from a folder it holds, as the kernel walks it (links followed,
// ".." to the folder above), so that what is looked at is what is held
// next and a link is met as an item of its own, whoever would follow it.
namespace velk {

// A folder a walk holds: open to work inside it (O_PATH), what it is, and
// its path without links. The descriptor is the walk's own (`owned`), or
// one its caller holds for the walk's length.
struct HeldFolder
{
    int fd = -1;
    std::shared_ptr<const UniqueFd> owned;
    struct stat info
    {
    };
    std::string path;
};

// Told what a walk meets as it goes; an answer false stops it there.
class WayWatcher
{
public:
    virtual ~WayWatcher() = default;
    // The walk holds `folder`: where it starts, one it comes back to after
    // a link or "..", or, where `steppedIn`, one it stepped into from the
    // folder it held.
    virtual bool holds(const HeldFolder &folder, bool steppedIn) = 0;
    // In the folder `in` that it holds, the walk meets `item` at `path`,
    // before it goes on in it, follows it or ends there.
    virtual bool meets(const HeldFolder &in, const struct stat &item, const std::string &path) = 0;
};

// Where a walk ended.
struct WayEnd
{
    // Where the walk could not go on, what the disk answered (ENOENT where
    // a folder on the way is not there, ENOTDIR, ELOOP, EACCES ...); 0
    // where it reached the last name, or a watcher stopped it.
    int error = 0;
    // Whether a watcher stopped it.
    bool stopped = false;
    // The folder the last item lies in, or the one where it could not go
    // on: held.
    HeldFolder folder;
    // The last item's name in it: "." where the way ends in that folder
    // itself.
    std::string name;
    // Whether the last item is there, and what it is.
    bool there = false;
    struct stat item
    {
    };
    // The last item, held, where it is a folder.
    std::optional<HeldFolder> itemFolder;
};

// How many links a walk follows, as the kernel's own limit.
constexpr int kMostLinks = 40;

// The names of a path, in order; empty ones ("//", a trailing "/") left
// out.
std::deque<std::string> namesOf(const std::string &path);

// `name` in the folder at `folder`: "/srv" and "p" are "/srv/p".
std::string pathIn(const std::string &folder, const std::string &name);

// The folder that holds the item at `path`, by its text alone (the item
// itself is not followed, a trailing "/" is dropped): "/srv" for
// "/srv/month", "/" for "/srv", "." for a bare name.
std::string folderOf(const std::string &path);

// Holds the folder `path` of the open folder `dir` as the kernel opens it
// (`resolve` as openat2 takes it, 0 for none), named `named`, with what it
// is; no fd on failure, with errno.
HeldFolder holdFolder(int dir, const char *path, const std::string &named,
                      unsigned long long resolve = 0);

// Walks `names` from `start` one name at a time, as the kernel would: each
// folder is held and looked at as it is met, a link on the way is read
// and followed (at most kMostLinks in all), and a link at the last name
// only where `followLast`; "." stays and ".." goes to the folder above
// (never above "/"). Tells `watcher` each folder it holds and each item it
// meets, before it takes it.
WayEnd walkWay(HeldFolder start, std::deque<std::string> names, bool followLast,
               WayWatcher &watcher);

} // namespace velk
