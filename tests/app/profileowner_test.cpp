// Who a Velk started as root works as: the one user whose folders they are,
// told by the owners of what lies on the way to each folder it uses and by
// who else may change what the way takes; root only where they are root's
// alone; none where two users, or every user, may change them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <grp.h>
#include <map>
#include <optional>
#include <string>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/profileowner.h"
#include "support/testsupport.h"

namespace {

using Act = velk::ProfileUser::Act;

// The user database of these cases: root, nobody, ann and bob; 4242 has no
// entry. Group 100 is ann's alone (her entry names her), group 200 ann's
// and nobody's; the users of every other group cannot be told (no entry, or
// a directory service's group that is not listed). A directory service
// finds kim, lee and pat and their groups by id and lists no one: group
// 7001 is kim's own, 7003 lee's but named "staff", 7004 pat's but it lists
// a name no one has; "crew" (7002) is no one's own.
velk::UserDatabase users()
{
    // The three lookups answer by id from fixed data, so the cases need no such users on the
    // machine. An account is a name and a group; bob's group is 0, which the case of a user whose
    // group is root's relies on.
    return {[](uid_t user) -> std::optional<velk::Account> {
                static const std::map<uid_t, velk::Account> accounts{
                    {0, {"root", 0}},     {65534, {"nobody", 65534}}, {1001, {"ann", 1001}},
                    {1002, {"bob", 0}},   {7001, {"kim", 7001}},      {7003, {"lee", 7003}},
                    {7004, {"pat", 7004}}};
                const auto found = accounts.find(user);
                return found == accounts.end() ? std::nullopt : std::optional(found->second);
            },
            [](gid_t group) -> std::optional<std::vector<uid_t>> {
                if (group == 100)
                    return std::vector<uid_t>{1001};
                if (group == 200)
                    return std::vector<uid_t>{1001, 65534};
                // No value says that the users cannot be told, which is not the same as an empty
                // list: group 4343 ends up here, and its folders count as open to every user.
                // Groups 7001 to 7004 end up here too, so what decides about them is their entry
                // below.
                return std::nullopt;
            },
            [](gid_t group) -> std::optional<velk::GroupEntry> {
                // An entry is the group's name and the names it lists. By the results in the
                // table, a group passes as a user's own when it bears his name and lists no one:
                // 7001 does for kim, while 7003 fails by its name and 7004 by the name it lists.
                // Group 4343 has no entry, so messages give its number alone.
                static const std::map<gid_t, velk::GroupEntry> groups{
                    {0, {"root", {}}},    {100, {"ann", {"ann"}}}, {7001, {"kim", {}}},
                    {7002, {"crew", {}}}, {7003, {"staff", {}}},   {7004, {"pat", {"ghost"}}}};
                const auto found = groups.find(group);
                return found == groups.end() ? std::nullopt : std::optional(found->second);
            }};
}

// An item of `user` and `group`; `writers`: who else may change what the
// way takes in it.
velk::WayItem item(uid_t user, gid_t group, velk::Writers writers = {})
{
    // The fourth member stays empty for each item made here, so the results in the table come from
    // owners, groups and writers alone.
    return {user, group, std::move(writers), {}};
}

velk::Writers everyone()
{
    // A default Writers names no one, which is also what an item gets when none is given.
    velk::Writers writers;
    writers.everyone = true;
    return writers;
}

velk::Writers groupOf(gid_t group)
{
    // An item's own group counts as able to write when it is named here as well. item(4242, 100)
    // lets no one else in, although group 100 is ann's, while item(0, 0, groupOf(4343)) lets in a
    // group that is not the item's own.
    velk::Writers writers;
    writers.groups = {group};
    return writers;
}

velk::Writers userOf(uid_t user)
{
    // Stands for one user let in by name, as an access list does, whatever the item's owner and
    // group are.
    velk::Writers writers;
    writers.users = {user};
    return writers;
}

velk::ProfileFolder folder(const char *what, const char *path, std::vector<velk::WayItem> way,
                           int error = 0, bool shut = false)
{
    // `error` is an errno value, 0 when the whole way could be looked at. `shut` marks a way that
    // ends at a folder root may not look into: the table pairs it with EACCES, where the owner may
    // still be told, while ELOOP comes without it and is refused.
    return {what, path, std::move(way), error, shut};
}

// Said where whose a folder is cannot be told.
std::string untold(const std::string &folder, const char *why)
{
    // `why` must be the system's own text for the error code of the case, as the whole message is
    // compared: "Permission denied" goes with EACCES. The ending differs from that of the other
    // refusals, so it is not built from their parts.
    return "Velk cannot tell whose " + folder +
           " is: the folders on its way could not be looked at (" + why +
           "), so it does not start as root. Start it as the user whose profile it is.";
}

// These labels go into the messages word for word. They are the ones profileFolders gives, and the
// form with a variable's name is for a folder that the variable sets.
constexpr char kSettings[] = "the settings folder";
constexpr char kSettingsNamed[] = "the settings folder (XDG_CONFIG_HOME)";
constexpr char kData[] = "the data folder";
constexpr char kVelk[] = "the Velk folder";

// The settings, data and Velk folders in the home folder "/home/p", each
// item on their way after "/home" of `user`.
std::vector<velk::ProfileFolder> homeOf(uid_t user)
{
    // The items stand for "/", "/home" and "/home/p". Their group is the user's number, not the
    // group in his account: homeOf(1002) holds items of group 1002, yet bob is refused because his
    // account has group 0.
    const std::vector<velk::WayItem> home{item(0, 0), item(0, 0), item(user, user)};
    // Adds one item for each name below the home folder: 1 for ".config", 2 for ".local/share" and
    // 3 with "Velk" after it, so the three ways hold 4, 5 and 6 items.
    auto way = [&home, user](int more) {
        // A copy, so that each way starts from the same three items and not from the one made
        // before it.
        std::vector<velk::WayItem> w = home;
        for (int i = 0; i < more; ++i)
            w.push_back(item(user, user));
        return w;
    };
    return {folder(kSettings, "/home/p/.config", way(1)),
            folder(kData, "/home/p/.local/share", way(2)),
            folder(kVelk, "/home/p/.local/share/Velk", way(3))};
}

} // namespace

