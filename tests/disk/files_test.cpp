#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "disk/files.h"
#include "disk/staging.h"
#include "support/fusedisk.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

TEST(Files, EntriesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    velktest::writeFile(dir.filePath(QStringLiteral("Hotlist.pdf")), "x");
    velktest::writeFile(dir.filePath(QStringLiteral("Sort Order")), "y");
    EXPECT_EQ(velk::findInFolder(dir.path(), QStringLiteral("HotList.pdf")),
              dir.filePath(QStringLiteral("Hotlist.pdf")));
    EXPECT_EQ(velk::findInFolder(dir.path(), QStringLiteral("sort order")),
              dir.filePath(QStringLiteral("Sort Order")));
    EXPECT_TRUE(velk::findInFolder(dir.path(), QStringLiteral("TRIPS")).isEmpty());
    EXPECT_TRUE(
        velk::findInFolder(dir.filePath(QStringLiteral("missing")), QStringLiteral("x")).isEmpty());
}

TEST(Files, PackageIdPattern)
{
    for (const char *id : {"CDATL3.737", "FBdfwa.737", "cdATLC.737", "FDLGA9.737"})
        EXPECT_TRUE(velk::isPackageId(QString::fromLatin1(id))) << id;
    for (const char *id : {"", "XDATL3.737", "CXATL3.737", "CDAT13.737", "CDATL0.737", "CDATLD.737",
                           "CDATL3.738", "CDATL3.7370", "../ATL3.737", "CDATL3/737"})
        EXPECT_FALSE(velk::isPackageId(QString::fromLatin1(id))) << id;
    // A line end after the id, and letters outside ASCII that fold to A-Z
    // (Kelvin sign, long s), are not part of a folder name.
    for (const QString &id : {QStringLiteral("CDATL3.737\n"), QStringLiteral("CDATL3.737\r\n"),
                              QStringLiteral("CD\u212ATL3.737"), QStringLiteral("CDAT\u017F3.737")})
        EXPECT_FALSE(velk::isPackageId(id)) << id.toStdString();
}

TEST(Files, WholeFileWritesReplaceOrKeepTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sort Order"));
    EXPECT_FALSE(velk::writeFileWhole(path, "first").has_value());
    EXPECT_FALSE(velk::writeFileWhole(path, "second").has_value());
    EXPECT_EQ(velktest::readFile(path), QByteArray("second"));

    // A folder that cannot be written keeps the old file and answers why.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const auto error = velk::writeFileWhole(path, "third");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::geteuid() != 0) {
        ASSERT_TRUE(error.has_value());
        EXPECT_FALSE(error->isEmpty());
    }
    EXPECT_EQ(velktest::readFile(path), error ? QByteArray("second") : QByteArray("third"));
    EXPECT_TRUE(
        velk::writeFileWhole(dir.filePath(QStringLiteral("no/such/folder/f")), "x").has_value());
}

// A disk that takes the bytes and fails to write them only when they are
// synced (a full NFS server): the write answers why, the old file stays
// whole and no copy is left beside it.
TEST(Files, AWholeFileWriteTheDiskFailsToSyncKeepsTheOldFile)
{
    const velktest::FuseDisk disk(velktest::FuseDisk::Sync::FailsAsFull);
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    const QString path = disk.path() + QStringLiteral("/Sort Order");
    velktest::writeFile(path, "his bid order");
    const auto error = velk::writeFileWhole(path, "a new one");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, QStringLiteral("No space left on device"));
    EXPECT_EQ(velktest::readFile(path), QByteArray("his bid order"));
    EXPECT_EQ(QDir(disk.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList{QStringLiteral("Sort Order")});
}

// A whole-file write keeps what the file was besides its bytes: its
// permissions, and a link stays a link to the file that takes the bytes.
// It leaves nothing beside the file.
TEST(Files, WholeFileWritesKeepTheFilesPermissionsAndLinks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Velk.plist"));
    velktest::writeFile(file, "old");
    ASSERT_TRUE(
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(file, dir.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(velk::writeFileWhole(dir.filePath(QStringLiteral("link")), "new").has_value());
    EXPECT_EQ(velktest::readFile(file), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("link"))).isSymLink());
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Velk.plist", "link"}));
    EXPECT_TRUE(velk::writeFileWhole(dir.path(), "a folder").has_value());
}

