#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "disk/fd.h"
#include "disk/files.h"
#include "disk/wayjudge.h"
#include "support/testsupport.h"

namespace {

using velk::Link;
using velk::UniqueFd;

constexpr uid_t kHim = 65534;
// A third user, with no entry in the user database.
constexpr uid_t kThird = 4242;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Makes the folder `path` of `user`'s with `mode`.
void makeFolder(const QString &path, uid_t user, mode_t mode)
{
    ASSERT_EQ(::mkdir(native(path).constData(), mode), 0) << path.toStdString();
    ASSERT_EQ(::chown(native(path).constData(), user, user), 0);
    ASSERT_EQ(::chmod(native(path).constData(), mode), 0);
}

// Makes `user`'s link `link` to `target`.
void makeLink(const QString &target, const QString &link, uid_t user)
{
    ASSERT_EQ(::symlink(native(target).constData(), native(link).constData()), 0);
    ASSERT_EQ(::lchown(native(link).constData(), user, user), 0);
}

// Makes `user`'s file `path` of `bytes` with `mode`.
void makeFile(const QString &path, const QByteArray &bytes, uid_t user, mode_t mode)
{
    velktest::writeFile(path, bytes);
    ASSERT_EQ(::chown(native(path).constData(), user, user), 0);
    ASSERT_EQ(::chmod(native(path).constData(), mode), 0);
}

// Every item under `folder` (links as links, never followed) as
// "path owner mode what": a file's bytes, a link's text.
QStringList itemsUnder(const QString &folder, const QString &shownAs = {})
{
    QStringList items;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir.filePath(name);
        struct stat info
        {
        };
        if (::lstat(native(path).constData(), &info) != 0)
            continue;
        QString what;
        if (S_ISLNK(info.st_mode))
            what = QFile::symLinkTarget(path);
        else if (S_ISREG(info.st_mode))
            what = QString::fromUtf8(velktest::readFile(path));
        const QString shown = shownAs + u'/' + name;
        items.append(QStringLiteral("%1 %2 %3 %4")
                         .arg(shown)
                         .arg(info.st_uid)
                         .arg(info.st_mode, 0, 8)
                         .arg(what));
        if (S_ISDIR(info.st_mode))
            items += itemsUnder(path, shown);
    }
    return items;
}

// Root's folders for a Velk working as root on root's profile, beside a
// folder of another user's: `base` (root's, 0755); in it "roots" (root's
// alone, 0700) with root's 0600 "file" that only root may read; "month",
// root's folder where Velk writes (a month, "Calendars", the settings
// folder); "sticky", root's folder every user may write in, with the
// sticky bit (/tmp); and "his", his folder.
class RootsFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may give items to another user";
        ASSERT_TRUE(m_base.isValid());
        ASSERT_EQ(::chmod(native(base()).constData(), 0755), 0);
        makeFolder(at("roots"), 0, 0700);
        makeFile(rootsFile(), kRootsBytes, 0, 0600);
        makeFolder(at("month"), 0, 0755);
        makeFolder(at("sticky"), 0, 01777);
        makeFolder(at("his"), kHim, 0755);
    }

    QString base() const { return m_base.path(); }
    QString at(const QString &relative) const { return base() + u'/' + relative; }
    QString rootsFile() const { return at(QStringLiteral("roots/file")); }

    static constexpr const char kRootsBytes[] = "root's own bytes, for root alone";
    // What a Velk working as root says of his item.
    static QString his(const char *what, const QString &path)
    {
        return QStringLiteral("The %1 %2 belongs to nobody (user 65534): start Velk as him")
            .arg(QLatin1String(what), path);
    }

private:
    QTemporaryDir m_base;
};

