// The environment of a Velk started as root that works as the pilot: what
// a program of his gets from runuser or sudo's env_reset, nothing else of
// root's.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/pilotsenvironment.h"
#include "disk/fd.h"
#include "support/otheruser.h"
#include "support/testsupport.h"

namespace {

using velk::Variables;

// Makes the item at `path` `owner`'s, and his group's, with `mode`: a
// folder, a file of a few bytes, or a socket no one listens on.
enum class Kind { Folder, File, Socket };
void make(const std::string &path, Kind kind, uid_t owner, mode_t mode)
{
    if (kind == Kind::Folder) {
        ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
    } else if (kind == Kind::File) {
        velktest::writeFile(QFile::decodeName(path.c_str()), "cookie");
    } else {
        const velk::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
}

// A user who is neither root nor the pilot.
constexpr uid_t kThirdUser = 4242;

// His entry in the user database.
const velk::PilotsEntry kHisEntry{"nobody", "/nonexistent", "/usr/sbin/nologin"};

// What every environment holds that the folders Velk judged give, beside
// `more`.
Variables judgedWith(Variables more)
{
    more.insert(more.end(), {{"XDG_CONFIG_HOME", "/profile/config"},
                             {"XDG_DATA_HOME", "/profile/data"},
                             {"PATH", "/usr/local/bin:/usr/bin:/bin"}});
    return more;
}

// The same with what his entry gives, his shell `shell`.
Variables hisWith(Variables more, const char *shell = "/usr/sbin/nologin")
{
    more.insert(
        more.end(),
        {{"USER", "nobody"}, {"LOGNAME", "nobody"}, {"SHELL", shell}, {"HOME", "/nonexistent"}});
    return judgedWith(more);
}

// What a window and his language need, kept as root gave it: the display,
// the locale's categories, Qt's platform, plug-in and scale variables, and
// the folders Velk's tests keep pictures in.
const Variables kWindowAndLanguage{
    {"DISPLAY", ":1"},
    {"WAYLAND_DISPLAY", "wayland-0"},
    {"LANG", "de_DE.UTF-8"},
    {"LANGUAGE", "de"},
    {"LC_ALL", "de_DE.UTF-8"},
    {"LC_CTYPE", "de_DE.UTF-8"},
    {"LC_NUMERIC", "C"},
    {"LC_TIME", "C"},
    {"LC_COLLATE", "C"},
    {"LC_MONETARY", "de_DE.UTF-8"},
    {"LC_MESSAGES", "C"},
    {"LC_PAPER", "de_DE.UTF-8"},
    {"LC_NAME", "de_DE.UTF-8"},
    {"LC_ADDRESS", "de_DE.UTF-8"},
    {"LC_TELEPHONE", "de_DE.UTF-8"},
    {"LC_MEASUREMENT", "de_DE.UTF-8"},
    {"LC_IDENTIFICATION", "de_DE.UTF-8"},
    {"TZ", "Europe/Berlin"},
    {"TERM", "xterm"},
    {"QT_QPA_PLATFORM", "xcb"},
    {"QT_QPA_PLATFORMTHEME", "gtk3"},
    {"QT_QPA_PLATFORM_PLUGIN_PATH", "/usr/lib/qt6/plugins/platforms"},
    {"QT_QPA_FONTDIR", "/usr/share/fonts"},
    {"QT_QPA_GENERIC_PLUGINS", "evdevmouse"},
    {"QT_QPA_SYSTEM_ICON_THEME", "Adwaita"},
    {"QT_PLUGIN_PATH", "/usr/lib/qt6/plugins"},
    {"QT_SCALE_FACTOR", "2"},
    {"QT_SCREEN_SCALE_FACTORS", "1;2"},
    {"QT_FONT_DPI", "96"},
    {"QT_ENABLE_HIGHDPI_SCALING", "1"},
    {"QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough"},
    {"VELK_TEST_PICTURES", "/pictures"},
    {"VELK_SCREENSHOTS", "/shots"}};

// Root's own variables, none of which his environment holds, beside
// `more`.
Variables rootsWith(Variables more)
{
    more.insert(more.end(), {{"SUDO_USER", "nobody"},
                             {"SUDO_COMMAND", "/usr/bin/velk"},
                             {"MAIL", "/var/mail/root"},
                             {"ROOT_TOKEN", "root's own"},
                             {"USER", "root"},
                             {"LOGNAME", "root"},
                             {"HOME", "/root"},
                             {"SHELL", "/bin/bash"},
                             {"PATH", "/root/bin:/usr/bin"},
                             {"LD_PRELOAD", "/root/lib.so"},
                             {"XDG_CACHE_HOME", "/root/.cache"},
                             {"XDG_CONFIG_HOME", "/root/.config"},
                             {"QT_LOGGING_RULES", "*=true"},
                             // Named as the kept ones begin, but none of them.
                             {"LC_TOKEN", "root's own"},
                             {"QT_QPA_TOKEN", "root's own"},
                             {"VELK_TOKEN", "root's own"}});
    return more;
}

Variables sorted(Variables variables)
{
    std::sort(variables.begin(), variables.end());
    return variables;
}

} // namespace

// Root's environment, his entry and the folders Velk judged his make the
// environment of the pilot Velk works as: what a window and his language
// need, as given; his cookie file only where he may read it, his run-time
// folder and session bus only where they and their whole way are his or
// root's alone; his name, home and shell; a fixed search path.
TEST(PilotsEnvironment, HoldsWhatIsHisAndNothingElseOfRoots)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make items of another user's";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string at = QFile::encodeName(folder.path()).toStdString();
    const uid_t him = velktest::kOtherUser;
    const std::string his = at + "/his";           // 0700, his
    const std::string roots = at + "/roots";       // 0700, root's
    const std::string open = at + "/open";         // 0777, his
    const std::string linked = at + "/his-linked"; // root's link to his folder
    const std::string third = at + "/third";       // 0755, a third user's
    const std::string thirds = third + "/x";       // his link to the pilot's folder
    make(his, Kind::Folder, him, 0700);
    make(roots, Kind::Folder, 0, 0700);
    make(open, Kind::Folder, him, 0777);
    make(third, Kind::Folder, kThirdUser, 0755);
    ASSERT_EQ(::symlink(his.c_str(), linked.c_str()), 0);
    ASSERT_EQ(::symlink(his.c_str(), thirds.c_str()), 0);
    ASSERT_EQ(::lchown(thirds.c_str(), kThirdUser, kThirdUser), 0);
    make(his + "/runtime", Kind::Folder, him, 0700);
    make(his + "/bus", Kind::Socket, him, 0600);
    make(his + "/cookie", Kind::File, him, 0600);
    make(roots + "/bus", Kind::Socket, 0, 0666);
    make(roots + "/cookie", Kind::File, 0, 0600);
    make(open + "/bus", Kind::Socket, him, 0600);

