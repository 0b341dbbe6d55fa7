// What a Velk run as root makes in a profile of another user's is his.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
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