// The copies whole-file writes leave when Velk ends before they take their
// file's place go, and nothing else: not the pilot's files named like them,
// not a link, not a copy that a running Velk still writes, and nothing
// where the disk locks nothing.
TEST(Files, LeftSaveCopiesGoAndNothingElse)
{
    QTemporaryDir dir;
    const QStringList left = {".Sort Order.velk-save-Ab12Cd", ".Velk.plist.velk-save-000000"};
    const QStringList his = {"Sort Order",
                             "Sort Order.backup",
                             "Sort Order.velk-save-Ab12Cd",
                             ".Sort Order.velk-save-Ab12C",
                             ".Sort Order.velk-save-Ab12Cde",
                             ".Sort Order.velk-save-Ab_2Cd"};
    for (const QString &name : left + his)
        velktest::writeFile(dir.filePath(name), "x");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("Sort Order")),
                            dir.filePath(QStringLiteral(".PS.velk-save-LinkEd"))));
    const QString writing = dir.filePath(QStringLiteral(".Overlap Data.velk-save-Writes"));
    velktest::writeFile(writing, "being written");
    const int held = ::open(QFile::encodeName(writing).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(velk::lockWholeFile(held), 0);
    const QStringList all =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    {
        const velktest::LocksRefused refused(velktest::LocksRefused::Where::Everywhere);
        EXPECT_TRUE(velk::removeLeftSaveCopies(dir.path()).isEmpty());
    }
    EXPECT_EQ(velk::removeLeftSaveCopies(dir.path()), left);
    ::close(held);
    QStringList kept = all;
    for (const QString &name : left)
        kept.removeOne(name);
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name),
              kept);
}

// A file written through a link (a settings file kept among the pilot's
// dotfiles, a bid order linked in) has its copy beside the file the link
// leads to, through every link: a copy left there goes, one a running Velk
// writes stays, and so does every other file there, copies of other files'
// names too.
TEST(Files, CopiesLeftBesideTheFileALinkLeadsToGoAndNoOthers)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("config"));
    const QString dotfiles = dir.filePath(QStringLiteral("dotfiles/velk"));
    const QString order = dir.filePath(QStringLiteral("orders"));
    velktest::writeFile(dotfiles + QStringLiteral("/velk.plist"), "settings");
    velktest::writeFile(order + QStringLiteral("/June"), "order");
    ASSERT_TRUE(QDir().mkpath(settings));
    ASSERT_TRUE(QFile::link(dotfiles + QStringLiteral("/velk.plist"),
                            settings + QStringLiteral("/Velk.plist")));
    ASSERT_TRUE(QFile::link(order + QStringLiteral("/June"), dir.filePath(QStringLiteral("June"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("June")),
                            settings + QStringLiteral("/Sort Order")));
    const QStringList left = {dotfiles + QStringLiteral("/.velk.plist.velk-save-Ab12Cd"),
                              order + QStringLiteral("/.June.velk-save-000000")};
    const QStringList others = {dotfiles + QStringLiteral("/.Velk.plist.velk-save-Ab12Cd"),
                                dotfiles + QStringLiteral("/.zsh.velk-save-Ab12Cd"),
                                dotfiles + QStringLiteral("/velk.plist.velk-save-Ab12Cd"),
                                dotfiles + QStringLiteral("/.velk.plist.velk-save-Ab12C"),
                                dir.filePath(QStringLiteral(".June.velk-save-000000"))};
    for (const QString &path : left + others)
        velktest::writeFile(path, "x");
    const QString writing = dotfiles + QStringLiteral("/.velk.plist.velk-save-Writes");
    velktest::writeFile(writing, "being written");
    const int held = ::open(QFile::encodeName(writing).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(velk::lockWholeFile(held), 0);

    QStringList removed = velk::removeLeftSaveCopies(
        settings, {QStringLiteral("Velk.plist"), QStringLiteral("Sort Order")});
    ::close(held);
    removed.sort();
    EXPECT_EQ(removed, left);
    for (const QString &path : left)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString &path : others + QStringList{writing})
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(velktest::readFile(settings + QStringLiteral("/Velk.plist")), "settings");
    EXPECT_EQ(velktest::readFile(settings + QStringLiteral("/Sort Order")), "order");
}

TEST(Messages, CapturedMessagesAreRecordedAndAnswered)
{
    velk::Messages::takeShown();
    velk::Messages::setNextAnswer(1);
    const int answer = velk::Messages::show(
        {QStringLiteral("Move?"), {}, {QStringLiteral("OK"), QStringLiteral("Cancel")}});
    velk::Messages::msgBox(QStringLiteral("Invalid Date format!"));
    EXPECT_EQ(answer, 1);
    const auto shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("Invalid Date format!"));
}