// While a thread works as root, an open whose way another user may change
// (a folder, a link or the item itself of his, a folder others may write
// in) opens and makes nothing, and names the first such step and what root
// can do; root's own way, a folder with the sticky bit opened itself or an
// item of root's in it, a name not there that is not made, a path of
// root's own choice and a thread that plays the pilot are not stopped.
TEST_F(RootsFolders, AsRootNoOpenGoesWhereAnotherUserMayChangeTheWay)
{
    makeLink(at("his"), at("month/link"), 0);
    makeFolder(at("month/his"), kHim, 0755);
    makeFile(at("month/hisfile"), "his", kHim, 0644);
    makeLink(rootsFile(), at("month/hislink"), kHim);
    makeFolder(at("open"), 0, 0777);
    // Root's, and its access list lets him write in it: its version, then
    // each entry's tag and rights, and its id.
    makeFolder(at("listed"), 0, 0755);
    QByteArray acl = QByteArray::fromHex("02000000");
    const auto add = [&acl](quint16 tag, quint16 rights, quint32 id) {
        for (const quint32 value : {quint32(tag) | quint32(rights) << 16, id})
            for (int i = 0; i < 4; ++i)
                acl.append(char(value >> (8 * i)));
    };
    add(0x01, 7, 0xffffffff);
    add(0x02, 7, kHim);
    add(0x04, 5, 0xffffffff);
    add(0x10, 7, 0xffffffff);
    add(0x20, 5, 0xffffffff);
    const bool lists = ::setxattr(native(at("listed")).constData(), "system.posix_acl_access",
                                  acl.constData(), size_t(acl.size()), 0) == 0;
    makeFile(at("sticky/rootsfile"), "root's", 0, 0600);
    const QString open = QStringLiteral(" is a folder every user may change: Velk does not open "
                                        "it as root until others' write is taken off it.");
    const struct
    {
        const char *name;
        const char *path;
        int flags;
        Link link;
        int error; // 0: opened
        QString said;
    } cases[] = {
        {"root's link to his folder", "month/link", O_PATH | O_DIRECTORY, Link::Followed,
         velk::kWayRefused, his("folder", at("his")) + u'.'},
        {"a file made through root's link", "month/link/new", O_RDWR | O_CREAT | O_EXCL,
         Link::Refused, velk::kWayRefused, his("folder", at("his")) + u'.'},
        {"his folder in root's", "month/his/new", O_RDWR | O_CREAT, Link::Refused,
         velk::kWayRefused, his("folder", at("month/his")) + u'.'},
        {"his file in root's folder", "month/hisfile", O_RDWR, Link::Refused, velk::kWayRefused,
         his("file", at("month/hisfile")) + u'.'},
        {"his link followed", "month/hislink", O_RDONLY, Link::Followed, velk::kWayRefused,
         his("link", at("month/hislink")) + u'.'},
        {"his link, not followed", "month/hislink", O_RDONLY, Link::Refused, velk::kWayRefused,
         his("link", at("month/hislink")) + u'.'},
        {"a folder every user may write in", "open", O_PATH | O_DIRECTORY, Link::Refused,
         velk::kWayRefused, QStringLiteral("The folder ") + at("open") + open},
        {"a file in such a folder", "open/new", O_RDWR | O_CREAT | O_EXCL, Link::Refused,
         velk::kWayRefused, QStringLiteral("The folder ") + at("open") + open},
        {"a folder whose access list lets him write", "listed", O_PATH | O_DIRECTORY, Link::Refused,
         lists ? velk::kWayRefused : 0,
         QStringLiteral("The folder ") + at("listed") +
             QStringLiteral(" is a folder nobody (user 65534) may change: Velk does not open it "
                            "as root until its access list's write is taken off it.")},
        {"a file made new in a folder with the sticky bit", "sticky/new", O_RDWR | O_CREAT | O_EXCL,
         Link::Refused, velk::kWayRefused,
         QStringLiteral("The folder ") + at("sticky") +
             QStringLiteral(" is a folder every user may change: Velk makes nothing new in it "
                            "as root.")},
        {"root's link not followed",
         "month/link",
         O_PATH | O_DIRECTORY,
         Link::Refused,
         ENOTDIR,
         {}},
        {"a name not there, not made", "month/none", O_RDONLY, Link::Refused, ENOENT, {}},
        {"root's own folder", "roots", O_PATH | O_DIRECTORY, Link::Refused, 0, {}},
        {"a folder with the sticky bit", "sticky", O_PATH | O_DIRECTORY, Link::Refused, 0, {}},
        {"root's file in a folder with the sticky bit",
         "sticky/rootsfile",
         O_RDONLY,
         Link::Refused,
         0,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        const UniqueFd fd = velk::openAt(AT_FDCWD, native(at(QLatin1String(c.path))).constData(),
                                         c.flags, 0600, c.link);
        EXPECT_EQ(fd.valid() ? 0 : errno, c.error);
        if (c.error == velk::kWayRefused) {
            EXPECT_EQ(QString::fromStdString(velk::wayRefusal()), c.said);
            // Said inside a command's own sentence, as the disk's words are.
            EXPECT_EQ(velk::diskReason(c.error) + u'.', c.said);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(at("his/new")));
    EXPECT_FALSE(QFileInfo::exists(at("month/his/new")));
    EXPECT_FALSE(QFileInfo::exists(at("open/new")));
    EXPECT_FALSE(QFileInfo::exists(at("sticky/new")));

    // The same held folder is judged again for each item in it.
    const UniqueFd month = velk::openFolderAt(AT_FDCWD, native(at("month")).constData(), O_PATH);
    ASSERT_TRUE(month.valid());
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(velk::openAt(month.get(), "hisfile", O_RDONLY).valid());
        EXPECT_EQ(errno, velk::kWayRefused);
    }

    // Root's own choice, and a thread that reaches the disk as the pilot.
    {
        const velk::ChosenPath chosen;
        EXPECT_TRUE(velk::openFolderAt(AT_FDCWD, native(at("month/link")).constData(), O_PATH,
                                       Link::Followed)
                        .valid());
    }
    bool opened = false;
    std::thread([&opened, this] {
        ::setfsgid(kHim);
        ::setfsuid(kHim);
        opened = velk::openFolderAt(AT_FDCWD, native(at("month/link")).constData(), O_PATH,
                                    Link::Followed)
                     .valid();
    }).join();
    EXPECT_TRUE(opened);

    // Told on a thread where no open was refused, a refusal still says what
    // it is.
    QString told;
    std::thread([&told] { told = velk::diskReason(velk::kWayRefused); }).join();
    EXPECT_EQ(told,
              QStringLiteral("A folder on the way belongs to another user: start Velk as him"));
}

// What a Velk working as root reads, writes, replaces or takes an owner
// from through a link or an item of another user's, however it reaches it
// (the kernel following a link, or Velk reading it itself): his link at a
// name Velk writes in root's folder or in a folder with the sticky bit that
// root's link leads to, his link at a name not there yet, his own file in
// root's folder, his file as the model of root's new one, his link asked
// whether it leads anywhere, and a copy left beside the file his link
// leads to. Each is refused with his name; root's files stay as they were,
// nothing new appears in root's folders, and nothing of root's goes into a
// file of his.
TEST_F(RootsFolders, AsRootNothingIsReadOrWrittenThroughAnItemOfAnotherUsers)
{
    const auto words = [](const std::optional<QString> &failure) {
        return failure.value_or(QStringLiteral("written"));
    };
    const struct
    {
        const char *name;
        std::function<void()> layOut;
        std::function<QString()> act;
        QString said;
    } cases[] = {
        {"written through his link in root's folder",
         [this] { makeLink(rootsFile(), at("month/Velk.ics"), kHim); },
         [&] { return words(velk::writeFileWhole(at("month/Velk.ics"), "root's calendar")); },
         his("link", at("month/Velk.ics"))},
        {"written through his link in a folder with the sticky bit root's link leads to",
         [this] {
             makeLink(at("sticky"), at("month/Calendars"), 0);
             makeLink(rootsFile(), at("sticky/Velk.ics"), kHim);
         },
         [&] {
             return words(velk::writeFileWhole(at("month/Calendars/Velk.ics"), "root's calendar"));
         },
         his("link", at("sticky/Velk.ics"))},
        {"written through his link at a name not there yet",
         [this] { makeLink(at("roots/new"), at("month/Sort Order"), kHim); },
         [&] { return words(velk::writeFileWhole(at("month/Sort Order"), "root's bid order")); },
         his("link", at("month/Sort Order"))},
        {"written over his own file in root's folder",
         [this] { makeFile(at("month/Sort Order"), "his bid order", kHim, 0644); },
         [&] { return words(velk::writeFileWhole(at("month/Sort Order"), "root's bid order")); },
         his("file", at("month/Sort Order"))},
        {"read through his link", [this] { makeLink(rootsFile(), at("month/Velk.plist"), kHim); },
         [&] {
             return velk::readFileWhole(at("month/Velk.plist")) ? QStringLiteral("read")
                                                                : velk::diskReason(errno);
         },
         his("link", at("month/Velk.plist"))},
        {"his hotel list as the model of root's new one",
         [this] {
             makeFile(at("month/Hotlist.pdf"), "his list", kHim, 0644);
             makeFile(at("month/.arrived"), "root's list", 0, 0600);
         },
         [&] {
             return velk::diskReason(
                 velk::keepFileMetadata(at("month/Hotlist.pdf"), at("month/.arrived")));
         },
         his("file", at("month/Hotlist.pdf"))},
        {"his link asked whether it leads anywhere",
         [this] { makeLink(at("roots"), at("month/CDATL5.737"), kHim); },
         [&] {
             const UniqueFd month = velk::openFolder(at("month"));
             const velk::Reached reached =
                 velk::linkTargetWithin(month.get(), "CDATL5.737", velk::kLinkAnswerWait);
             return reached == velk::Reached::Gone ? velk::diskReason(errno)
                                                   : QStringLiteral("reached");
         },
         his("link", at("month/CDATL5.737"))},
        {"a copy left beside the file his link leads to",
         [this] {
             makeLink(at("roots/Sort Order"), at("month/Sort Order"), kHim);
             makeFile(at("roots/.Sort Order.velk-save-Ab12Cd"), "root's copy", 0, 0600);
         },
         [&] {
             return velk::removeLeftSaveCopies(at("month"), {QStringLiteral("Sort Order")})
                 .join(u',');
         },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : {QStringLiteral("month"), QStringLiteral("sticky")}) {
            ASSERT_TRUE(QDir(at(name)).removeRecursively());
            makeFolder(at(name), 0, name == QStringLiteral("month") ? 0755 : 01777);
        }
        c.layOut();
        const QStringList before = itemsUnder(base());
        EXPECT_EQ(c.act(), c.said);
        EXPECT_EQ(itemsUnder(base()), before);
        ::unlink(native(at("roots/.Sort Order.velk-save-Ab12Cd")).constData());
    }
    EXPECT_EQ(velktest::readFile(rootsFile()), QByteArray(kRootsBytes));
}

// Where the way of a held folder cannot be told (no /proc to name it, a
// path longer than PATH_MAX), an open in it as root is refused and makes
// nothing, as a start refuses what it cannot tell.
TEST_F(RootsFolders, AsRootAWayThatCannotBeToldIsRefused)
{
    // A folder deeper than PATH_MAX, held.
    const std::string longName(200, 'd');
    UniqueFd deep = velk::openFolder(at("roots"));
    std::vector<UniqueFd> held;
    for (int depth = 0; depth < 25 && deep; ++depth) {
        ASSERT_EQ(::mkdirat(deep.get(), longName.c_str(), 0700), 0);
        UniqueFd next(::openat(deep.get(), longName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        held.push_back(std::move(deep));
        deep = std::move(next);
    }
    ASSERT_TRUE(deep.valid());
    const QString cannotTell = QStringLiteral(
        "Velk cannot tell the way to a folder it holds (%1), so it does not open it as root.");
    errno = 0;
    EXPECT_FALSE(velk::openAt(deep.get(), "new", O_RDWR | O_CREAT | O_EXCL, 0600).valid());
    EXPECT_EQ(errno, velk::kWayRefused);
    EXPECT_EQ(QString::fromStdString(velk::wayRefusal()),
              cannotTell.arg(QStringLiteral("File name too long")));
    struct stat made
    {
    };
    EXPECT_NE(::fstatat(deep.get(), "new", &made, AT_SYMLINK_NOFOLLOW), 0);
    // Removed from the inside out, through the folders held.
    for (auto folder = held.rbegin(); folder != held.rend(); ++folder)
        ASSERT_EQ(::unlinkat(folder->get(), longName.c_str(), AT_REMOVEDIR), 0);

    // A thread of its own in a mount namespace without /proc.
    const UniqueFd month = velk::openFolder(at("month"));
    ASSERT_TRUE(month.valid());
    int error = 0;
    QString said;
    QString why;
    std::thread([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/proc", MNT_DETACH) != 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        errno = 0;
        const bool opened =
            velk::openAt(month.get(), "new", O_RDWR | O_CREAT | O_EXCL, 0600).valid();
        error = opened ? 0 : errno;
        said = QString::fromStdString(velk::wayRefusal());
    }).join();
    if (!why.isEmpty())
        GTEST_SKIP() << "no mount namespace without /proc could be made: " << why.toStdString();
    EXPECT_EQ(error, velk::kWayRefused);
    EXPECT_EQ(said, cannotTell.arg(QStringLiteral("No such file or directory")));
    EXPECT_FALSE(QFileInfo::exists(at("month/new")));
}

// The pilot's own Velk follows a link itself only where the kernel would
// (fs.protected_symlinks): not a third user's link in a folder every user
// may write in with the sticky bit, which would lead the pilot's save into
// a file of his own; his own link there is written through.
TEST_F(RootsFolders, APilotWritesThroughNoLinkTheKernelWouldNotFollow)
{
    makeFile(at("his/calendar.ics"), "his calendar", kHim, 0644);
    makeLink(at("his/calendar.ics"), at("sticky/Third.ics"), kThird);
    makeLink(at("his/calendar.ics"), at("sticky/Own.ics"), kHim);
    std::optional<QString> third;
    std::optional<QString> own;
    QByteArray afterThird;
    std::thread([&] {
        ::setfsgid(kHim);
        ::setfsuid(kHim);
        third = velk::writeFileWhole(at("sticky/Third.ics"), "the third user's wish");
        afterThird = velktest::readFile(at("his/calendar.ics"));
        own = velk::writeFileWhole(at("sticky/Own.ics"), "his new calendar");
    }).join();
    EXPECT_EQ(third, QStringLiteral("Permission denied"));
    EXPECT_EQ(afterThird, QByteArray("his calendar"));
    EXPECT_EQ(own, std::nullopt);
    EXPECT_EQ(velktest::readFile(at("his/calendar.ics")), QByteArray("his new calendar"));
}

} // namespace
