// The folder a package download or an update is unpacked in, and the
// start-up sweep of the ones a Velk left behind.
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "framework/staging.h"

namespace {

using Where = velktest::LocksRefused::Where;

// The data root's own lock file, which every download shares and keeps.
const QString kRootLock = QStringLiteral(".velk-download.lock");

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// Everything directly in a folder, hidden entries and links included.
QStringList entriesOf(const QString &folder)
{
    return sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot));
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The folder of a download that a Velk ended before it was whole: made,
// kept, and held by no Velk; empty when it could not be made.
QString leftBehind(const QString &root)
{
    velk::StagingFolder ended(root);
    EXPECT_TRUE(ended.isValid());
    if (!ended.isValid())
        return {};
    ended.setAutoRemove(false);
    return ended.path();
}

// A file system whose locks a test plays: one that locks every file, or one
// that locks only files open for writing, as NFS and CIFS do.
struct LockingFileSystem
{
    const char *name;
    std::optional<Where> refused;
};

void PrintTo(const LockingFileSystem &system, std::ostream *os)
{
    *os << system.name;
}

class LockingFileSystemTest : public ::testing::TestWithParam<LockingFileSystem>
{
};

} // namespace

// A Velk that starts while another makes a download's folder never removes
// it: the folder is held from the moment it bears the name the start-up
// sweep looks for. The folders a Velk left behind are still removed by the
// next sweep, with their lock files, as is a lock file whose folder is gone;
// a link of a lock file's name is left as it is.
TEST_P(LockingFileSystemTest, AFolderBeingMadeIsNeverSweptAwayAndALeftOneIs)
{
    std::optional<velktest::LocksRefused> refused;
    if (GetParam().refused)
        refused.emplace(*GetParam().refused);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QTemporaryDir outside;
    velktest::writeFile(outside.filePath(QStringLiteral("Sort Order")), "elsewhere");
    const QString left = leftBehind(root.path());
    ASSERT_FALSE(left.isEmpty());
    velktest::writeFile(left + QStringLiteral("/CDATL3.737"), "half an archive");
    // A Velk killed mid-download leaves its lock file too, and one killed
    // as it removed its folder leaves only the lock file.
    const QString killed = root.filePath(QStringLiteral(".velk-download-K1lled"));
    velktest::writeFile(killed + QStringLiteral("/TRIPS"), "pairings");
    velktest::writeFile(killed + QStringLiteral(".lock"), "");
    const QString lockLeft = root.filePath(QStringLiteral(".velk-download-G0ne00.lock"));
    velktest::writeFile(lockLeft, "");
    const QString linkLeft = root.filePath(QStringLiteral(".velk-download-L1nk00.lock"));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("Sort Order")), linkLeft));

    QString made;
    QStringList sweptMeanwhile;
    velk::setStagingMadeForTest([&](const QString &folder) {
        made = folder;
        sweptMeanwhile = velk::removeLeftStagingFolders(root.path());
    });
    std::optional<velk::StagingFolder> staging(root.path());
    velk::setStagingMadeForTest({});

    ASSERT_FALSE(made.isEmpty());
    EXPECT_FALSE(sweptMeanwhile.contains(nameOf(made)));
    ASSERT_TRUE(staging->isValid());
    EXPECT_EQ(staging->path(), made);
    EXPECT_TRUE(QFileInfo(made).isDir());
    velktest::writeFile(made + QStringLiteral("/CDATL3.737"), "the archive arriving");

    // The next sweep takes the folders left behind and leaves the one in use.
    const QStringList swept = velk::removeLeftStagingFolders(root.path());
    EXPECT_EQ(sorted(swept), sorted({nameOf(left), nameOf(killed)}));
    EXPECT_EQ(entriesOf(root.path()),
              sorted({kRootLock, nameOf(made), nameOf(made) + QStringLiteral(".lock"),
                      nameOf(linkLeft)}));
    EXPECT_EQ(velktest::readFile(made + QStringLiteral("/CDATL3.737")),
              QByteArray("the archive arriving"));
    EXPECT_EQ(velktest::readFile(outside.filePath(QStringLiteral("Sort Order"))),
              QByteArray("elsewhere"));

    // A download that ends takes its folder and its lock file with it.
    staging.reset();
    EXPECT_EQ(entriesOf(root.path()), sorted({kRootLock, nameOf(linkLeft)}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, LockingFileSystemTest,
                         ::testing::Values(LockingFileSystem{"LocksEveryFile", std::nullopt},
                                           LockingFileSystem{"LocksOnlyFilesOpenForWriting",
                                                             Where::OnFilesNotOpenForWriting}),
                         [](const auto &info) { return std::string(info.param.name); });

// Where the file system locks nothing, a download still has its folder, as
// it had before folders were held; the sweep cannot tell a left folder from
// one in use there, and leaves them all.
TEST(StagingFolderTest, OnAFileSystemThatLocksNothingTheFolderServesAndNoneIsSwept)
{
    const velktest::LocksRefused refused(Where::Everywhere);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString left = leftBehind(root.path());
    ASSERT_FALSE(left.isEmpty());
    const QString killed = root.filePath(QStringLiteral(".velk-download-K1lled"));
    velktest::writeFile(killed + QStringLiteral("/TRIPS"), "pairings");
    velktest::writeFile(killed + QStringLiteral(".lock"), "");
    QString made;
    {
        const velk::StagingFolder staging(root.path());
        ASSERT_TRUE(staging.isValid());
        made = staging.path();
        velktest::writeFile(made + QStringLiteral("/CDATL3.737"), "the archive arriving");
        EXPECT_EQ(velk::removeLeftStagingFolders(root.path()), QStringList());
        EXPECT_EQ(velktest::readFile(made + QStringLiteral("/CDATL3.737")),
                  QByteArray("the archive arriving"));
    }
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_FALSE(QFileInfo::exists(made + QStringLiteral(".lock")));
    EXPECT_TRUE(QFileInfo(left).isDir());
    EXPECT_EQ(velktest::readFile(killed + QStringLiteral("/TRIPS")), QByteArray("pairings"));
    EXPECT_EQ(velk::removeLeftStagingFolders(root.path()), QStringList());
    EXPECT_TRUE(QFileInfo(left).isDir());
    EXPECT_TRUE(QFileInfo(killed).isDir());
}

// Support files join a package only under names of their own, in any letter
// case: the package's own file stays as it was, and of two support files
// whose names differ only in case, the first in name order lands.
TEST(StagingFolderTest, SupportFilesJoinOnlyUnderNamesOfTheirOwn)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString package = root.filePath(QStringLiteral("CDATL3.737"));
    const QString apart = root.filePath(QStringLiteral("apart"));
    velktest::writeFile(package + QStringLiteral("/TRIPS"), "checked pairings");
    for (const char *name : {"trips", "Notes", "NOTES", "ATLCPC.TXT"})
        velktest::writeFile(apart + u'/' + QLatin1StringView(name), name);

    EXPECT_TRUE(velk::moveBeside(apart, package));

    EXPECT_EQ(entriesOf(package), sorted({"ATLCPC.TXT", "NOTES", "TRIPS"}));
    EXPECT_EQ(velktest::readFile(package + QStringLiteral("/TRIPS")),
              QByteArray("checked pairings"));
    EXPECT_EQ(velktest::readFile(package + QStringLiteral("/NOTES")), QByteArray("NOTES"));
    EXPECT_EQ(entriesOf(apart), sorted({"Notes", "trips"}));
}