    const struct
    {
        const char *name;
        Variables given;
        std::optional<velk::PilotsEntry> entry;
        Variables expected;
        std::optional<std::string> cookieFileLeftOut;
    } cases[] = {
        {"root's whole environment",
         rootsWith(kWindowAndLanguage),
         kHisEntry,
         hisWith(kWindowAndLanguage),
         {}},
        {"his entry names no shell",
         {},
         velk::PilotsEntry{"nobody", "/nonexistent", ""},
         hisWith({}, "/bin/sh"),
         {}},
        {"no entry: no name, the HOME given",
         {{"USER", "root"}, {"HOME", "/profile"}, {"SHELL", "/bin/bash"}},
         std::nullopt,
         judgedWith({{"HOME", "/profile"}}),
         {}},
        {"his cookie file, run-time folder and bus",
         {{"XAUTHORITY", his + "/cookie"},
          {"XDG_RUNTIME_DIR", his + "/runtime"},
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + his + "/bus,guid=0123456789abcdef"}},
         kHisEntry,
         hisWith({{"XAUTHORITY", his + "/cookie"},
                  {"XDG_RUNTIME_DIR", his + "/runtime"},
                  {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + his + "/bus,guid=0123456789abcdef"}}),
         {}},
        {"his run-time folder not there yet, in a folder of his",
         {{"XDG_RUNTIME_DIR", his + "/not-yet"}},
         kHisEntry,
         hisWith({{"XDG_RUNTIME_DIR", his + "/not-yet"}}),
         {}},
        {"root's cookie file, run-time folder and bus",
         {{"XAUTHORITY", roots + "/cookie"},
          {"XDG_RUNTIME_DIR", roots},
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + roots + "/bus"}},
         kHisEntry,
         hisWith({}),
         roots + "/cookie"},
        {"a cookie file that is not there",
         {{"XAUTHORITY", his + "/no-cookie"}},
         kHisEntry,
         hisWith({}),
         his + "/no-cookie"},
        {"his, but every user may write in them",
         {{"XDG_RUNTIME_DIR", open}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + open + "/bus"}},
         kHisEntry,
         hisWith({}),
         {}},
        {"his run-time folder through a link of root's",
         {{"XDG_RUNTIME_DIR", linked}},
         kHisEntry,
         hisWith({{"XDG_RUNTIME_DIR", linked}}),
         {}},
        // The third user may point his link at a folder of his own.
        {"his run-time folder and bus through a third user's link",
         {{"XDG_RUNTIME_DIR", thirds + "/."},
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + thirds + "/./bus"}},
         kHisEntry,
         hisWith({}),
         {}},
        {"his run-time folder not there yet, through a third user's link",
         {{"XDG_RUNTIME_DIR", thirds + "/./not-yet"}},
         kHisEntry,
         hisWith({}),
         {}},
        {"two addresses, one of them root's",
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + his + "/bus;unix:path=" + roots + "/bus"}},
         kHisEntry,
         hisWith({}),
         {}},
        {"an abstract socket",
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:abstract=/tmp/dbus-root"}},
         kHisEntry,
         hisWith({}),
         {}},
        {"a bus that starts none",
         {{"DBUS_SESSION_BUS_ADDRESS", "disabled:"}},
         kHisEntry,
         hisWith({}),
         {}},
    };
    // As he asks: this thread's ids his.
    const velktest::AsUnprivilegedUser asHim({folder.path()});
    ASSERT_TRUE(asHim.whyNot().isEmpty()) << asHim.whyNot().toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const velk::PilotsEnvironment environment =
            velk::pilotsEnvironment(c.given, him, c.entry, "/profile/config", "/profile/data");
        EXPECT_EQ(sorted(environment.variables), sorted(c.expected));
        EXPECT_EQ(environment.cookieFileLeftOut, c.cookieFileLeftOut);
    }
}
