// What a Velk run as root makes in a profile of another user's is his.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "disk/fd.h"
#include "disk/files.h"
#include "disk/owner.h"
#include "support/otheruser.h"
#include "support/testsupport.h"

namespace {

struct stat lstatOf(const QString &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// Every item under `folder` (links as links, never followed): its path
// from there, owner, group and mode, and a file's bytes or a link's target.
QStringList itemsUnder(const QString &folder)
{
    QStringList items;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const struct stat info = lstatOf(path);
        QString item = QDir(folder).relativeFilePath(path) + QStringLiteral(" %1:%2 %3 ")
                                                                 .arg(info.st_uid)
                                                                 .arg(info.st_gid)
                                                                 .arg(info.st_mode & 07777, 0, 8);
        if (S_ISLNK(info.st_mode))
            item += QStringLiteral("-> ") + QFile::symLinkTarget(path);
        else if (S_ISREG(info.st_mode))
            item += QString::fromLatin1(velktest::readFile(path));
        items.append(item);
    }
    items.sort();
    return items;
}

class OwnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may give an item to another user";
        ASSERT_TRUE(dir.isValid());
        his = dir.filePath(QStringLiteral("his"));
        ASSERT_TRUE(QDir().mkdir(his));
        velktest::giveTree(his, velktest::kOtherUser, velktest::kOtherGroup);
    }

    QTemporaryDir dir;
    QString his; // a package folder of the pilot's
};

} // namespace

// "Sort Order" and "Overlap Data" saved where there was none are the
// pilot's, as the folder they are in; one saved in a folder of root's own
// stays root's.
TEST_F(OwnerTest, AFileWrittenNewIsGivenTheOwnerOfItsFolder)
{
    for (const char *name : {"Sort Order", "Overlap Data"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(his).filePath(QString::fromLatin1(name));
        EXPECT_EQ(velk::writeFileWhole(path, "his bid order"), std::nullopt);
        EXPECT_EQ(velktest::readFile(path), QByteArray("his bid order"));
        EXPECT_EQ(velktest::ownedOtherwise(his), QStringList{});
    }
    const QString own = dir.filePath(QStringLiteral("Sort Order"));
    EXPECT_EQ(velk::writeFileWhole(own, "root's bid order"), std::nullopt);
    EXPECT_EQ(lstatOf(own).st_uid, 0U);
    EXPECT_EQ(lstatOf(own).st_gid, 0U);
}

// Folders made on the way to an unpacked file, and a file made new through
// its held folder, are the pilot's; a link in his folder is given nothing,
// and neither is what it leads to.
TEST_F(OwnerTest, MadeFoldersAndFilesAreHisAndALinkIsNeverFollowed)
{
    EXPECT_TRUE(velk::makeFolderPath(QDir(his).filePath(QStringLiteral("Hotels/March/Atlanta"))));
    const velk::UniqueFd folder = velk::openFolder(his);
    ASSERT_TRUE(folder);
    // Made for its owner to write whatever the umask: one made 0400 could
    // not be held and removed by the start after a kill.
    const mode_t umask = ::umask(0277);
    const velk::UniqueFd made = velk::makeFileAt(folder.get(), "Hotlist.pdf.download");
    ::umask(umask);
    ASSERT_TRUE(made);
    EXPECT_EQ(lstatOf(QDir(his).filePath(QStringLiteral("Hotlist.pdf.download"))).st_mode & 07777,
              0600U);
    EXPECT_EQ(velktest::ownedOtherwise(his), QStringList{});

    const QString roots = dir.filePath(QStringLiteral("root's file"));
    velktest::writeFile(roots, "root's");
    const QString link = QDir(his).filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(roots, link));
    velk::giveFolderOwnerAt(folder.get(), "link");
    velk::giveFolderOwner(link);
    EXPECT_EQ(lstatOf(link).st_uid, 0U);
    EXPECT_EQ(lstatOf(roots).st_uid, 0U);
    EXPECT_EQ(lstatOf(roots).st_gid, 0U);
}

namespace {

// A link to make: its name in the pilot's folder, what it leads to ("HIS/"
// and "ROOTS/" stand for his folder and root's), and its owner.
struct LinkMade
{
    const char *name;
    const char *target;
    uid_t owner;
};

constexpr uid_t kThirdUser = 1000;

// Makes the links of `links` in `his`, each given its owner.
void makeLinks(const QString &his, const QString &roots, const QList<LinkMade> &links)
{
    for (const LinkMade &made : links) {
        QString target = QString::fromLatin1(made.target);
        target.replace(QStringLiteral("HIS"), his).replace(QStringLiteral("ROOTS"), roots);
        const QString link = QDir(his).filePath(QString::fromLatin1(made.name));
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), made.owner, made.owner), 0);
    }
}

} // namespace

