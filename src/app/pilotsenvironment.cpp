#include "pilotsenvironment.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <QFile>
#include <QStandardPaths>

#include "disk/files.h"
#include "disk/folderholders.h"

extern char **environ;

namespace velk {

namespace {

// Kept as given, each by its whole name (a name that only begins as one
// of them is root's own): what a window and his language need, the
// locale's categories, the platform variables Qt reads, and those Velk's
// tests read.
constexpr std::string_view kKept[] = {"DISPLAY",
                                      "WAYLAND_DISPLAY",
                                      "LANG",
                                      "LANGUAGE",
                                      "LC_ALL",
                                      "LC_CTYPE",
                                      "LC_NUMERIC",
                                      "LC_TIME",
                                      "LC_COLLATE",
                                      "LC_MONETARY",
                                      "LC_MESSAGES",
                                      "LC_PAPER",
                                      "LC_NAME",
                                      "LC_ADDRESS",
                                      "LC_TELEPHONE",
                                      "LC_MEASUREMENT",
                                      "LC_IDENTIFICATION",
                                      "TZ",
                                      "TERM",
                                      "QT_QPA_PLATFORM",
                                      "QT_QPA_PLATFORMTHEME",
                                      "QT_QPA_PLATFORM_PLUGIN_PATH",
                                      "QT_QPA_FONTDIR",
                                      "QT_QPA_GENERIC_PLUGINS",
                                      "QT_QPA_SYSTEM_ICON_THEME",
                                      "QT_PLUGIN_PATH",
                                      "QT_SCALE_FACTOR",
                                      "QT_SCREEN_SCALE_FACTORS",
                                      "QT_FONT_DPI",
                                      "QT_ENABLE_HIGHDPI_SCALING",
                                      "QT_SCALE_FACTOR_ROUNDING_POLICY",
                                      "VELK_TEST_PICTURES",
                                      "VELK_SCREENSHOTS"};

bool keptAsGiven(std::string_view name)
{
    return std::find(std::begin(kKept), std::end(kKept), name) != std::end(kKept);
}

std::optional<std::string> s_cookieFileLeftOut;

// Whether `path` is a folder of `user`'s own: his, and on its whole way
// from "/" (every folder and link, as the kernel follows them) each item
// is his or root's and no one else may change what the way takes or write
// in the folder itself (see holdersOf). Its last name alone would not do:
// "/." after another user's link to his folder ends in his folder, but
// that user may point the link elsewhere.
bool hisOwnFolder(const std::string &path, uid_t user)
{
    const ProfileFolder folder = lookAtFolder("his folder", path);
    if (folder.error != 0 || folder.way.empty())
        return false;
    const Holders holders = holdersOf(folder, systemUsers());
    if (holders.everyone || std::any_of(holders.users.begin(), holders.users.end(),
                                        [user](uid_t holder) { return holder != user; }))
        return false;
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user;
}

// Whether the run-time folder `path` is his own: there, or not there yet
// (nor a link) in a folder of his own, where it would be made.
bool hisRuntimeFolder(const std::string &path, uid_t user)
{
    if (path.empty() || path.front() != '/')
        return false;
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT && hisOwnFolder(folderOf(path), user);
    return hisOwnFolder(path, user);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The session bus address's socket where it names one address, a socket
// by its path ("unix:path=…", a guid beside it at most); empty otherwise.
std::string busSocket(std::string_view address)
{
    constexpr std::string_view kUnix = "unix:";
    if (address.substr(0, kUnix.size()) != kUnix || address.find(';') != std::string_view::npos)
        return {};
    std::string path;
    std::string_view rest = address.substr(kUnix.size());
    while (!rest.empty()) {
        const std::string_view pair = rest.substr(0, rest.find(','));
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
        const std::string_view::size_type equals = pair.find('=');
        if (equals == std::string_view::npos)
            return {};
        const std::string_view key = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        if (key == "guid")
            continue;
        if (key != "path" || !path.empty())
            return {};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] != '%') {
                path += value[i];
                continue;
            }
            const int high = i + 2 < value.size() ? hexDigit(value[i + 1]) : -1;
            const int low = high >= 0 ? hexDigit(value[i + 2]) : -1;
            if (low < 0)
                return {};
            path += char(high * 16 + low);
            i += 2;
        }
    }
    return path;
}

// Whether the session bus `address` is his own: a socket of his in a
// folder of his own.
bool hisBus(std::string_view address, uid_t user)
{
    const std::string socket = busSocket(address);
    if (socket.empty() || socket.front() != '/' || !hisOwnFolder(folderOf(socket), user))
        return false;
    struct stat info
    {
    };
    return ::lstat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == user;
}

} // namespace

PilotsEnvironment pilotsEnvironment(const Variables &given, uid_t user,
                                    const std::optional<PilotsEntry> &entry,
                                    const std::string &settings, const std::string &data)
{
    PilotsEnvironment his;
    std::string home;
    for (const auto &[name, value] : given) {
        if (name == "HOME")
            home = value;
        else if (name == "XAUTHORITY" &&
                 ::faccessat(AT_FDCWD, value.c_str(), R_OK, AT_EACCESS) != 0)
            his.cookieFileLeftOut = value;
        else if (keptAsGiven(name) || name == "XAUTHORITY" ||
                 (name == "XDG_RUNTIME_DIR" && hisRuntimeFolder(value, user)) ||
                 (name == "DBUS_SESSION_BUS_ADDRESS" && hisBus(value, user)))
            his.variables.emplace_back(name, value);
    }
    if (entry) {
        home = entry->home;
        his.variables.emplace_back("USER", entry->name);
        his.variables.emplace_back("LOGNAME", entry->name);
        his.variables.emplace_back("SHELL", entry->shell.empty() ? "/bin/sh" : entry->shell);
    }
    if (!home.empty())
        his.variables.emplace_back("HOME", home);
    if (!settings.empty())
        his.variables.emplace_back("XDG_CONFIG_HOME", settings);
    if (!data.empty())
        his.variables.emplace_back("XDG_DATA_HOME", data);
    his.variables.emplace_back("PATH", kPilotsPath);
    return his;
}

void takePilotsEnvironment(uid_t user)
{
    Variables given;
    for (char **each = environ; each && *each; ++each) {
        const std::string_view variable(*each);
        const std::string_view::size_type equals = variable.find('=');
        if (equals != std::string_view::npos)
            given.emplace_back(variable.substr(0, equals), variable.substr(equals + 1));
    }
    // His entry (no other thread asks the user database yet).
    std::optional<PilotsEntry> entry;
    if (const passwd *found = ::getpwuid(user))
        entry = PilotsEntry{found->pw_name, found->pw_dir ? found->pw_dir : "",
                            found->pw_shell ? found->pw_shell : ""};
    // The folders Velk uses, as it found and judged them.
    const auto path = [](const QString &folder) { return QFile::encodeName(folder).toStdString(); };
    const PilotsEnvironment his = pilotsEnvironment(
        given, user, entry, path(preferencesFolder()),
        path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    s_cookieFileLeftOut = his.cookieFileLeftOut;
    ::clearenv();
    for (const auto &[name, value] : his.variables)
        ::setenv(name.c_str(), value.c_str(), 1);
}

std::optional<std::string> cookieFileLeftOut()
{
    return s_cookieFileLeftOut;
}

} // namespace velk
