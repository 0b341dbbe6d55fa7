// Who a Velk started as root works as: the one user whose profile it is,
// told by the owners of what lies on the way to each folder the environment
// names; root only on root's own; none where two users own them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/profileowner.h"
#include "support/testsupport.h"

namespace {

using Act = velk::ProfileUser::Act;

// The user database of these cases: root, nobody, and one user more; 4242
// has no entry.
std::optional<velk::Account> accountOf(uid_t user)
{
    static const std::map<uid_t, velk::Account> accounts{
        {0, {"root", 0}}, {65534, {"nobody", 65534}}, {1001, {"ann", 1001}}};
    const auto found = accounts.find(user);
    return found == accounts.end() ? std::nullopt : std::optional(found->second);
}

velk::ProfileFolder folder(const char *what, const char *path, std::vector<velk::WayItem> way,
                           int error = 0)
{
    return {what, path, std::move(way), error};
}

constexpr char kHome[] = "the home folder (HOME)";
constexpr char kSettings[] = "the settings folder (XDG_CONFIG_HOME)";
constexpr char kData[] = "the data folder (XDG_DATA_HOME)";

} // namespace

TEST(ProfileOwner, RootWorksAsTheOneUserWhoseFoldersTheyAre)
{
    const struct Case
    {
        const char *name;
        uid_t effective;
        std::vector<velk::ProfileFolder> folders;
        Act act;
        uid_t user;
        gid_t group;
        std::string account;
        std::string why;
    } cases[] = {
        {"not root, on another's profile",
         1001,
         {folder(kHome, "/home/p", {{0, 0}, {0, 0}, {65534, 65534}})},
         Act::AsItIs,
         0,
         0,
         "",
         ""},
        {"root on root's own profile",
         0,
         {folder(kHome, "/root", {{0, 0}, {0, 0}})},
         Act::AsItIs,
         0,
         0,
         "",
         ""},
        {"root with an unset HOME, taken as \"/\"",
         0,
         {folder(kHome, "/", {{0, 0}})},
         Act::AsItIs,
         0,
         0,
         "",
         ""},
        {"root on nobody's home",
         0,
         {folder(kHome, "/home/p", {{0, 0}, {0, 0}, {65534, 65534}})},
         Act::Become,
         65534,
         65534,
         "nobody",
         ""},
        {"root on nobody's home, settings and data",
         0,
         {folder(kHome, "/home/p", {{0, 0}, {65534, 65534}}),
          folder(kSettings, "/home/p/c", {{0, 0}, {65534, 65534}, {65534, 65534}}),
          folder(kData, "/home/p/d", {{0, 0}, {65534, 65534}})},
         Act::Become,
         65534,
         65534,
         "nobody",
         ""},
        {"a root folder in nobody's home, which he may put another in place of",
         0,
         {folder(kHome, "/home/p/r", {{0, 0}, {65534, 65534}, {0, 0}})},
         Act::Become,
         65534,
         65534,
         "nobody",
         ""},
        {"nobody's link to a folder of root's",
         0,
         {folder(kHome, "/home/p/l", {{0, 0}, {65534, 65534}, {65534, 65534}, {0, 0}})},
         Act::Become,
         65534,
         65534,
         "nobody",
         ""},
        {"nobody's home and root's settings folder",
         0,
         {folder(kHome, "/home/p", {{0, 0}, {65534, 65534}}),
          folder(kSettings, "/etc/x", {{0, 0}, {0, 0}})},
         Act::Refuse,
         0,
         0,
         "",
         "Velk does not start as root on this profile: the home folder (HOME) \"/home/p\" "
         "belongs to nobody (user 65534) and the settings folder (XDG_CONFIG_HOME) \"/etc/x\" to "
         "root (user 0). Start it as the user whose profile it is."},
        {"root's home and nobody's data folder",
         0,
         {folder(kHome, "/root", {{0, 0}, {0, 0}}),
          folder(kData, "/home/p/d", {{0, 0}, {65534, 65534}})},
         Act::Refuse,
         0,
         0,
         "",
         "Velk does not start as root on this profile: the home folder (HOME) \"/root\" belongs "
         "to root (user 0) and the data folder (XDG_DATA_HOME) \"/home/p/d\" to nobody (user "
         "65534). Start it as the user whose profile it is."},
        {"nobody's home and the data folder of a user without an entry",
         0,
         {folder(kHome, "/home/p", {{0, 0}, {65534, 65534}}),
          folder(kData, "/srv/d", {{0, 0}, {4242, 4242}})},
         Act::Refuse,
         0,
         0,
         "",
         "Velk does not start as root on this profile: the home folder (HOME) \"/home/p\" "
         "belongs to nobody (user 65534) and the data folder (XDG_DATA_HOME) \"/srv/d\" to user "
         "4242. Start it as the user whose profile it is."},
        {"ann's link into nobody's home",
         0,
         {folder(kHome, "/home/a/l", {{0, 0}, {1001, 1001}, {1001, 1001}, {65534, 65534}})},
         Act::Refuse,
         0,
         0,
         "",
         "Velk does not start as root on this profile: the home folder (HOME) \"/home/a/l\" lies "
         "in folders of two users, ann (user 1001) and nobody (user 65534). Start it as the user "
         "whose profile it is."},
        {"a home that cannot be looked at",
         0,
         {folder(kHome, "/net/p", {{0, 0}}, EACCES)},
         Act::Refuse,
         0,
         0,
         "",
         "Velk does not start as root on this profile: whose the home folder (HOME) \"/net/p\" is "
         "cannot be told (Permission denied). Start it as the user whose profile it is."},
        {"the home of a user without an entry: the group of his last item",
         0,
         {folder(kHome, "/srv/h/x", {{0, 0}, {4242, 100}, {4242, 200}, {0, 0}}),
          folder(kData, "/srv/d", {{0, 0}, {4242, 300}})},
         Act::Become,
         4242,
         200,
         "",
         ""},
        {"the home of a user without an entry whose group is root's",
         0,
         {folder(kHome, "/srv/h", {{0, 0}, {4242, 0}})},
         Act::Refuse,
         0,
         0,
         "",
         "Velk does not start as root on this profile: user 4242 has no entry in the user "
         "database and his folder's group is root's. Start it as the user whose profile it is."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const velk::ProfileUser chosen = velk::profileUser(c.effective, c.folders, accountOf);
        EXPECT_EQ(chosen.act, c.act);
        EXPECT_EQ(chosen.why, c.why);
        if (c.act != Act::Become)
            continue;
        EXPECT_EQ(chosen.user, c.user);
        EXPECT_EQ(chosen.group, c.group);
        EXPECT_EQ(chosen.name, c.account);
    }
}

// What lies on the way to a folder: each folder and link, links followed as
// the kernel follows them, up to the folder or the nearest one above it
// that is there.
TEST(ProfileOwner, TheWayToAFolderHoldsEveryFolderAndLinkOnIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give items to other users";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const auto made = [&base](const char *name, uid_t user, mode_t mode) {
        const QByteArray path = QFile::encodeName(base.filePath(QString::fromLatin1(name)));
        ASSERT_EQ(::mkdir(path.constData(), mode), 0);
        ASSERT_EQ(::chown(path.constData(), user, user), 0);
    };
    const auto link = [&base](const char *target, const char *name, uid_t user) {
        const QByteArray path = QFile::encodeName(base.filePath(QString::fromLatin1(name)));
        ASSERT_EQ(::symlink(target, path.constData()), 0);
        ASSERT_EQ(::lchown(path.constData(), user, user), 0);
    };
    made("his", 65534, 0755);
    made("rootonly", 0, 0700);
    link("../rootonly", "his/data", 65534);
    link("his", "anns", 1001);
    link("loop", "loop", 0);
    velktest::writeFile(base.filePath(QStringLiteral("his/file")), "a file");
    const std::size_t baseItems =
        velk::lookAtFolder("base", QFile::encodeName(base.path()).toStdString()).way.size();
    const struct
    {
        const char *path;
        std::vector<uid_t> users; // on the way after the base folder
        int error;
    } cases[] = {
        {"his", {65534}, 0},
        {"his/missing/deeper", {65534}, 0},
        {"his/data", {65534, 65534, 0}, 0},
        {"his/data/missing", {65534, 65534, 0}, 0},
        {"his/../rootonly", {65534, 0}, 0},
        {"anns/data", {1001, 65534, 65534, 0}, 0},
        {"rootonly", {0}, 0},
        {"his/file/missing", {65534, 0}, 0},
        {"loop", {}, ELOOP},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const velk::ProfileFolder looked = velk::lookAtFolder(
            "it", QFile::encodeName(base.filePath(QString::fromLatin1(c.path))).toStdString());
        EXPECT_EQ(looked.error, c.error);
        if (c.error != 0)
            continue;
        ASSERT_GE(looked.way.size(), baseItems);
        std::vector<uid_t> users;
        for (std::size_t i = baseItems; i < looked.way.size(); ++i)
            users.push_back(looked.way[i].user);
        EXPECT_EQ(users, c.users);
    }
}