// A Velk run as root writes through a link only where the link's owner also
// owns what it leads to (or, for a name not there yet, the folder it would
// be made in), at every link of a chain; root's own links lead anywhere. A
// link of the pilot's into root's files, or another user's link to his, is
// left as it is, nothing anywhere changes (bytes, owner, mode; nothing is
// made), and the write answers why. His link to his own file is written
// through, and the file stays his.
TEST_F(OwnerTest, ARootVelkWritesThroughALinkOnlyToAFileOfTheLinksOwner)
{
    const QString refusedFile = QStringLiteral("it is a link to a file of another user");
    const QString refusedNew =
        QStringLiteral("it is a link to a new file in a folder of another user");
    const struct
    {
        const char *name;
        QList<LinkMade> links; // "Sort Order" is the name written
        std::optional<QString> failure;
        const char *written; // the file that takes the bytes, from `dir`
    } cases[] = {
        {"his link to root's file",
         {{"Sort Order", "ROOTS/secret", velktest::kOtherUser}},
         refusedFile,
         nullptr},
        {"his link to a missing name in root's folder",
         {{"Sort Order", "ROOTS/missing", velktest::kOtherUser}},
         refusedNew,
         nullptr},
        {"his link to his link to root's file",
         {{"second", "ROOTS/secret", velktest::kOtherUser},
          {"Sort Order", "HIS/second", velktest::kOtherUser}},
         refusedFile,
         nullptr},
        {"his link to a missing name through his link to root's folder",
         {{"out", "ROOTS", velktest::kOtherUser},
          {"Sort Order", "out/missing", velktest::kOtherUser}},
         refusedNew,
         nullptr},
        {"his link to root's file through his link to root's folder",
         {{"out", "ROOTS", velktest::kOtherUser},
          {"Sort Order", "out/secret", velktest::kOtherUser}},
         refusedFile,
         nullptr},
        {"his link to root's link to his file",
         {{"Sort Order", "ROOTS/link", velktest::kOtherUser}},
         refusedFile,
         nullptr},
        {"a third user's link to his file",
         {{"Sort Order", "HIS/own", kThirdUser}},
         refusedFile,
         nullptr},
        {"his link to his file", {{"Sort Order", "HIS/own", velktest::kOtherUser}}, {}, "his/own"},
        {"his links to a missing name in his folder",
         {{"second", "new", velktest::kOtherUser}, {"Sort Order", "second", velktest::kOtherUser}},
         {},
         "his/new"},
        {"root's link to root's file", {{"Sort Order", "ROOTS/secret", 0}}, {}, "roots/secret"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Root's folder, which only root may enter, and his file.
        const QString roots = dir.filePath(QStringLiteral("roots"));
        ASSERT_TRUE(QDir(roots).removeRecursively());
        ASSERT_TRUE(QDir(his).removeRecursively());
        ASSERT_TRUE(QDir().mkdir(roots));
        ASSERT_TRUE(QDir().mkdir(his));
        ASSERT_EQ(::chmod(QFile::encodeName(roots).constData(), 0700), 0);
        const QString secret = QDir(roots).filePath(QStringLiteral("secret"));
        velktest::writeFile(secret, "root's secret");
        ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        velktest::writeFile(QDir(his).filePath(QStringLiteral("own")), "his own");
        velktest::giveTree(his, velktest::kOtherUser, velktest::kOtherGroup);
        ASSERT_TRUE(QFile::link(QDir(his).filePath(QStringLiteral("own")),
                                QDir(roots).filePath(QStringLiteral("link"))));
        makeLinks(his, roots, c.links);
        const QStringList before = itemsUnder(dir.path());

        const std::optional<QString> failure =
            velk::writeFileWhole(QDir(his).filePath(QStringLiteral("Sort Order")), "the bid order");
        EXPECT_EQ(failure, c.failure);
        if (!c.written) {
            EXPECT_EQ(itemsUnder(dir.path()), before);
            continue;
        }
        const QString written = dir.filePath(QString::fromLatin1(c.written));
        EXPECT_EQ(velktest::readFile(written), QByteArray("the bid order"));
        const uid_t owner =
            QString::fromLatin1(c.written).startsWith(u"his/") ? velktest::kOtherUser : uid_t(0);
        EXPECT_EQ(lstatOf(written).st_uid, owner);
        EXPECT_EQ(lstatOf(written).st_gid, owner);
        // The links stay as they were, and nothing else was made.
        QStringList after = itemsUnder(dir.path());
        after.removeIf([](const QString &item) { return item.startsWith(u"his/new "); });
        QStringList expected = before;
        for (QString &item : expected) {
            if (item.startsWith(QString::fromLatin1(c.written) + u' '))
                item = item.section(u' ', 0, 2) + QStringLiteral(" the bid order");
        }
        EXPECT_EQ(after, expected);
    }
}

// The start's sweep of save copies follows a link of the month it opens
// only as a write would: a root Velk looks beside root's file that his link
// leads to for nothing, and a copy left there by root's own writer stays;
// beside his own file the copy a write left goes.
TEST_F(OwnerTest, ARootStartRemovesCopiesOnlyBesideAFileItWouldWriteThroughHisLink)
{
    const QString roots = dir.filePath(QStringLiteral("roots"));
    ASSERT_TRUE(QDir().mkdir(roots));
    ASSERT_EQ(::chmod(QFile::encodeName(roots).constData(), 0700), 0);
    velktest::writeFile(QDir(roots).filePath(QStringLiteral("secret")), "root's secret");
    const QString rootsCopy = QDir(roots).filePath(QStringLiteral(".secret.velk-save-Ab12Cd"));
    velktest::writeFile(rootsCopy, "root's copy");
    const QString month = QDir(his).filePath(QStringLiteral("CDATL5.737"));
    ASSERT_TRUE(QDir().mkdir(month));
    velktest::writeFile(QDir(his).filePath(QStringLiteral("order")), "his order");
    const QString hisCopy = QDir(his).filePath(QStringLiteral(".order.velk-save-Ab12Cd"));
    velktest::writeFile(hisCopy, "his copy");
    velktest::giveTree(his, velktest::kOtherUser, velktest::kOtherGroup);
    makeLinks(month, roots,
              {{"Sort Order", "ROOTS/secret", velktest::kOtherUser},
               {"Overlap Data", "HIS/../order", velktest::kOtherUser}});

    const QStringList removed = velk::removeLeftSaveCopies(
        month, {QStringLiteral("Sort Order"), QStringLiteral("Overlap Data")});
    EXPECT_EQ(removed,
              QStringList{QDir(his).canonicalPath() + QStringLiteral("/.order.velk-save-Ab12Cd")});
    EXPECT_FALSE(QFileInfo::exists(hisCopy));
    EXPECT_EQ(velktest::readFile(rootsCopy), QByteArray("root's copy"));
}

// As himself (the disk reached as his user, and a Velk that is not root at
// all), his link to his own file is written through as it always was; a
// Velk that is not root leaves to the kernel's permissions which links it
// writes through, as before: a file of another user's that he may write.
TEST_F(OwnerTest, AsHimselfHisLinksAreWrittenThroughAsAlways)
{
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString others = QDir(shared).filePath(QStringLiteral("others"));
    velktest::writeFile(others, "a file of another user's");
    ASSERT_EQ(::chmod(QFile::encodeName(others).constData(), 0666), 0);
    ASSERT_EQ(::chown(QFile::encodeName(others).constData(), kThirdUser, kThirdUser), 0);
    velktest::writeFile(QDir(his).filePath(QStringLiteral("own")), "his own");
    velktest::giveTree(his, velktest::kOtherUser, velktest::kOtherGroup);
    makeLinks(his, shared,
              {{"Sort Order", "HIS/own", velktest::kOtherUser},
               {"Overlap Data", "ROOTS/others", velktest::kOtherUser}});
    const QString sortOrder = QDir(his).filePath(QStringLiteral("Sort Order"));

    {
        const velktest::AsUnprivilegedUser pilot({his});
        if (!pilot.whyNot().isEmpty())
            GTEST_SKIP() << pilot.whyNot().toStdString();
        EXPECT_EQ(velk::writeFileWhole(sortOrder, "his bid order"), std::nullopt);
    }
    EXPECT_EQ(velktest::readFile(QDir(his).filePath(QStringLiteral("own"))),
              QByteArray("his bid order"));

    // A Velk of his own, in a process that is not root, which passes the
    // test's folder to reach his.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 ||
            ::setresgid(velktest::kOtherGroup, velktest::kOtherGroup, velktest::kOtherGroup) != 0 ||
            ::setresuid(velktest::kOtherUser, velktest::kOtherUser, velktest::kOtherUser) != 0)
            ::_exit(2);
        const bool written =
            !velk::writeFileWhole(sortOrder, "his next order") &&
            !velk::writeFileWhole(QDir(his).filePath(QStringLiteral("Overlap Data")), "overlap");
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "this process cannot become the unprivileged user 65534";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(velktest::readFile(QDir(his).filePath(QStringLiteral("own"))),
              QByteArray("his next order"));
    EXPECT_EQ(velktest::readFile(others), QByteArray("overlap"));
    EXPECT_EQ(lstatOf(QDir(his).filePath(QStringLiteral("own"))).st_uid, velktest::kOtherUser);
}
