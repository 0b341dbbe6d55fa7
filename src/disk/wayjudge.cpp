#include "wayjudge.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <map>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

#include "folderholders.h"
#include "waywalk.h"

namespace velk {

namespace {

// The words a refused way says on this thread.
thread_local std::string t_refusal;

// How many ChosenPath live on this thread.
thread_local int t_chosen = 0;

// A folder judged on a way root may take: what it was when it was judged,
// and who besides root may change the items in it.
struct JudgedFolder
{
    struct stat info
    {
    };
    // Its path without links, as the way met it.
    std::string path;
    Holders writers;
    // What gives them the write, as the words name it: "others'", "the
    // group's", "its access list's".
    std::string whose;

    bool othersMay() const { return writers.everyone || !writers.users.empty(); }
    // Whether `now`, met at `at`, is this folder as it was judged. Only
    // root may change the mode, owner or access list of a folder of root's,
    // or move it or the folders on its way, so that one judged stays as
    // judged until root changes it; its path tells it from a folder that
    // took its number after it was removed.
    bool stands(const struct stat &now, const std::string &at) const
    {
        return sameItem(info, now) && now.st_uid == 0 && now.st_mode == info.st_mode && at == path;
    }
};

// The path the kernel names for the open folder `fd`; empty, with errno,
// where it names none (no /proc, a path longer than PATH_MAX).
std::string pathOfHeld(int fd)
{
    char path[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = ::readlink(self.c_str(), path, sizeof path);
    if (size <= 0 || size_t(size) >= sizeof path) {
        if (size >= 0)
            errno = ENAMETOOLONG;
        return {};
    }
    return std::string(path, size_t(size));
}

// The folders judged, for every thread, by the items they are and by the
// paths they were met at: a way that starts in one Velk holds, or passes
// one again, is judged from there on. No folder is held open for it, so
// that no disk is kept from being unmounted. Bounded.
class JudgedFolders final
{
public:
    // The folder `now` is, met at `at`, as it was judged, while it stands.
    std::shared_ptr<const JudgedFolder> find(const struct stat &now, const std::string &at)
    {
        const std::lock_guard hold(m_lock);
        const auto kept = m_items.find({now.st_dev, now.st_ino});
        if (kept == m_items.end() || !kept->second.folder->stands(now, at))
            return nullptr;
        kept->second.used = ++m_uses;
        return kept->second.folder;
    }

    // The folder last judged at `path` (without links), to be opened there
    // again and checked.
    std::shared_ptr<const JudgedFolder> findAt(const std::string &path)
    {
        const std::lock_guard hold(m_lock);
        const auto at = m_paths.find(path);
        if (at == m_paths.end())
            return nullptr;
        const auto kept = m_items.find(at->second);
        return kept == m_items.end() ? nullptr : kept->second.folder;
    }

    void keep(const std::shared_ptr<const JudgedFolder> &judged)
    {
        const std::lock_guard hold(m_lock);
        const Item item{judged->info.st_dev, judged->info.st_ino};
        if (m_items.size() >= kMost && m_items.count(item) == 0) {
            auto oldest = m_items.begin();
            for (auto each = m_items.begin(); each != m_items.end(); ++each) {
                if (each->second.used < oldest->second.used)
                    oldest = each;
            }
            m_paths.erase(oldest->second.folder->path);
            m_items.erase(oldest);
        }
        m_items[item] = {judged, ++m_uses};
        m_paths[judged->path] = item;
    }

private:
    static constexpr std::size_t kMost = 512;
    using Item = std::pair<dev_t, ino_t>;
    struct Kept
    {
        std::shared_ptr<const JudgedFolder> folder;
        unsigned long long used = 0;
    };
    std::mutex m_lock;
    std::map<Item, Kept> m_items;
    std::map<std::string, Item> m_paths;
    unsigned long long m_uses = 0;
};

JudgedFolders &judgedFolders()
{
    // Outlives the program's statics, as a thread that asks a link's disk
    // may.
    static auto *const folders = new JudgedFolders;
    return *folders;
}

// Judges the walk's steps as they come (see judgedWay).
class Judge final : public WayWatcher
{
public:
    explicit Judge(const UserDatabase &users) : m_users(users) {}

    bool holds(const HeldFolder &folder, bool) override
    {
        if (folder.info.st_uid != 0)
            return refuseOwner(folder.info, folder.path);
        m_at = judgedAt(folder);
        return true;
    }

    bool meets(const HeldFolder &in, const struct stat &item, const std::string &path) override
    {
        // Whoever may write in a folder may put another item in the place
        // of one; with the sticky bit, only its owner may.
        if ((in.info.st_mode & S_ISVTX) == 0 && m_at->othersMay())
            return refuseWriters(*m_at);
        if (item.st_uid != 0)
            return refuseOwner(item, path);
        return true;
    }

    // The folder held and judged that stands for the longest plain start
    // of `names`, opened again there (no link on its way, and still the
    // folder judged), and how many of the names it stands for; "/" for
    // none.
    std::pair<HeldFolder, std::size_t> longestHeld(const std::deque<std::string> &names)
    {
        std::vector<std::string> paths{"/"};
        for (const std::string &name : names) {
            if (name == "." || name == "..")
                break;
            paths.push_back(pathIn(paths.back(), name));
        }
        for (std::size_t count = paths.size() - 1; count > 0; --count) {
            const std::shared_ptr<const JudgedFolder> judged = judgedFolders().findAt(paths[count]);
            if (!judged)
                continue;
            HeldFolder held =
                holdFolder(AT_FDCWD, paths[count].c_str(), paths[count], RESOLVE_NO_SYMLINKS);
            if (held.fd >= 0 && judged->stands(held.info, paths[count])) {
                m_at = judged;
                return {std::move(held), count};
            }
        }
        return {holdFolder(AT_FDCWD, "/", "/"), 0};
    }

    // The folder held by `dir`, which the kernel names at `path`, as it
    // was judged, where it was and stands there.
    std::optional<HeldFolder> judgedHeld(int dir, const std::string &path)
    {
        HeldFolder held{dir, nullptr, {}, path};
        if (::fstat(dir, &held.info) != 0)
            return std::nullopt;
        m_at = judgedFolders().find(held.info, path);
        if (!m_at)
            return std::nullopt;
        return held;
    }

    // The judgement of the folder `folder`: the one last held, or kept, or
    // made now and kept for every later way.
    std::shared_ptr<const JudgedFolder> judgedAt(const HeldFolder &folder)
    {
        if (m_at && m_at->stands(folder.info, folder.path))
            return m_at;
        if (std::shared_ptr<const JudgedFolder> kept =
                judgedFolders().find(folder.info, folder.path))
            return kept;
        auto judged = std::make_shared<JudgedFolder>();
        judged->info = folder.info;
        judged->path = folder.path;
        const Writers writers = writersOf(folder);
        const auto holders = [&folder, this](const Writers &some) {
            return holdersOf({{}, folder.path, {WayItem{0, 0, some, folder.path}}, 0, false},
                             m_users);
        };
        judged->writers = holders(writers);
        const auto changes = [](const Holders &some) {
            return some.everyone || !some.users.empty();
        };
        std::vector<std::string> whose;
        if (writers.everyone)
            whose.emplace_back("others'");
        if (changes(holders({{}, writers.groups, false})))
            whose.emplace_back(writers.groups.size() > 1 ? "the groups'" : "the group's");
        if (changes(holders({writers.users, {}, false})))
            whose.emplace_back("its access list's");
        for (std::size_t i = 0; i < whose.size(); ++i)
            judged->whose += (i == 0 ? "" : " and ") + whose[i];
        judgedFolders().keep(judged);
        return judged;
    }

    const JudgedFolder &at() const { return *m_at; }

    bool refuseOwner(const struct stat &item, const std::string &path)
    {
        const char *what = S_ISDIR(item.st_mode)   ? "The folder "
                           : S_ISLNK(item.st_mode) ? "The link "
                                                   : "The file ";
        m_refusal =
            what + path + " belongs to " + userName(item.st_uid, m_users) + ": start Velk as him.";
        return false;
    }

    bool refuseWriters(const JudgedFolder &folder)
    {
        const Holders &holders = folder.writers;
        const std::string who = !holders.everyone && holders.users.size() == 1
                                    ? userName(holders.users.front(), m_users) + " may change"
                                    : whoMay(holders, m_users);
        // In a folder with the sticky bit, only an item root would make
        // new is refused: another user may make it first.
        const bool sticky = (folder.info.st_mode & S_ISVTX) != 0;
        m_refusal =
            "The folder " + folder.path + " is a folder " + who + ": Velk " +
            (sticky ? std::string("makes nothing new in it as root.")
                    : "does not open it as root until " + folder.whose + " write is taken off it.");
        return false;
    }

    void cannotTell(const std::string &why)
    {
        m_refusal = "Velk cannot tell the way to a folder it holds (" + why +
                    "), so it does not open it as root.";
    }

    // Tells this thread why, and answers nothing with errno kWayRefused.
    std::optional<JudgedWay> refused()
    {
        t_refusal = m_refusal;
        errno = kWayRefused;
        return std::nullopt;
    }

private:
    const UserDatabase &m_users;
    std::shared_ptr<const JudgedFolder> m_at;
    std::string m_refusal;
};

} // namespace

bool judgesWays()
{
    return t_chosen == 0 && worksAsRoot();
}

std::optional<JudgedWay> judgedWay(int dir, const char *name, bool followLast, bool makes)
{
    const UserDatabase users = systemUsers();
    Judge judge(users);
    std::deque<std::string> names = namesOf(name);
    // Where the names start: the held folder `dir`, or the current one, as
    // the kernel names it.
    std::string base = "/";
    if (name[0] != '/') {
        char current[PATH_MAX];
        base = dir != AT_FDCWD                     ? pathOfHeld(dir)
               : ::getcwd(current, sizeof current) ? std::string(current)
                                                   : std::string();
        if (base.empty() || base.front() != '/') {
            judge.cannotTell(std::strerror(base.empty() ? errno : ENOENT));
            return judge.refused();
        }
    }
    std::optional<HeldFolder> start;
    if (name[0] != '/' && dir != AT_FDCWD)
        start = judge.judgedHeld(dir, base);
    if (!start) {
        // The way from "/" to where the names start, and on from there.
        std::size_t toHeld = 0;
        if (name[0] != '/') {
            const std::deque<std::string> baseNames = namesOf(base);
            if (dir != AT_FDCWD)
                toHeld = baseNames.size();
            names.insert(names.begin(), baseNames.begin(), baseNames.end());
        }
        auto [from, taken] = judge.longestHeld(names);
        if (from.fd < 0)
            return std::nullopt;
        names.erase(names.begin(), names.begin() + std::ptrdiff_t(taken));
        if (taken < toHeld) {
            // The rest of the way to the held folder leads to that very
            // folder, or the way to it cannot be told.
            const auto rest = names.begin() + std::ptrdiff_t(toHeld - taken);
            const WayEnd end = walkWay(std::move(from), {names.begin(), rest}, true, judge);
            if (end.stopped)
                return judge.refused();
            if (!end.itemFolder || !sameItem(dir, end.itemFolder->info)) {
                judge.cannotTell("the folder at " + pathIn(end.folder.path, end.name) +
                                 " is another one");
                return judge.refused();
            }
            names.erase(names.begin(), rest);
            from = *end.itemFolder;
        }
        start = std::move(from);
    }
    const WayEnd end = walkWay(std::move(*start), std::move(names), followLast, judge);
    if (end.stopped)
        return judge.refused();
    if (end.error != 0) {
        errno = end.error;
        return std::nullopt;
    }
    if (!end.there) {
        // An open that does not make it fails by itself.
        if (!makes) {
            errno = ENOENT;
            return std::nullopt;
        }
        // Made new: no one else may make it first, or put another in its
        // place.
        if (judge.at().othersMay()) {
            judge.refuseWriters(judge.at());
            return judge.refused();
        }
        return JudgedWay{end.folder.fd, end.folder.owned, end.name, false, {}};
    }
    // A folder opened itself: no one else may change what Velk makes in
    // it, unless only its owner may move an item there.
    if (end.itemFolder) {
        const std::shared_ptr<const JudgedFolder> judged = judge.judgedAt(*end.itemFolder);
        if ((end.item.st_mode & S_ISVTX) == 0 && judged->othersMay()) {
            judge.refuseWriters(*judged);
            return judge.refused();
        }
    }
    return JudgedWay{end.folder.fd, end.folder.owned, end.name, true, end.item};
}

std::string wayRefusal()
{
    // A refusal told on another thread than the one it happened on.
    if (t_refusal.empty())
        return "A folder on the way belongs to another user: start Velk as him.";
    return t_refusal;
}

void takeWayRefusal(std::string words)
{
    t_refusal = std::move(words);
}

ChosenPath::ChosenPath()
{
    ++t_chosen;
}

ChosenPath::~ChosenPath()
{
    --t_chosen;
}

} // namespace velk