// Gives profileUser ways made by hand, without touching the disk, and checks its choice. Root's
// items do not count against a user who holds others on the same way: nobody's home has the owners
// 0, 0 and 65534 and gives 65534. Two users on one way, or folders that belong to different users,
// are refused. The latter includes root: nobody's settings folder beside root's data folder is
// refused, although each of them has one clear owner.
TEST(ProfileOwner, RootWorksAsTheOneUserWhoseFoldersTheyAre)
{
    // The messages are compared whole, so a change to their wording in profileUser needs the same
    // change here and in untold.
    const std::string refusal = "Velk does not start as root on this profile: ";
    const std::string startAsHim = ". Start it as the user whose profile it is.";
    const struct Case
    {
        const char *name;
        // With any id but 0 the folders do not matter in this table: user 1001 on the profile of
        // 65534 is left as he is.
        uid_t effective;
        // Their order shows in the messages. With nobody's settings folder and root's data and
        // Velk folders, the refusal names the settings and data folders and leaves out the third,
        // which disagrees in the same way.
        std::vector<velk::ProfileFolder> folders;
        Act act;
        // Compared for Act::Become alone, as are the group and the account; the zeros in the other
        // rows do not mean root.
        uid_t user;
        // Comes from the user's account. Without one it is the group of his last item on the way:
        // the settings folder of 4242 has his items of groups 100 and 200 and then one of root's,
        // and the answer is 200, not the 300 of his data folder.
        gid_t group;
        // Empty for a user without an entry, who may still be chosen.
        std::string account;
        // Empty unless the start is refused, and compared for each act, so a choice that is right
        // but comes with a message fails too.
        std::string why;
    } cases[] = {
        {"not root, on another's profile", 1001, homeOf(65534), Act::AsItIs, 0, 0, "", ""},
        {"root on root's own profile", 0, homeOf(0), Act::AsItIs, 0, 0, "", ""},
        {"root with an unset HOME, taken as \"/\"",
         0,
         {folder(kSettings, "/.config", {item(0, 0)}), folder(kData, "/.local/share", {item(0, 0)}),
          folder(kVelk, "/.local/share/Velk", {item(0, 0)})},
         Act::AsItIs,
         0,
         0,
         "",
         ""},
        {"root on nobody's home", 0, homeOf(65534), Act::Become, 65534, 65534, "nobody", ""},
        {"a home of root's whose settings and data folders are nobody's",
         0,
         {folder(kSettings, "/home/p/.config",
                 {item(0, 0), item(0, 0), item(0, 0), item(65534, 0)}),
          folder(kData, "/home/p/.local/share",
                 {item(0, 0), item(0, 0), item(0, 0), item(65534, 0), item(65534, 0)}),
          folder(kVelk, "/home/p/.local/share/Velk",
                 {item(0, 0), item(0, 0), item(0, 0), item(65534, 0), item(65534, 0)})},
         Act::Become,
         65534,
         65534,
         "nobody",
         ""},
        {"a root folder in nobody's home, which he may put another in place of",
         0,
         {folder(kSettings, "/home/p/r", {item(0, 0), item(65534, 65534), item(0, 0)}),
          folder(kData, "/home/p/r/d", {item(0, 0), item(65534, 65534), item(0, 0)}),
          folder(kVelk, "/home/p/r/d/Velk", {item(0, 0), item(65534, 65534), item(0, 0)})},
         Act::Become,
         65534,
         65534,
         "nobody",
         ""},
        {"nobody's settings folder and root's data folder",
         0,
         {folder(kSettingsNamed, "/home/p/c", {item(0, 0), item(65534, 65534)}),
          folder(kData, "/srv/d", {item(0, 0), item(0, 0)}),
          folder(kVelk, "/srv/d/Velk", {item(0, 0), item(0, 0)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder (XDG_CONFIG_HOME) \"/home/p/c\" belongs to nobody (user 65534) "
             "and the data folder \"/srv/d\" to root (user 0)" +
             startAsHim},
        {"nobody's data folder and a Velk folder of a user without an entry",
         0,
         {folder(kData, "/home/p/d", {item(0, 0), item(65534, 65534)}),
          folder(kVelk, "/home/p/d/Velk", {item(0, 0), item(65534, 65534), item(4242, 4242)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the Velk folder \"/home/p/d/Velk\" lies in folders two users may change, nobody "
             "(user 65534) and user 4242" +
             startAsHim},
        {"ann's link into nobody's home",
         0,
         {folder(kSettings, "/home/a/l",
                 {item(0, 0), item(1001, 1001), item(1001, 1001), item(65534, 65534)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/home/a/l\" lies in folders two users may change, ann (user "
             "1001) and nobody (user 65534)" +
             startAsHim},
        {"a home of root's in a folder every user may write in",
         0,
         {folder(kSettings, "/share/h/.config",
                 {item(0, 0), item(0, 0, everyone()), item(0, 0), item(0, 0)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/share/h/.config\" lies in folders every user may change" +
             startAsHim},
        {"nobody's home in a folder of a group of two users",
         0,
         {folder(kSettings, "/share/p/.config",
                 {item(0, 0), item(0, 200, groupOf(200)), item(65534, 65534), item(65534, 65534)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/share/p/.config\" lies in folders two users may change, "
             "ann (user 1001) and nobody (user 65534)" +
             startAsHim},
        {"ann's home in a folder of her own group",
         0,
         {folder(kSettings, "/share/a/.config",
                 {item(0, 0), item(0, 100, groupOf(100)), item(1001, 1001), item(1001, 1001)})},
         Act::Become,
         1001,
         1001,
         "ann",
         ""},
        {"nobody's home in a folder whose access list lets ann write in it",
         0,
         {folder(kSettings, "/share/p/.config",
                 {item(0, 0), item(0, 0, userOf(1001)), item(65534, 65534), item(65534, 65534)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/share/p/.config\" lies in folders two users may change, "
             "ann (user 1001) and nobody (user 65534)" +
             startAsHim},
        {"a settings folder that cannot be looked at",
         0,
         {folder(kSettings, "/net/p", {item(0, 0)}, ELOOP)},
         Act::Refuse,
         0,
         0,
         "",
         untold("the settings folder \"/net/p\"", "Too many levels of symbolic links")},
        {"nobody's home, which root may not look into (a network disk that takes root for "
         "no one)",
         0,
         {folder(kSettings, "/net/p/.config", {item(0, 0), item(0, 0), item(65534, 65534)}, EACCES,
                 true),
          folder(kData, "/net/p/.local/share", {item(0, 0), item(0, 0), item(65534, 65534)}, EACCES,
                 true),
          folder(kVelk, "/net/p/.local/share/Velk", {item(0, 0), item(0, 0), item(65534, 65534)},
                 EACCES, true)},
         Act::Become,
         65534,
         65534,
         "nobody",
         ""},
        {"nobody's home, which root may not look into, in a folder ann may write in",
         0,
         {folder(kSettings, "/net/p/.config",
                 {item(0, 0), item(0, 0, userOf(1001)), item(65534, 65534)}, EACCES, true)},
         Act::Refuse,
         0,
         0,
         "",
         untold("the settings folder \"/net/p/.config\"", "Permission denied")},
        {"nobody's home, which root may not look into, that others may write in",
         0,
         {folder(kSettings, "/net/p/.config",
                 {item(0, 0), item(0, 0), item(65534, 65534, everyone())}, EACCES, true)},
         Act::Refuse,
         0,
         0,
         "",
         untold("the settings folder \"/net/p/.config\"", "Permission denied")},
        {"a home of root's that root may not look into",
         0,
         {folder(kSettings, "/net/r/.config", {item(0, 0), item(0, 0), item(0, 0)}, EACCES, true)},
         Act::Refuse,
         0,
         0,
         "",
         untold("the settings folder \"/net/r/.config\"", "Permission denied")},
        {"a home of root's in a folder of a group whose users cannot be told",
         0,
         {folder(kSettings, "/share/h/.config",
                 {item(0, 0), item(0, 4343, groupOf(4343)), item(0, 0), item(0, 0)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/share/h/.config\" lies in folders every user may change, "
             "as the users of group 4343 cannot all be told" +
             startAsHim},
        {"nobody's home in a folder of his group and of one whose users cannot be told",
         0,
         {folder(kSettings, "/share/p/.config",
                 {item(0, 0), item(0, 0, groupOf(4343)), item(65534, 65534), item(65534, 65534)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/share/p/.config\" lies in folders every user may change, "
             "as the users of group 4343 cannot all be told" +
             startAsHim},
        {"a home of root's in folders of two groups whose users cannot be told",
         0,
         {folder(
             kSettings, "/share/h/.config",
             {item(0, 0), item(0, 7002, groupOf(7002)), item(0, 4343, groupOf(4343)), item(0, 0)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/share/h/.config\" lies in folders every user may change, "
             "as the users of group crew (group 7002) and group 4343 cannot all be told" +
             startAsHim},
        {"a directory service's user whose own group may write in his settings folder",
         0,
         {folder(kSettings, "/home/k/.config",
                 {item(0, 0), item(0, 0), item(7001, 7001), item(7001, 7001, groupOf(7001))})},
         Act::Become,
         7001,
         7001,
         "kim",
         ""},
        {"a folder of kim's that a group no one has as his own may write in",
         0,
         {folder(kSettings, "/home/k/.config",
                 {item(0, 0), item(0, 0), item(7001, 7001), item(7001, 7002, groupOf(7002))})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/home/k/.config\" lies in folders every user may change, "
             "as the users of group crew (group 7002) cannot all be told" +
             startAsHim},
        {"a folder of lee's that his own group, named otherwise, may write in",
         0,
         {folder(kSettings, "/home/l/.config",
                 {item(0, 0), item(0, 0), item(7003, 7003), item(7003, 7003, groupOf(7003))})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/home/l/.config\" lies in folders every user may change, "
             "as the users of group staff (group 7003) cannot all be told" +
             startAsHim},
        {"a folder of pat's that his own group, which lists a name, may write in",
         0,
         {folder(kSettings, "/home/p/.config",
                 {item(0, 0), item(0, 0), item(7004, 7004), item(7004, 7004, groupOf(7004))})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/home/p/.config\" lies in folders every user may change, "
             "as the users of group pat (group 7004) cannot all be told" +
             startAsHim},
        {"kim's home in a folder of root's that kim's own group may write in",
         0,
         {folder(kSettings, "/share/k/.config",
                 {item(0, 0), item(0, 7001, groupOf(7001)), item(7001, 7001), item(7001, 7001)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal +
             "the settings folder \"/share/k/.config\" lies in folders every user may change, "
             "as the users of group kim (group 7001) cannot all be told" +
             startAsHim},
        {"the home of a user without an entry: the group of his last item",
         0,
         {folder(kSettings, "/srv/h/x", {item(0, 0), item(4242, 100), item(4242, 200), item(0, 0)}),
          folder(kData, "/srv/d", {item(0, 0), item(4242, 300)})},
         Act::Become,
         4242,
         200,
         "",
         ""},
        {"the home of a user without an entry whose group is root's",
         0,
         {folder(kSettings, "/srv/h", {item(0, 0), item(4242, 0)})},
         Act::Refuse,
         0,
         0,
         "",
         refusal + "user 4242 has no entry in the user database and his folder's group is root's" +
             startAsHim},
        {"the home of a user whose group is root's", 0, homeOf(1002), Act::Refuse, 0, 0, "",
         refusal + "the group of bob (user 1002) is root's" + startAsHim},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A group whose users cannot be told may still pass in a folder of the user's own. With
        // group 7001 writing in kim's settings folder he is chosen, but with the same group
        // writing in root's folder above his home the start is refused, since there the item's
        // owner is not kim.
        const velk::ProfileUser chosen = velk::profileUser(c.effective, c.folders, users());
        EXPECT_EQ(chosen.act, c.act);
        EXPECT_EQ(chosen.why, c.why);
        // The other acts choose no one, so their user, group and name are left unchecked.
        if (c.act != Act::Become)
            continue;
        EXPECT_EQ(chosen.user, c.user);
        EXPECT_EQ(chosen.group, c.group);
        EXPECT_EQ(chosen.name, c.account);
    }
}

// What lies on the way to a folder: each folder and link, links followed as
// the kernel follows them, up to the folder or the nearest one above it
// that is there; and who else may change what the way takes in a folder:
// the users of a group other than root's that may write in it, every user
// where others may (unless the folder has the sticky bit and the item in it
// is root's), the users its access list lets write.
TEST(ProfileOwner, TheWayToAFolderHoldsEveryFolderAndLinkOnIt)
{
    // The owners on the way are what is tested, and giving an item to another user needs root's
    // rights.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give items to other users";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // A folder must be made after the one it lies in. A failed ASSERT leaves this lambda and not
    // the test, so the later steps still run and may fail in turn.
    const auto made = [&base](const char *name, uid_t user, gid_t group, mode_t mode) {
        const QByteArray path = QFile::encodeName(base.filePath(QString::fromLatin1(name)));
        ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
        ASSERT_EQ(::chown(path.constData(), user, group), 0);
        // The mode is set last, because the umask cuts what mkdir is given: with a umask of 022, a
        // folder asked for with 0777 would come out as 0755 and no longer be open to every user.
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
    };
    const auto link = [&base](const char *target, const char *name, uid_t user) {
        const QByteArray path = QFile::encodeName(base.filePath(QString::fromLatin1(name)));
        // The target is stored as text and read from the folder the link lies in: "../rootonly" in
        // "his" leads to the "rootonly" beside "his". It need not exist, which the link to itself
        // relies on.
        ASSERT_EQ(::symlink(target, path.constData()), 0);
        // lchown changes the link itself. chown would follow it and give the target away, and on
        // the link to itself it would fail.
        ASSERT_EQ(::lchown(path.constData(), user, user), 0);
    };
    made("his", 65534, 65534, 0755);
    made("rootonly", 0, 0, 0700);
    link("../rootonly", "his/data", 65534);
    // A link of ann's to a folder of nobody's: what lies behind it is held by both, by her as she
    // may point the link elsewhere.
    link("his", "anns", 1001);
    // Points at itself, so that following it ends in ELOOP.
    link("loop", "loop", 0);
    // Written by root and therefore root's, though it lies in nobody's folder. A path that goes on
    // below it tests a way that ends at a file.
    velktest::writeFile(base.filePath(QStringLiteral("his/file")), "a file");
    made("open", 0, 0, 0777);
    // The sticky bit keeps users from removing or renaming what others own, but not from making
    // new items. So "sticky/roots" has no holder, while "sticky/new", which is not there yet, is
    // open to every user.
    made("sticky", 0, 0, 01777);
    made("sticky/roots", 0, 0, 0755);
    made("sticky/his", 65534, 65534, 0755);
    // Its group has two users in the database below, and both count as holders of what is taken in
    // it.
    made("group", 0, 4242, 0775);
    // Writable for group 0, which adds no holder.
    made("rootsgroup", 0, 0, 0775);
    // An access list that lets user 1001 write (user, its rights and id).
    made("listed", 0, 0, 0755);
    QByteArray acl;
    // Appends eight bytes for an entry: the tag in the low half and the rights in the high half of
    // one number, then the id, each with the lowest byte first. add(0x02, 7, 1001) packs
    // 0x00070002 and appends 02 00 07 00 e9 03 00 00.
    const auto add = [&acl](quint16 tag, quint16 rights, quint32 id) {
        for (const quint32 value : {quint32(tag) | quint32(rights) << 16, id})
            for (int i = 0; i < 4; ++i)
                acl.append(char(value >> (8 * i)));
    };
    // These four bytes come before the entries; with five entries of eight bytes the list is 44
    // bytes long.
    acl.append(QByteArray::fromHex("02000000"));
    add(0x01, 7, 0xffffffff);
    add(0x02, 7, 1001);
    add(0x04, 5, 0xffffffff);
    add(0x10, 7, 0xffffffff);
    add(0x20, 5, 0xffffffff);
    // False where the list cannot be set, as on a file system without access lists; the check at
    // the end is then left out and the rest still counts. The length is passed on its own because
    // the bytes hold zeros.
    const bool lists =
        ::setxattr(QFile::encodeName(base.filePath(QStringLiteral("listed"))),
                   "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) == 0;

    // How many items lead to the temporary folder depends on the machine, so they are counted once
    // here and skipped when owners are compared.
    const std::size_t baseItems =
        velk::lookAtFolder("base", QFile::encodeName(base.path()).toStdString()).way.size();
    // Knows no accounts and the users of group 4242 alone. Root's group has no answer here either,
    // and "rootsgroup/new" still expects no holder and not every user, so group 0 must not be
    // treated as a group whose users cannot be told.
    const velk::UserDatabase users{
        [](uid_t) { return std::optional<velk::Account>(); },
        [](gid_t group) {
            return group == 4242 ? std::optional(std::vector<uid_t>{4242, 4243}) : std::nullopt;
        }};
    const struct
    {
        // Taken from the temporary folder. Names that are not there are allowed:
        // "his/missing/deeper" ends at "his" without an error.
        const char *path;
        // For "anns/data" these are ann's link (1001), the temporary folder again for the name
        // "his" (0), "his" and the link in it (65534 twice), the temporary folder reached by ".."
        // (0) and "rootonly" (0).
        std::vector<uid_t> owners; // on the way after the base folder
        int error;
        // Root is left out and a user with several items stands once: "his/data" passes two items
        // of 65534 and gives {65534}. The vectors are compared in order.
        std::vector<uid_t> holders;
        // Set apart from the holders: "sticky/his" has both, its owner 65534 by name and every
        // user, as the item taken there is not root's.
        bool everyone;
    } cases[] = {
        {"his", {65534}, 0, {65534}, false},
        {"his/missing/deeper", {65534}, 0, {65534}, false},
        {"his/data", {65534, 65534, 0, 0}, 0, {65534}, false},
        {"his/data/missing", {65534, 65534, 0, 0}, 0, {65534}, false},
        {"his/../rootonly", {65534, 0, 0}, 0, {65534}, false},
        {"anns/data", {1001, 0, 65534, 65534, 0, 0}, 0, {1001, 65534}, false},
        {"rootonly", {0}, 0, {}, false},
        {"his/file/missing", {65534, 0}, 0, {65534}, false},
        {"loop", {}, ELOOP, {}, false},
        {"open/new", {0}, 0, {}, true},
        {"sticky/roots", {0, 0}, 0, {}, false},
        {"sticky/his", {0, 65534}, 0, {65534}, true},
        {"sticky/new", {0}, 0, {}, true},
        {"group/new", {0}, 0, {4242, 4243}, false},
        {"rootsgroup/new", {0}, 0, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const velk::ProfileFolder looked = velk::lookAtFolder(
            "it", QFile::encodeName(base.filePath(QString::fromLatin1(c.path))).toStdString());
        EXPECT_EQ(looked.error, c.error);
        // A way that broke off has no owners to compare; the empty lists in the row of "loop" are
        // not looked at.
        if (c.error != 0)
            continue;
        // Ends the test when the way is shorter than the one to the temporary folder, since the
        // loop below starts at that index.
        ASSERT_GE(looked.way.size(), baseItems);
        std::vector<uid_t> owners;
        for (std::size_t i = baseItems; i < looked.way.size(); ++i)
            owners.push_back(looked.way[i].user);
        EXPECT_EQ(owners, c.owners);
        // Takes the whole way, the items above the temporary folder included. The rows expect no
        // one from those: "rootonly" must come out with no holder at all.
        const velk::Holders holders = velk::holdersOf(looked, users);
        EXPECT_EQ(holders.users, c.holders);
        EXPECT_EQ(holders.everyone, c.everyone);
    }
    if (lists) {
        // "new" is not there, so the way ends at "listed", whose owner is root and whose mode lets
        // no other user write. User 1001 can therefore come from the access list alone.
        const velk::Holders holders = velk::holdersOf(
            velk::lookAtFolder(
                "it", QFile::encodeName(base.filePath(QStringLiteral("listed/new"))).toStdString()),
            users);
        EXPECT_EQ(holders.users, std::vector<uid_t>{1001});
        EXPECT_FALSE(holders.everyone);
    }
}

// A folder root may not look into (a network disk that takes root for no
// one; here a thread that reaches the disk as nobody) ends the way there.
// It is its owner's, with everything in it, where he alone holds it and its
// way; where another may write in it, whose it is cannot be told.
TEST(ProfileOwner, AFolderThatMayNotBeLookedIntoIsItsOwnersWhereHeHoldsItAlone)
{
    // Both giving folders to user 4242 and taking on another user's file system id need root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give items to other users";
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // QTemporaryDir makes its folder for its owner alone. Without this the thread would be stopped
    // here, at a folder of root's, and not at the folders under test.
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    // The owner is 4242 for each folder; what differs is the group and whether it may write. The
    // mode is set again at the end because the umask may have cut it: 0770 under a umask of 022
    // becomes 0750.
    const auto made = [&base](const char *name, gid_t group, mode_t mode) {
        const QByteArray path = QFile::encodeName(base.filePath(QString::fromLatin1(name)));
        ASSERT_EQ(::mkdir(path.constData(), mode), 0);
        ASSERT_EQ(::chown(path.constData(), 4242, group), 0);
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
    };
    made("his", 4242, 0700);
    // The settings folder is there in both cases, so what stops the thread is the mode of the
    // folder above it and not a missing name.
    made("his/.config", 4242, 0700);
    // Group 4243 may write in it, so its user can change what lies there as well as the owner
    // 4242.
    made("shared", 4243, 0770);
    made("shared/.config", 4242, 0700);
    // Answers for group 4243 alone, with the one user 4243, who is not the owner of the shared
    // folder.
    const velk::UserDatabase users{[](uid_t) { return std::optional<velk::Account>(); },
                                   [](gid_t group) {
                                       return group == 4243
                                                  ? std::optional(std::vector<uid_t>{4243})
                                                  : std::nullopt;
                                   }};
    const struct
    {
        const char *path;
        // The error holdersOf gives, not the one from lookAtFolder, which is EACCES in both rows.
        int error;
        // Filled even where the error stays: "shared/.config" names both users who may change it.
        std::vector<uid_t> holders;
    } cases[] = {
        {"his/.config", 0, {4242}},
        {"shared/.config", EACCES, {4242, 4243}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const std::string path =
            QFile::encodeName(base.filePath(QString::fromLatin1(c.path))).toStdString();
        velk::ProfileFolder looked;
        // In Linux these ids belong to the one thread, so the main thread stays root and can
        // remove the folders later. A thread that leaves user 0 this way also loses root's right
        // to pass over file modes, so 0700 and 0770 keep it out. The join comes before `looked` is
        // read, so the two threads do not touch it at once.
        std::thread([&looked, &path] {
            // This thread alone reaches the disk as nobody.
            ::setfsgid(65534);
            ::setfsuid(65534);
            looked = velk::lookAtFolder("it", path);
        }).join();
        EXPECT_EQ(looked.error, EACCES);
        EXPECT_TRUE(looked.shut);
        // Must hold before back() is called, which is undefined on an empty vector.
        ASSERT_FALSE(looked.way.empty());
        // The last item is the shut folder itself: its owner can be read from the folder above it,
        // while nothing inside can be.
        EXPECT_EQ(looked.way.back().user, 4242U);
        const velk::Holders holders = velk::holdersOf(looked, users);
        // For "his" the error is lifted, because 4242 alone holds the folder and its way, so what
        // lies in it is taken as his. For "shared" it stays EACCES, as user 4243 could have put an
        // item of his own there.
        EXPECT_EQ(holders.error, c.error);
        EXPECT_EQ(holders.users, c.holders);
    }
}

// The users of a group the user database has no entry for cannot be told;
// those of root's group can, and its entry bears its name.
TEST(ProfileOwner, TheUsersOfAGroupWithoutAnEntryCannotBeTold)
{
    // Goes up from 47000 to the first group id that the machine's database does not know, since no
    // fixed number is sure to be free. getgrgid answers null for an id without an entry.
    gid_t missing = 47000;
    while (::getgrgid(missing))
        ++missing;
    // The real database of the machine, in place of the made-up ones in the other tests.
    const velk::UserDatabase users = velk::systemUsers();
    // No value and not an empty list: an empty list would say that the group lets no one in.
    EXPECT_FALSE(users.members(missing).has_value());
    EXPECT_FALSE(users.group(missing).has_value());
    const std::optional<std::vector<uid_t>> roots = users.members(0);
    ASSERT_TRUE(roots.has_value());
    // Root is looked for by id, and others may stand beside him. A group's entry need not list the
    // users who have it as the group of their account, so root must be found even where it lists
    // no names.
    EXPECT_NE(std::find(roots->begin(), roots->end(), 0U), roots->end());
    const std::optional<velk::GroupEntry> rootsEntry = users.group(0);
    ASSERT_TRUE(rootsEntry.has_value());
    EXPECT_EQ(rootsEntry->name, "root");
}

// The folders Velk uses, as it finds them: the settings folder (its
// variable, or ".config" in the home folder), the data folder (its
// variable, or ".local/share" there) and the Velk folder in it; an unset or
// empty HOME is "/".
TEST(ProfileOwner, TheFoldersAreThoseVelkUses)
{
    // The order counts: values and before are read with the same index.
    const char *const names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    std::vector<std::optional<std::string>> before;
    for (const char *name : names) {
        const char *value = std::getenv(name);
        // Copied, because the text getenv points to may change once setenv is called. No value
        // marks a variable that was not set, apart from one that was set and empty.
        before.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    const struct
    {
        const char *name;
        // For this and the next two, null means unset and "" means set but empty. An empty XDG
        // variable gives the same folders as an unset one.
        const char *home;
        const char *config;
        const char *data;
        std::vector<std::string> folders; // "what=path"
    } cases[] = {
        {"HOME alone",
         "/home/p",
         nullptr,
         nullptr,
         {"the settings folder=/home/p/.config", "the data folder=/home/p/.local/share",
          "the Velk folder=/home/p/.local/share/Velk"}},
        {"HOME empty, the others empty",
         "",
         "",
         "",
         // Qt joins its names to "/" as to any home folder.
         {"the settings folder=//.config", "the data folder=//.local/share",
          "the Velk folder=//.local/share/Velk"}},
        {"all three",
         "/home/p",
         "/etc/c",
         "/srv/d",
         {"the settings folder (XDG_CONFIG_HOME)=/etc/c", "the data folder (XDG_DATA_HOME)=/srv/d",
          "the Velk folder=/srv/d/Velk"}},
        {"the data folder alone",
         "/home/p",
         nullptr,
         "/srv/d",
         {"the settings folder=/home/p/.config", "the data folder (XDG_DATA_HOME)=/srv/d",
          "the Velk folder=/srv/d/Velk"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const char *const values[] = {c.home, c.config, c.data};
        // Each case sets or removes all three variables, so nothing from the case before it is
        // left. The last argument of setenv makes it replace a value that is there.
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
        std::vector<std::string> folders;
        // The label shows where the path came from: it bears the variable's name when that
        // variable gave the folder. The Velk folder keeps its plain label even when XDG_DATA_HOME
        // moves it to "/srv/d/Velk".
        for (const velk::ProfileFolder &folder : velk::profileFolders())
            folders.push_back(folder.what + '=' + folder.path);
        EXPECT_EQ(folders, c.folders);
    }
    // Later tests in this process share the environment, so it is put back as it was, with unset
    // variables unset again. A failed EXPECT above does not end the test, so this runs after a
    // mismatch too.
    for (int i = 0; i < 3; ++i) {
        if (before[i])
            ::setenv(names[i], before[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}
