#include "profileowner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

#include "app/endrequests.h"
#include "app/pilotsenvironment.h"
#include "disk/fd.h"
#include "disk/files.h"

namespace velk {

namespace {

std::string named(const ProfileFolder &folder)
{
    return folder.what + " \"" + folder.path + "\"";
}

} // namespace

ProfileUser profileUser(uid_t effective, const std::vector<ProfileFolder> &folders,
                        const UserDatabase &users)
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
        const Holders holders = holdersOf(folder, users);
        if (holders.error != 0) {
            chosen.act = ProfileUser::Act::Refuse;
            chosen.why = "Velk cannot tell whose " + named(folder) +
                         " is: the folders on its way could not be looked at (" +
                         std::strerror(holders.error) +
                         "), so it does not start as root. Start it as the user whose profile "
                         "it is.";
            return chosen;
        }
        if (holders.everyone || holders.users.size() > 1)
            return refuse(named(folder) + " lies in folders " + whoMay(holders, users));
        const uid_t its = holders.users.empty() ? 0 : holders.users.front();
        if (!first) {
            first = &folder;
            user = its;
        } else if (its != user) {
            return refuse(named(*first) + " belongs to " + userName(user, users) + " and " +
                          named(folder) + " to " + userName(its, users));
        }
    }
    if (user == 0)
        return chosen;
    chosen.user = user;
    if (const std::optional<Account> entry = users.account(user)) {
        chosen.name = entry->name;
        chosen.group = entry->group;
        if (chosen.group == 0)
            return refuse("the group of " + userName(user, users) + " is root's");
    } else {
        // Without an entry, the group of the last item of his on the way:
        // what he last made there.
        for (const WayItem &item : first->way) {
            if (item.user == user)
                chosen.group = item.group;
        }
        if (chosen.group == 0)
            return refuse(userName(user, users) +
                          " has no entry in the user database and his folder's group is root's");
    }
    chosen.act = ProfileUser::Act::Become;
    return chosen;
}

std::vector<ProfileFolder> profileFolders()
{
    // As Velk finds them (Qt takes an unset or empty HOME as "/").
    const auto what = [](const char *folder, const char *variable) {
        const char *value = std::getenv(variable);
        return std::string(folder) + (value && *value ? std::string(" (") + variable + ")" : "");
    };
    const auto path = [](const QString &folder) { return QFile::encodeName(folder).toStdString(); };
    return {
        lookAtFolder(what("the settings folder", "XDG_CONFIG_HOME"), path(preferencesFolder())),
        lookAtFolder(what("the data folder", "XDG_DATA_HOME"),
                     path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))),
        lookAtFolder("the Velk folder", path(dataRoot())),
    };
}

namespace {

// Says why on standard error and ends the program, before anything of the
// profile is touched (no static is torn down under the taking thread).
[[noreturn]] void endSaying(const std::string &why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(nullptr);
    ::_exit(EXIT_FAILURE);
}

// /dev/null, opened before the change of identity for the programs Velk
// starts; not valid until then.
UniqueFd s_null;

// In a program Velk starts (after fork, before its exec): standard input,
// output and error from /dev/null, so that it holds no descriptor of root's
// (a terminal, a log file only root may write). A program started with
// channels of its own sets them after this.
void leaveRootsDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd)
        ::dup2(s_null.get(), fd);
}

// Gives up the controlling terminal; why it could not, or nothing. Where
// this process leads its session, the kernel sends the terminal's
// foreground group (Velk's own, after root's shell ran "exec velk") a
// hangup in Velk's name, which the taking thread is told is no request to
// end.
std::optional<std::string> giveUpTerminal()
{
    const UniqueFd terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    // None to give up.
    if (!terminal)
        return std::nullopt;
    if (::getsid(0) == ::getpid())
        EndRequests::ownHangupComes();
    if (::ioctl(terminal.get(), TIOCNOTTY) != 0)
        return std::string("root's terminal could not be left: ") + std::strerror(errno);
    return std::nullopt;
}

// Leaves root's terminal and what root handed over: no descriptor of
// root's other than standard output and error reaches a program Velk
// starts, standard input is /dev/null, and the terminal is no longer this
// process's controlling one. Why it could not, or nothing.
std::optional<std::string> leaveRootsTerminal()
{
    s_null = openAt(AT_FDCWD, "/dev/null", O_RDWR, 0, Link::Followed);
    if (!s_null || ::dup2(s_null.get(), STDIN_FILENO) < 0)
        return std::string("/dev/null could not be opened: ") + std::strerror(errno);
        // Every other descriptor root handed over closes in the programs Velk
        // starts; where the kernel marks no range, each is marked.
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */) != 0)
#endif
    {
        const long most = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
        for (int fd = 3; fd < most; ++fd) {
            const int flags = ::fcntl(fd, F_GETFD);
            if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
                ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
        }
    }
    if (::pthread_atfork(nullptr, nullptr, leaveRootsDescriptors) != 0)
        return std::string("the programs Velk starts could not be kept from root's descriptors");
    // A session of its own where it can start one. One that leads its
    // process group (a shell's job, the command on sudo's terminal) cannot,
    // and one that leads its session (root's shell ran "exec velk") has
    // one: each gives up the terminal and stays in the session it is in.
    if (::getsid(0) == ::getpid() || ::setsid() < 0)
        return giveUpTerminal();
    return std::nullopt;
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
    // The process stays as the kernel leaves it after the change: not
    // dumpable, so that he can neither attach to it nor read what root
    // handed it (its environment, descriptors, memory).
    return std::nullopt;
}

} // namespace

void workAsProfileOwner()
{
    const uid_t effective = ::geteuid();
    if (effective != 0)
        return;
    const UserDatabase users = systemUsers();
    const ProfileUser user = profileUser(effective, profileFolders(), users);
    switch (user.act) {
    case ProfileUser::Act::AsItIs:
        return;
    case ProfileUser::Act::Refuse:
        endSaying(user.why);
    case ProfileUser::Act::Become:
        break;
    }
    const std::string who = userName(user.user, users);
    std::optional<std::string> why = leaveRootsTerminal();
    if (!why)
        why = become(user);
    if (why)
        endSaying("Velk does not start as root on the profile of " + who +
                  ": it could not work as him (" + *why + ").");
    takePilotsEnvironment(user.user);
    std::fprintf(stderr, "Velk runs as root on the profile of %s and works as him from now on.\n",
                 who.c_str());
}

std::optional<std::string> monthNotRootsAlone(const std::string &month, const std::string &path)
{
    if (::geteuid() != 0)
        return std::nullopt;
    const ProfileFolder folder = lookAtFolder("the bid month", path);
    const UserDatabase users = systemUsers();
    const Holders holders = holdersOf(folder, users);
    if (holders.error != 0)
        return "The bid month " + month + " cannot be opened: whose it is cannot be told (" +
               std::strerror(holders.error) + ").";
    if (!holders.everyone && holders.users.empty())
        return std::nullopt;
    if (!holders.everyone && holders.users.size() == 1)
        return "The bid month " + month + " belongs to " + userName(holders.users.front(), users) +
               ": start Velk as him.";
    return "The bid month " + month + " lies in folders " + whoMay(holders, users) +
           ": Velk does not open it as root.";
}

} // namespace velk
