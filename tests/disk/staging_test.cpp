// The folder a package download or an update is unpacked in, and the
// start-up sweep of the ones a Velk left behind.
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include "disk/noreplace.h"
#include "disk/staging.h"
#include "support/diskevents.h"
#include "support/fusedisk.h"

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
// that locks only files open for writing, as NFS and CIFS do; one that
// cannot rename without the risk of replacing, played or a real FUSE disk.
struct LockingFileSystem
{
    const char *name;
    std::optional<Where> refused;
    bool refusesNoReplace = false;
    bool fuse = false;
};

// While it lives, renames act as on a disk that cannot rename without the
// risk of replacing.
struct NoReplaceRefused
{
    NoReplaceRefused() { events.noReplaceRefused = true; }
    velktest::PlayedDiskEvents events;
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
// next sweep, with their lock files, as is a lock file whose folder is gone
// and a folder a sweep left half removed; a link of a lock file's name is
// left as it is.
TEST_P(LockingFileSystemTest, AFolderBeingMadeIsNeverSweptAwayAndALeftOneIs)
{
    std::optional<velktest::FuseDisk> fuse;
    if (GetParam().fuse) {
        fuse.emplace();
        if (fuse->path().isEmpty())
            GTEST_SKIP() << fuse->whyNone().toStdString();
    }
    std::optional<velktest::LocksRefused> refused;
    if (GetParam().refused)
        refused.emplace(*GetParam().refused);
    std::optional<NoReplaceRefused> refusesNoReplace;
    if (GetParam().refusesNoReplace)
        refusesNoReplace.emplace();
    QTemporaryDir root(fuse ? fuse->path() + QStringLiteral("/root-XXXXXX")
                            : QDir::tempPath() + QStringLiteral("/root-XXXXXX"));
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
    // A sweep killed while it removed a folder leaves it under its own name.
    const QString halfRemoved = root.filePath(QStringLiteral(".velk-removing-Ab12Cd"));
    velktest::writeFile(halfRemoved + QStringLiteral("/deeper/PS"), "lines");

    QString made;
    QStringList sweptMeanwhile;
    std::optional<velktest::PlayedDiskEvents> events;
    events.emplace().onStagingMade = [&](const QString &folder) {
        made = folder;
        sweptMeanwhile = velk::removeLeftStagingFolders(root.path());
    };
    std::optional<velk::StagingFolder> staging(root.path());
    events.reset();

    ASSERT_FALSE(made.isEmpty());
    EXPECT_FALSE(sweptMeanwhile.contains(nameOf(made)));
    ASSERT_TRUE(staging->isValid());
    EXPECT_EQ(staging->path(), made);
    EXPECT_TRUE(QFileInfo(made).isDir());
    velktest::writeFile(made + QStringLiteral("/CDATL3.737"), "the archive arriving");

    // The next sweep takes the folders left behind and leaves the one in use.
    const QStringList swept = velk::removeLeftStagingFolders(root.path());
    EXPECT_EQ(sorted(swept), sorted({nameOf(left), nameOf(killed), nameOf(halfRemoved)}));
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

INSTANTIATE_TEST_SUITE_P(
    FileSystems, LockingFileSystemTest,
    ::testing::Values(LockingFileSystem{"LocksEveryFile", std::nullopt},
                      LockingFileSystem{"LocksOnlyFilesOpenForWriting",
                                        Where::OnFilesNotOpenForWriting},
                      LockingFileSystem{"CannotRenameWithoutReplacing", std::nullopt, true},
                      LockingFileSystem{"OlderFuseDisk", std::nullopt, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// Where a download's folder cannot be held (the disk locks nothing, or the
// data root's lock file is one this user cannot open for writing, left by a
// Velk run as root), the download still has its folder; the sweep of
// another Velk, whose locks work, never takes it for a left one, and it
// goes when the download ends.
TEST(StagingFolderTest, AFolderThatCannotBeHeldServesAndIsNeverSweptAway)
{
    const struct
    {
        const char *name;
        bool locksNothing;
    } cases[] = {
        {"the disk locks nothing", true},
        {"the lock file cannot be opened for writing", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        std::optional<velktest::LocksRefused> refused;
        std::optional<velktest::UnwritableFile> unwritable;
        if (c.locksNothing) {
            refused.emplace(Where::Everywhere);
        } else {
            unwritable.emplace(root.filePath(kRootLock));
            if (!unwritable->whyNot().isEmpty())
                GTEST_SKIP() << "no lock file Velk cannot write: "
                             << unwritable->whyNot().toStdString();
        }
        std::optional<velk::StagingFolder> staging(root.path());
        ASSERT_TRUE(staging->isValid());
        const QString made = staging->path();
        velktest::writeFile(made + QStringLiteral("/CDATL3.737"), "the archive arriving");

        // Another Velk, whose locks work, starts.
        refused.reset();
        unwritable.reset();
        EXPECT_EQ(velk::removeLeftStagingFolders(root.path()), QStringList());
        EXPECT_EQ(velktest::readFile(made + QStringLiteral("/CDATL3.737")),
                  QByteArray("the archive arriving"));

        staging.reset();
        EXPECT_EQ(entriesOf(root.path()), QStringList{kRootLock});
    }
}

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

// A left folder that another Velk puts in place as its package while the
// sweep holds it, or that is swapped for a link to another folder, is never
// emptied: the sweep renames the folder it holds to a name of its own before
// it removes anything, and only while its name still stands for it. The
// package keeps every file, and the link and every file of the folder it
// points at stay as they were.
TEST(StagingFolderTest, TheSweepNeverEmptiesAFolderPutInPlaceOrALinkPutInItsPlace)
{
    QTemporaryDir outside;
    const QStringList pilots = {"Sort Order", "Overlap Data", "bids/123456 Bid Receipt "};
    for (const QString &name : pilots)
        velktest::writeFile(outside.filePath(name), name.toUtf8());
    const struct
    {
        const char *name;
        bool link;
    } cases[] = {
        {"put in place as the package", false},
        {"swapped for a link", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString left = leftBehind(root.path());
        ASSERT_FALSE(left.isEmpty());
        velktest::writeFile(left + QStringLiteral("/CDATL3.737/TRIPS"), "pairings");
        velktest::writeFile(left + QStringLiteral("/ATLCPA.ZIP"), "support files");
        const QString moved =
            root.filePath(c.link ? QStringLiteral("moved away") : QStringLiteral("CDATL3.737"));
        bool swapped = false;
        std::optional<velktest::PlayedDiskEvents> events;
        events.emplace().onSweepHeld = [&](const QString &folder) {
            swapped = folder == left && QDir().rename(folder, moved) &&
                      (!c.link || QFile::link(outside.path(), folder));
        };
        const QStringList removed = velk::removeLeftStagingFolders(root.path());
        events.reset();

        ASSERT_TRUE(swapped);
        EXPECT_EQ(removed, QStringList());
        EXPECT_EQ(velktest::readFile(moved + QStringLiteral("/CDATL3.737/TRIPS")), "pairings");
        EXPECT_EQ(velktest::readFile(moved + QStringLiteral("/ATLCPA.ZIP")), "support files");
        for (const QString &name : pilots)
            EXPECT_EQ(velktest::readFile(outside.filePath(name)), name.toUtf8())
                << name.toStdString();
        if (c.link) {
            EXPECT_EQ(QFileInfo(left).symLinkTarget(), outside.path());
        } else {
            EXPECT_FALSE(QFileInfo::exists(left));
        }
    }
}

// The descriptor limit under which exactly `free` more descriptors can be
// opened, whatever this process holds open now and however the numbers it
// holds are spread (a runner may hand down a few high ones).
rlim_t limitLeaving(int free)
{
    QSet<int> open;
    // Every kind of descriptor counts: pipes, sockets and devices too.
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd"))
                                 .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        open.insert(fd.toInt());
    int limit = 0;
    for (int left = free; left > 0; ++limit) {
        if (!open.contains(limit))
            --left;
    }
    return static_cast<rlim_t>(limit);
}

// A left folder whose folders nest as deep as an archive's may, or far
// deeper, and hold many folders side by side, is removed whole with a few
// descriptors open at a time, and its lock file with it: with room for a
// few dozen, and with room for barely more than the sweep holds at its top.
TEST(StagingFolderTest, ALeftFolderOfAnyDepthAndManyFoldersIsRemovedWithFewDescriptors)
{
    for (const int room : {60, 8}) {
        SCOPED_TRACE(room);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString left = leftBehind(root.path());
        ASSERT_FALSE(left.isEmpty());
        for (const int levels : {40, 300}) {
            QString deep = left + QStringLiteral("/%1").arg(levels);
            for (int level = 0; level < levels; ++level)
                deep += QStringLiteral("/d");
            velktest::writeFile(deep + QStringLiteral("/TRIPS"), "pairings");
        }
        for (int i = 0; i < 300; ++i)
            velktest::writeFile(left + QStringLiteral("/side%1/PS").arg(i), "lines");
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
        rlimit few = before;
        few.rlim_cur = limitLeaving(room);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
        const QStringList removed = velk::removeLeftStagingFolders(root.path());
        ::setrlimit(RLIMIT_NOFILE, &before);

        EXPECT_EQ(removed, QStringList{nameOf(left)});
        EXPECT_EQ(entriesOf(root.path()), QStringList{kRootLock});
    }
}

// Left folders that cannot be removed (another program's file in them that
// nobody may remove) stay, and do not keep the sweep of a start from the
// left folders after them: only the folders removed count toward the number
// one start removes.
TEST(StagingFolderTest, FoldersTheSweepCannotRemoveDoNotCountTowardItsLimit)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Wherever the sweep left them, they can be removed again at the end.
    const auto keptFiles = [&root] {
        QStringList files;
        for (const QString &name : entriesOf(root.path())) {
            if (QFileInfo(root.filePath(name + QStringLiteral("/kept"))).isFile())
                files.append(root.filePath(name + QStringLiteral("/kept")));
        }
        return files;
    };
    const auto release = qScopeGuard([&] {
        for (const QString &file : keptFiles())
            velktest::setImmutable(file, false);
    });
    // As many as one start removes, first in name order.
    const int stuck = 100;
    for (int i = 0; i < stuck; ++i) {
        const QString file = root.filePath(
            QStringLiteral(".velk-download-a%1/kept").arg(i, 5, 10, QLatin1Char('0')));
        velktest::writeFile(file, "nobody may remove it");
        if (!velktest::setImmutable(file, true))
            GTEST_SKIP() << "no file that nobody may remove can be made here (it takes root and "
                            "a disk that keeps the immutable flag)";
    }
    const QString last = root.filePath(QStringLiteral(".velk-download-zzzzzz"));
    velktest::writeFile(last + QStringLiteral("/TRIPS"), "pairings");

    EXPECT_EQ(velk::removeLeftStagingFolders(root.path()), QStringList{nameOf(last)});
    EXPECT_FALSE(QFileInfo::exists(last));
    // The folders that could not go are still there, each with its file.
    EXPECT_EQ(keptFiles().size(), stuck);
}

namespace {

QString firstLineOf(const QString &path)
{
    return QString::fromLatin1(velktest::readFile(path)).section(u'\n', 0, 0).trimmed();
}

// When the process `pid` started, in clock ticks since the boot: the 22nd
// field of /proc/<pid>/stat, the 20th after the name in parentheses.
QString startOfProcess(qint64 pid)
{
    const QString stat = firstLineOf(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.mid(stat.lastIndexOf(u')') + 2).split(u' ').value(19);
}

// When this boot began, in seconds since the epoch ("btime" in /proc/stat).
qint64 bootBegan()
{
    for (const QByteArray &line : velktest::readFile(QStringLiteral("/proc/stat")).split('\n')) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

// A download's folder made where it could not be held says which Velk made
// it: a start settles and removes it once that Velk has ended (made in
// another boot of this machine before this boot began, or by a process of
// its number in its pid namespace that no longer runs or started at another
// time), whether the disk locks or not, and leaves one of a Velk still
// running, of another machine (whatever its host name), of another boot
// since this one began or at an unknown time (a machine cloned from one
// image shares its id), of another pid namespace (a sandbox, whose numbers
// name other processes here), of a pid with a leading zero (Velk writes
// none), or of no known maker.
TEST(StagingFolderTest, AnUnheldFolderGoesOnceTheVelkThatMadeItHasEndedAndNeverBefore)
{
    const QString machine = firstLineOf(QStringLiteral("/etc/machine-id")).left(12);
    ASSERT_EQ(machine.size(), 12) << "a machine id in /etc/machine-id";
    const QString boot =
        firstLineOf(QStringLiteral("/proc/sys/kernel/random/boot_id")).remove(u'-').left(12);
    ASSERT_EQ(boot.size(), 12);
    struct stat pidSpace
    {
    };
    ASSERT_EQ(::stat("/proc/self/ns/pid", &pidSpace), 0);
    const QString space = QString::number(pidSpace.st_ino);
    const qint64 pid = ::getpid();
    const QString start = startOfProcess(pid);
    ASSERT_FALSE(start.isEmpty());
    const qint64 began = bootBegan();
    ASSERT_GT(began, 0);
    // Made an hour before this boot began, and now.
    const QString before = u'_' + QString::number(began - 3600);
    const QString now = u'_' + QString::number(QDateTime::currentSecsSinceEpoch());
    const auto named = [](const QString &maker, const char *tail) {
        return QStringLiteral(".velk-unheld-") + maker + u'.' + QLatin1StringView(tail);
    };
    const auto maker = [](const QString &onMachine, const QString &inBoot, const QString &inSpace,
                          qint64 process, const QString &started) {
        return onMachine + u'_' + inBoot + u'_' + inSpace + u'_' + QString::number(process) + u'_' +
               started;
    };
    const auto other = [](QString id) {
        id[0] = id[0] == u'0' ? u'1' : u'0';
        return id;
    };
    const QStringList ended = {
        named(maker(machine, other(boot), space, pid, start) + before, "Ab12Cd"),
        named(maker(machine, boot, space, pid, start + u'1'), "Bc23De"),
        // No process has a number above the largest the kernel gives.
        named(maker(machine, boot, space, 4194305, start), "Cd34Ef"),
    };
    const QStringList running = {
        // A machine cloned from this one's image, in its own boot: since
        // this boot began, or at a time its record does not say.
        named(maker(machine, other(boot), space, pid, start) + now, "Ab23Cd"),
        named(maker(machine, other(boot), space, pid, start), "Ab34Cd"),
        // No Velk writes a pid with a leading zero: not one of a process
        // that ended.
        named(machine + u'_' + boot + u'_' + space + QStringLiteral("_04194305_") + start,
              "Ab45Cd"),
        named(machine + u'_' + other(boot) + u'_' + space + QStringLiteral("_0") +
                  QString::number(pid) + u'_' + start + before,
              "Ab56Cd"),
        // Another machine sharing the home, in this boot or another.
        named(maker(other(machine), other(boot), space, pid, start + u'1'), "De45Fg"),
        named(maker(other(machine), boot, space, 4194305, start), "Dd45Fg"),
        // A Velk in a pid namespace of its own: its process 1 is not this
        // namespace's.
        named(maker(machine, boot, space + u'7', 1, start), "Ee45Fg"),
        named(maker(machine, boot, space, pid, start), "Ef56Gh"),
        QStringLiteral(".velk-unheld-Fg67Hi"),
        // A name of the form an earlier Velk gave, with the host name.
        named(QStringLiteral("host_") + boot + QStringLiteral("00000000000000000000_1_1"),
              "Gh78Ij"),
    };
    for (const bool locks : {true, false}) {
        SCOPED_TRACE(locks ? "a disk that locks" : "a disk that locks nothing");
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        // This Velk's own, made where it cannot be held, records this Velk.
        std::optional<velk::StagingFolder> own;
        {
            const velktest::LocksRefused refused(Where::Everywhere);
            own.emplace(root.path());
        }
        ASSERT_TRUE(own->isValid());
        EXPECT_TRUE(
            nameOf(own->path())
                .startsWith(named(maker(machine, boot, space, pid, start), "").chopped(1) + u'_'))
            << nameOf(own->path()).toStdString();
        velktest::writeFile(own->path() + QStringLiteral("/CDATL3.737"), "the archive arriving");
        for (const QString &name : ended + running)
            velktest::writeFile(root.filePath(name + QStringLiteral("/CDATL3.737")), "part");
        // One ended with the month's hotel data set aside: it goes back.
        velktest::writeFile(
            root.filePath(ended[0] + QStringLiteral("/set-aside-to-go/Mar11DrevDatFiles/"
                                                    "PATL03.dat")),
            "old hotels");

        std::optional<velktest::LocksRefused> refused;
        if (!locks)
            refused.emplace(Where::Everywhere);
        EXPECT_EQ(sorted(velk::removeLeftStagingFolders(root.path())), sorted(ended));
        refused.reset();

        QStringList expected = running;
        expected.append(nameOf(own->path()));
        expected.append(QStringLiteral("Mar11DrevDatFiles"));
        expected.append(kRootLock);
        EXPECT_EQ(entriesOf(root.path()), sorted(expected));
        EXPECT_EQ(velktest::readFile(root.filePath(QStringLiteral("Mar11DrevDatFiles/PATL03.dat"))),
                  QByteArray("old hotels"));
        EXPECT_EQ(velktest::readFile(own->path() + QStringLiteral("/CDATL3.737")),
                  QByteArray("the archive arriving"));
    }
}

// A download folder whose old item was set aside and could not be put back,
// or that still holds a package on its way to the Trash, is kept when its
// operation ends, so the pilot's item never goes with it; one whose old
// item was replaced by the new one goes whole.
TEST(StagingFolderTest, AFolderStillHoldingAnUnsettledItemIsKeptWhenItsOperationEnds)
{
    struct Case
    {
        const char *kind;   // the set-aside folder
        const char *item;   // the item set aside
        const char *placed; // what the data root holds, or nullptr
        bool kept;
    };
    const Case cases[] = {
        {"set-aside-to-go", "Mar11DrevDatFiles", nullptr, true},
        {"set-aside-to-go", "Mar11DrevDatFiles", "MAR11DrevDatFiles", false},
        {"set-aside-to-join", "temp", nullptr, true},
        {"set-aside-to-join", "temp", "temp", false},
        {"set-aside-for-trash", "CDATL3.737 (replaced 2026-12-15 10.00.00)", "CDATL3.737", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.item);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        if (c.placed) {
            ASSERT_TRUE(QDir(root.path()).mkdir(QLatin1StringView(c.placed)));
        }
        QString path;
        {
            velk::StagingFolder staging(root.path());
            ASSERT_TRUE(staging.isValid());
            path = staging.path();
            velktest::writeFile(path + u'/' + QLatin1StringView(c.kind) + u'/' +
                                    QLatin1StringView(c.item) + QStringLiteral("/Sort Order"),
                                "1\n2\n");
        }
        EXPECT_EQ(QFileInfo::exists(path), c.kept);
        if (c.kept) {
            EXPECT_EQ(velktest::readFile(path + u'/' + QLatin1StringView(c.kind) + u'/' +
                                         QLatin1StringView(c.item) + QStringLiteral("/Sort Order")),
                      QByteArray("1\n2\n"));
        }
    }
}

// A worker started while a test played the pilot (user 65534) would take
// his ids for good, and every later download folder it was given would stay
// on the disk, a folder of root's it may not empty. Once the play ends, a
// folder given to a worker goes whole.
TEST(StagingFolderTest, AFolderDiscardedAfterAPlayOfThePilotGoesWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can play the pilot";
    QThreadPool *workers = QThreadPool::globalInstance();
    // No worker is left: the next work goes to the one started below.
    workers->waitForDone();
    QTemporaryDir root; // root's alone
    ASSERT_TRUE(root.isValid());
    {
        const velktest::AsUnprivilegedUser pilot({});
        ASSERT_TRUE(pilot.whyNot().isEmpty()) << pilot.whyNot().toStdString();
        QSemaphore ran;
        workers->start([&ran] { ran.release(); });
        ran.acquire();
    }
    auto staging = std::make_unique<velk::StagingFolder>(root.path());
    ASSERT_TRUE(staging->isValid());
    velktest::writeFile(staging->path() + QStringLiteral("/CDATL3.737"), "half an archive");
    velk::discardInBackground(std::move(staging));
    velk::waitForDiscardedFolders();
    EXPECT_EQ(entriesOf(root.path()), QStringList{kRootLock});
}