// The sweep removes what lies in the folder it holds, wherever that folder
// has gone, and never what a link put in its place points at: a folder
// swapped for a link to another as the removal begins leaves every file of
// that other folder, and the link, as they were.
TEST(StagingFolderTest, TheSweepRemovesThroughTheFolderItHoldsNeverThroughALinkInItsPlace)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QTemporaryDir outside;
    const QStringList pilots = {"Sort Order", "Overlap Data", "bids/123456 Bid Receipt "};
    for (const QString &name : pilots)
        velktest::writeFile(outside.filePath(name), name.toUtf8());
    const QString left = leftBehind(root.path());
    ASSERT_FALSE(left.isEmpty());
    velktest::writeFile(left + QStringLiteral("/CDATL3.737/TRIPS"), "half a package");
    velktest::writeFile(left + QStringLiteral("/ATLCPA.ZIP"), "half an archive");
    const QString movedAway = root.filePath(QStringLiteral("moved away"));
    bool swapped = false;
    velk::setSweepHeldForTest([&](const QString &folder) {
        swapped = folder == left && QDir().rename(folder, movedAway) &&
                  QFile::link(outside.path(), folder);
    });
    const QStringList removed = velk::removeLeftStagingFolders(root.path());
    velk::setSweepHeldForTest({});

    ASSERT_TRUE(swapped);
    EXPECT_EQ(removed, QStringList());
    for (const QString &name : pilots)
        EXPECT_EQ(velktest::readFile(outside.filePath(name)), name.toUtf8()) << name.toStdString();
    EXPECT_EQ(QFileInfo(left).symLinkTarget(), outside.path());
    EXPECT_EQ(entriesOf(movedAway), QStringList());
}

// A left folder whose folders nest as deep as an archive's may, and hold
// many folders side by side, is removed whole with a few descriptors open
// at a time: one for each level on the way down.
TEST(StagingFolderTest, ALeftFolderOfDeepAndManyFoldersIsRemovedWithFewDescriptors)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString left = leftBehind(root.path());
    ASSERT_FALSE(left.isEmpty());
    QString deep = left;
    for (int level = 0; level < 40; ++level)
        deep += QStringLiteral("/level");
    velktest::writeFile(deep + QStringLiteral("/TRIPS"), "pairings");
    for (int i = 0; i < 300; ++i)
        velktest::writeFile(left + QStringLiteral("/side%1/PS").arg(i), "lines");
    // Room for the descriptors open now and a few dozen more.
    int highest = 0;
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files))
        highest = std::max(highest, fd.toInt());
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit few = before;
    few.rlim_cur = static_cast<rlim_t>(highest) + 60;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    const QStringList removed = velk::removeLeftStagingFolders(root.path());
    ::setrlimit(RLIMIT_NOFILE, &before);

    EXPECT_EQ(removed, QStringList{nameOf(left)});
    EXPECT_EQ(entriesOf(root.path()), QStringList{kRootLock});
}