// The folders the environment names, as Qt finds Velk's settings and data:
// the home folder ("/" where HOME is unset or empty), and the settings and
// data folders only where their variables name them.
TEST(ProfileOwner, TheFoldersAreThoseTheEnvironmentNames)
{
    const char *const names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    std::vector<std::optional<std::string>> before;
    for (const char *name : names) {
        const char *value = std::getenv(name);
        before.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    const struct
    {
        const char *name;
        const char *home;
        const char *config;
        const char *data;
        std::vector<std::string> folders; // "what=path"
    } cases[] = {
        {"HOME alone", "/home/p", nullptr, nullptr, {"the home folder (HOME)=/home/p"}},
        {"HOME unset", nullptr, nullptr, nullptr, {"the home folder (HOME)=/"}},
        {"HOME empty, the others empty", "", "", "", {"the home folder (HOME)=/"}},
        {"all three",
         "/home/p",
         "/etc/c",
         "/srv/d",
         {"the home folder (HOME)=/home/p", "the settings folder (XDG_CONFIG_HOME)=/etc/c",
          "the data folder (XDG_DATA_HOME)=/srv/d"}},
        {"the data folder alone",
         "/home/p",
         nullptr,
         "/srv/d",
         {"the home folder (HOME)=/home/p", "the data folder (XDG_DATA_HOME)=/srv/d"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const char *const values[] = {c.home, c.config, c.data};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
        std::vector<std::string> folders;
        for (const velk::ProfileFolder &folder : velk::profileFolders())
            folders.push_back(folder.what + '=' + folder.path);
        EXPECT_EQ(folders, c.folders);
    }
    for (int i = 0; i < 3; ++i) {
        if (before[i])
            ::setenv(names[i], before[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}
