// Velk asked to end from outside while it waits: for the pilot's answer to a
// start-up question, for the web bid service's answer to a logon, for an
// unpacking to end. It always ends, with the bid order the pilot left on
// disk, and a second request is never dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <grp.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "demoprofile.h"
#include "downloads/ftpserver.h"
#include "model/sortorderfile.h"
#include "owndisplay.h"
#include "packagegen.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "processprofile.h"
#include "runningvelk.h"
#include "support/fusedisk.h"
#include "support/otheruser.h"
#include "support/testsupport.h"
#include "webbid/webbidrules.h"
#include "webbidservice.h"
#include "ziparchive.h"

namespace {

using velktest::copyTree;
using velktest::kBound;
using velktest::monthOnDisk;
using velktest::RunningVelk;
using velktest::within;

// The first line of the bid order in the month's "Sort Order", if it can
// be read.
std::optional<qint32> firstInSortOrder(const QString &file)
{
    if (!QFile::exists(file))
        return std::nullopt;
    const std::optional<velk::SortOrderContents> written =
        velk::decodeSortOrder(velktest::readFile(file));
    if (!written || written->order.isEmpty())
        return std::nullopt;
    return written->order.first();
}

// Moves the profile's folder `name` onto a disk, one that is full once it
// holds what the folder holds when `full`, a link of the folder's name
// leading there; answers why it could not, empty when it did (`disk` then
// holds the disk).
QString moveOntoDisk(const QString &profile, const QString &name,
                     std::optional<velktest::FuseDisk> &disk, bool full)
{
    const QString folder = profile + u'/' + name;
    qint64 bytes = 0;
    QDirIterator each(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (each.hasNext())
        bytes += QFileInfo(each.next()).size();
    disk.emplace(velktest::FuseDisk::Sync::Writes, full ? bytes : -1);
    if (disk->path().isEmpty())
        return disk->whyNone();
    copyTree(folder, disk->path());
    if (!QDir(folder).removeRecursively() || !QFile::link(disk->path(), folder))
        return QStringLiteral("could not move ") + folder;
    return {};
}

} // namespace

// The program itself, asked to end at any moment of a start-up that asks
// the pilot about his damaged settings: it ends at once.
TEST(EndAtWork, TheProgramEndsDuringItsStartUp)
{
    QTemporaryDir profile;
    velktest::writeFile(profile.filePath(QStringLiteral("config/Velk.plist")),
                        "<?xml version=\"1.0\"?><plist><dict><key>");
    QProcess velk;
    velk.setProcessEnvironment(velktest::profileEnvironment(profile.path()));
    velk.setProcessChannelMode(QProcess::ForwardedChannels);
    velk.start(QStringLiteral(VELK_EXECUTABLE), {});
    ASSERT_TRUE(velk.waitForStarted());
    ASSERT_TRUE(within([&velk] {
        return velk.state() != QProcess::Running ||
               (velktest::holdsSignal(velk.processId(), SIGTERM) &&
                velktest::holdsSignal(velk.processId(), SIGHUP) &&
                velktest::holdsSignal(velk.processId(), SIGINT));
    }));
    ::kill(pid_t(velk.processId()), SIGTERM);
    EXPECT_TRUE(velk.waitForFinished(kBound));
    EXPECT_EQ(velk.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velk.exitCode(), 0);
    velk.kill();
    velk.waitForFinished();
}

// A question of the start-up is up, waiting for the pilot: a request from
// outside ends Velk at once, the question unanswered.
TEST(EndAtWork, AtAStartUpQuestionVelkEndsAtOnce)
{
    struct Case
    {
        const char *name;
        QStringList files; // the profile's, "path=contents"
        QString question;  // how the question begins
    };
    const Case cases[] = {
        {"a damaged settings file",
         {QStringLiteral("config/Velk.plist=<?xml version=\"1.0\"?><plist><dict><key>")},
         QStringLiteral("Your settings file could not be read whole")},
        {"items in the Velk folder and no month opened before",
         {QStringLiteral("data/Velk/Hotlist.pdf=his hotel list"),
          QStringLiteral("data/Velk/temp/notes.txt=his notes")},
         QStringLiteral("Would you like to open an existing bid month or new month?")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir profile;
        velktest::putFiles(profile.path(), c.files);
        RunningVelk velk(profile.path(), QStringLiteral("start"));
        ASSERT_TRUE(velk.waitForLine(QStringLiteral("asked "))
                        .startsWith(QStringLiteral("asked ") + c.question))
            << velk.printed();
        velk.send(SIGTERM);
        EXPECT_TRUE(velk.endedWell()) << velk.printed();
        // What the pilot had stays as it was.
        for (const QString &file : c.files) {
            if (file.startsWith(QStringLiteral("config/")))
                continue;
            EXPECT_EQ(velktest::readFile(profile.path() + u'/' + file.section(u'=', 0, 0)),
                      file.section(u'=', 1).toUtf8());
        }
    }
}

// The disk of the month's folder, or of the settings, is full when the end
// comes, or only "Overlap Data" cannot be written, after the pilot moved a
// line (and, for the settings, cleared his points): what cannot be saved is
// printed to standard error with the file and the disk's reason, nothing is
// asked, and the one request ends Velk, with status 1 where his edit was
// lost and with success where only the overlap data was.
TEST(EndAtWork, ASaveThatFailsHoldsNeitherTheEndNorAQuestion)
{
    const struct
    {
        const char *name;
        const char *folder;  // the profile's folder that lies on the full disk
        bool overlapFolder;  // a folder stands where "Overlap Data" goes
        bool settings;       // the settings changed too
        QStringList printed; // what standard error says
        int status;          // how Velk ends
    } cases[] = {
        {"the month's folder on a full disk",
         "data",
         false,
         false,
         {QStringLiteral("Could not save the bid order to \"Sort Order\" in "),
          QStringLiteral(": No space left on device")},
         1},
        {"the settings on a full disk",
         "config",
         false,
         true,
         {QStringLiteral("Could not save the settings: No space left on device (settings file "),
          QStringLiteral("/config/Velk.plist)")},
         1},
        {"only \"Overlap Data\" refused",
         nullptr,
         true,
         false,
         {QStringLiteral("Could not save the overlap data to \"Overlap Data\" in "),
          QStringLiteral(": it is a folder")},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir profile;
        QString failure;
        const QString folder = velktest::prepareDemoMonth(profile.path(), failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        if (c.overlapFolder) {
            const QString overlap = folder + QStringLiteral("/Overlap Data");
            QFile::remove(overlap);
            ASSERT_TRUE(QDir().mkpath(overlap + QStringLiteral("/his notes")));
        }
        // The folder moves to a disk that is full once it holds what the
        // folder holds.
        std::optional<velktest::FuseDisk> disk;
        if (c.folder) {
            if (const QString why =
                    moveOntoDisk(profile.path(), QString::fromLatin1(c.folder), disk, true);
                !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
        }

        RunningVelk velk(profile.path(),
                         c.settings ? QStringLiteral("editsettings") : QStringLiteral("edit"),
                         c.settings ? QStringLiteral("Clear") : QString());
        const QString ready = c.settings ? QStringLiteral("cleared") : QStringLiteral("moved ");
        ASSERT_TRUE(velk.waitForLine(ready).startsWith(ready)) << velk.printed();
        velk.send(SIGTERM);
        EXPECT_EQ(velk.endedWithin(std::chrono::milliseconds(velktest::kBound)),
                  std::optional<int>(c.status))
            << velk.printed();
        for (const QString &line : velk.restOfLines())
            EXPECT_FALSE(line.startsWith(u"asked ")) << line.toStdString();
        const QString errors = velk.errors();
        const QStringList lines = errors.split(u'\n');
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&c](const QString &line) {
            return line.startsWith(c.printed.first()) && line.endsWith(c.printed.last());
        })) << errors.toStdString();
    }
}

// The month's folder and the settings each on a disk that is full when the
// end comes: each file that could not be saved is said once on standard
// error, and Velk ends with status 1; with nothing changed nothing is said
// at all, and it ends with success.
TEST(EndAtWork, AnEndOnFullDisksSaysEachFailedFileOnceAndNothingWhenNothingChanged)
{
    const struct
    {
        const char *name;
        const char *work;
        const char *ready;   // what the work prints once it is done
        QStringList printed; // how each line of standard error that says a
                             // file was not saved begins
        int status;          // how Velk ends
    } cases[] = {
        {"the bid order and the settings changed",
         "editsettings",
         "cleared",
         {QStringLiteral("Could not save the bid order to \"Sort Order\" in "),
          QStringLiteral("Could not save the overlap data to \"Overlap Data\" in "),
          QStringLiteral("Could not save the settings: ")},
         1},
        {"nothing changed", "start", "started", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir profile;
        QString failure;
        velktest::prepareDemoMonth(profile.path(), failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        std::optional<velktest::FuseDisk> data;
        std::optional<velktest::FuseDisk> config;
        for (const auto &[name, disk] : {std::pair{"data", &data}, std::pair{"config", &config}}) {
            if (const QString why =
                    moveOntoDisk(profile.path(), QString::fromLatin1(name), *disk, true);
                !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
        }

        RunningVelk velk(profile.path(), QString::fromLatin1(c.work), QStringLiteral("Clear"));
        const QString ready = QString::fromLatin1(c.ready);
        ASSERT_TRUE(velk.waitForLine(ready).startsWith(ready)) << velk.printed();
        velk.send(SIGTERM);
        EXPECT_EQ(velk.endedWithin(std::chrono::milliseconds(velktest::kBound)),
                  std::optional<int>(c.status))
            << velk.printed();
        const QString errors = velk.errors();
        QStringList notSaved;
        for (const QString &line : errors.split(u'\n')) {
            if (line.startsWith(u"Could not"))
                notSaved.append(line);
        }
        EXPECT_EQ(notSaved.size(), c.printed.size()) << errors.toStdString();
        for (const QString &start : c.printed) {
            EXPECT_EQ(std::count_if(notSaved.cbegin(), notSaved.cend(),
                                    [&start](const QString &line) {
                                        return line.startsWith(start) &&
                                               line.contains(u": No space left on device");
                                    }),
                      1)
                << errors.toStdString();
        }
    }
}

namespace {

// A profile with a month open and the services it reaches on this machine:
// the web bid service, which holds every logon until it stops, and the
// maker's FTP server with the month's hotel data and an update.
class MonthAtWork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const DemoProfile::BidMonth month = DemoProfile::demoMonth(QDate::currentDate());
        const PackageGen::Package package = PackageGen::generate(velktest::demoMonthPackage());
        service.setPackageSize(12, 8);
        service.setFault(QStringLiteral("LOGON"), WebBidService::Fault::Hold);
        const std::optional<QString> failed = service.start();
        ASSERT_FALSE(failed.has_value()) << failed->toStdString();
        ASSERT_TRUE(ftp.started());
        const DemoProfile::Outcome prepared =
            DemoProfile::prepare(package, month.year, month.month, profile.path(),
                                 QStringLiteral("127.0.0.1:%1").arg(ftp.port()));
        ASSERT_TRUE(prepared.failure.isEmpty()) << prepared.failure.toStdString();
        copyTree(profile.filePath(QStringLiteral("ftp")), ftp.root());
        QString why;
        ftp.put(QStringLiteral("Velk/assets/Velk.zip"),
                ToolZip::zipOf({{QStringLiteral("Velk.app/velk"), "new program"}}, why));
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        QDir(profile.filePath(QStringLiteral("ftp"))).removeRecursively();
        ASSERT_TRUE(velktest::useLocalServices(profile.path(), service));
        sortOrder = profile.filePath(QStringLiteral("data/Velk/") + package.packageId +
                                     QStringLiteral("/Sort Order"));
        QFile::remove(sortOrder);
    }

    void TearDown() override { service.release(); }

    // Runs the work until the line the pilot moved to the top is known.
    std::unique_ptr<RunningVelk> start(const QString &work)
    {
        auto velk = std::make_unique<RunningVelk>(profile.path(), work);
        const QString moved = velk->waitForLine(QStringLiteral("moved "));
        bool ok = false;
        movedLine = moved.section(u' ', 1).toInt(&ok);
        EXPECT_TRUE(ok) << velk->printed();
        return velk;
    }

    bool editOnDisk() const { return firstInSortOrder(sortOrder) == movedLine; }

    QTemporaryDir serviceFolder;
    WebBidService::Server service{serviceFolder.path()};
    velktest::FtpServer ftp;
    QTemporaryDir profile;
    QString sortOrder;
    qint32 movedLine = -1;
};

struct AtWork
{
    const char *name;
    const char *work;
    int signal;
};

void PrintTo(const AtWork &at, std::ostream *os)
{
    *os << at.name;
}

class WindowAtWork : public MonthAtWork, public ::testing::WithParamInterface<AtWork>
{
};

} // namespace

// A window that waits for its work refuses to close; a request from outside
// still ends Velk: the bid order is saved as Quit saves it, the work stops
// as its Cancel stops it.
TEST_P(WindowAtWork, VelkSavesAndEnds)
{
    const AtWork &c = GetParam();
    const std::unique_ptr<RunningVelk> velk = start(QString::fromLatin1(c.work));
    if (QLatin1String(c.work) == QLatin1String("hotel") ||
        QLatin1String(c.work) == QLatin1String("update")) {
        ASSERT_EQ(velk->waitForLine(QStringLiteral("unpacking")), QStringLiteral("unpacking"))
            << velk->printed();
    } else {
        ASSERT_TRUE(within([this] { return service.isHolding(QStringLiteral("LOGON")); }))
            << velk->printed();
    }
    velk->send(c.signal);
    EXPECT_TRUE(velk->endedWell()) << velk->printed();
    EXPECT_TRUE(editOnDisk());
    velk::plist settings(profile.filePath(QStringLiteral("config/Velk.plist")));
    EXPECT_FALSE(settings.error);
    EXPECT_TRUE(settings.root().Exists(QStringLiteral("MainWindow")));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWait, WindowAtWork,
    ::testing::Values(AtWork{"NewBidLoggingOnAtAShutdown", "newbid", SIGTERM},
                      AtWork{"SubmitBidLoggingOnAtAClosedTerminal", "submitbid", SIGHUP},
                      AtWork{"HotelDataUnpackingAtCtrlC", "hotel", SIGINT},
                      AtWork{"UpdateUnpackingAtAShutdown", "update", SIGTERM}),
    [](const ::testing::TestParamInfo<AtWork> &info) { return std::string(info.param.name); });

// The work does not stop (a disk that stopped answering holds the
// unpacking): the first request saves the bid order, and a second one ends
// Velk at once.
TEST_F(MonthAtWork, ASecondRequestEndsVelkWhoseWorkDoesNotStop)
{
    const std::unique_ptr<RunningVelk> velk = start(QStringLiteral("stuckhotel"));
    ASSERT_EQ(velk->waitForLine(QStringLiteral("unpacking")), QStringLiteral("unpacking"))
        << velk->printed();
    velk->send(SIGTERM);
    ASSERT_TRUE(within([this] { return editOnDisk(); })) << velk->printed();
    velk->send(SIGTERM);
    EXPECT_TRUE(velk->endedWell()) << velk->printed();
}

namespace {

// A start and an end take well under this on a loaded machine; a disk that
// does not answer holds them for good.
constexpr std::chrono::seconds kFewSeconds{20};

// The entries of `folder` whose names start with `start`, as "name -> what
// the link says" for a link and the name alone for anything else; nothing
// is looked at through a link.
QStringList entriesStartingWith(const QString &folder, const QString &start)
{
    QStringList found;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.fileName().startsWith(start))
            found.append(entry.isSymLink()
                             ? entry.fileName() + QStringLiteral(" -> ") + entry.symLinkTarget()
                             : entry.fileName());
    }
    return found;
}

} // namespace

namespace {

// Puts the demo month of `profile` on this machine, its "Sort Order" a link
// into `disk` holding "the order before", as a pilot may keep his bid
// orders on a network disk. Answers the month's folder, empty when it could
// not.
QString bidOrderOnDisk(const QString &profile, const velktest::FuseDisk &disk)
{
    QString failure;
    const QString folder = velktest::prepareDemoMonth(profile, failure);
    const QString target = disk.path() + QStringLiteral("/Sort Order");
    velktest::writeFile(target, "the order before");
    if (!failure.isEmpty() || !QFile::link(target, folder + QStringLiteral("/Sort Order")))
        return {};
    return folder;
}

// Whether the window's thread of `velk` comes to wait on a FUSE disk.
bool heldByADisk(RunningVelk &velk)
{
    return within([&velk] { return velktest::waitsOnFuseDisk(velk.pid()); });
}

} // namespace

// The month on screen lies on a network disk (linked in under its name),
// which stops answering while the pilot works: the end's save of his bid
// order waits on it for good. One request from outside still ends Velk,
// once its window's thread has done nothing for a while: it says on
// standard error that it ended without saving, and the bid order on that
// disk is the one there before, no half-written file in its place.
TEST(EndAtWork, ASaveHeldByADiskThatDoesNotAnswerHoldsNoEnd)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    QTemporaryDir profile;
    ASSERT_FALSE(monthOnDisk(profile.path(), disk, "the order before").isEmpty());
    const QStringList before = velktest::filesUnder(disk.path());

    RunningVelk velk(profile.path(), QStringLiteral("edit"), {}, std::chrono::seconds(1));
    ASSERT_TRUE(velk.waitForLine(QStringLiteral("moved ")).startsWith(u"moved ")) << velk.printed();
    std::optional<int> ended;
    {
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(60));
        ASSERT_TRUE(stopped.stopped());
        velk.send(SIGTERM);
        ended = velk.endedWithin(kFewSeconds);
    }
    ASSERT_TRUE(ended.has_value()) << velk.printed();
    EXPECT_EQ(*ended, 1);
    EXPECT_TRUE(velk.errors().contains(QStringLiteral(
        "Velk was asked to end while it waited for a disk that does not answer, and ended "
        "without saving")));
    // A save copy may be left beside the file; a later start removes it.
    QStringList after = velktest::filesUnder(disk.path());
    after.removeIf([](const QString &file) { return file.contains(u".velk-save-"); });
    EXPECT_EQ(after, before);
}

// The month on screen lies on a network disk (linked in under its name),
// which stops answering; the pilot saves his edit, and the window freezes in
// the save's call on the disk. One request from outside still reaches Velk:
// it waits for the disk while the disk might answer, then ends, saying that
// it ended without saving; a second request a while after the first ends it
// at once. The bid order on that disk is whole once it answers again: the
// one before, or the edited one.
TEST(EndAtWork, ARequestReachesVelkWhoseSaveADiskThatDoesNotAnswerHolds)
{
    const struct
    {
        const char *name;
        bool again; // a second request three seconds after the first
        // How long the window's thread may do nothing while the request
        // waits: a short one in place of Velk's own 30 seconds (0), which
        // outlasts the three seconds to a second request.
        std::chrono::milliseconds bound;
        std::chrono::seconds within; // Velk ends within this of the last request
        const char *said;            // how what it says on standard error begins
    } cases[] = {
        {"one request", false, std::chrono::seconds(3), kFewSeconds,
         "Velk was asked to end while it waited for a disk that does not answer, and ended "
         "without saving"},
        {"a second request three seconds after the first",
         true,
         {},
         std::chrono::seconds(2),
         "Velk was asked again to end before it had saved, and ended without saving"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const velktest::FuseDisk disk;
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        QTemporaryDir profile;
        ASSERT_FALSE(monthOnDisk(profile.path(), disk, "the order before").isEmpty());

        RunningVelk velk(profile.path(), QStringLiteral("edit"), {}, c.bound);
        const QString moved = velk.waitForLine(QStringLiteral("moved "));
        ASSERT_TRUE(moved.startsWith(u"moved ")) << velk.printed();
        std::optional<int> ended;
        {
            const velktest::StoppedDisk stopped(disk, std::chrono::seconds(90));
            ASSERT_TRUE(stopped.stopped());
            velk.choose(QStringLiteral("FileSave"));
            ASSERT_TRUE(heldByADisk(velk)) << velk.printed();
            velk.send(SIGTERM);
            if (c.again) {
                QThread::sleep(3);
                ASSERT_TRUE(velk.running());
                velk.send(SIGTERM);
            }
            ended = velk.endedWithin(c.within);
        }
        ASSERT_TRUE(ended.has_value()) << velk.printed();
        EXPECT_EQ(*ended, 1);
        const QString errors = velk.errors();
        EXPECT_TRUE(errors.contains(QLatin1String(c.said))) << errors.toStdString();
        const QString order = disk.path() + QStringLiteral("/Sort Order");
        EXPECT_TRUE(velktest::readFile(order) == "the order before" ||
                    firstInSortOrder(order) == moved.section(u' ', 1).toInt());
    }
}

// An edit, then the month's disk stops answering and a request to end
// comes: the end's save waits on the disk. A disk that answers again is
// waited for: seven seconds late (a late network disk, a slow stick), or
// while Velk itself was stopped for longer than the bound (job control, a
// debugger), which does not count as the disk's. Velk saves the edit and
// ends well.
TEST(EndAtWork, AnEndWaitsForADiskThatAnswersAgain)
{
    const struct
    {
        const char *name;
        std::chrono::milliseconds bound; // the window's, when not Velk's own
        bool stopped;                    // Velk stopped while the disk comes back
    } cases[] = {
        {"the disk answering seven seconds later", {}, false},
        {"Velk stopped meanwhile, for longer than the bound", std::chrono::seconds(2), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const velktest::FuseDisk disk;
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        QTemporaryDir profile;
        ASSERT_FALSE(monthOnDisk(profile.path(), disk, "the order before").isEmpty());

        RunningVelk velk(profile.path(), QStringLiteral("edit"), {}, c.bound);
        const QString moved = velk.waitForLine(QStringLiteral("moved "));
        ASSERT_TRUE(moved.startsWith(u"moved ")) << velk.printed();
        std::optional<int> ended;
        {
            const velktest::StoppedDisk stopped(disk, c.stopped ? std::chrono::seconds(60)
                                                                : std::chrono::seconds(7));
            ASSERT_TRUE(stopped.stopped());
            velk.send(SIGTERM);
            ASSERT_TRUE(heldByADisk(velk)) << velk.printed();
            if (c.stopped) {
                velk.send(SIGSTOP);
            } else {
                ended = velk.endedWithin(kFewSeconds + std::chrono::seconds(7));
                EXPECT_TRUE(stopped.outlasted());
            }
        }
        if (c.stopped) {
            QThread::msleep(2 * c.bound.count());
            velk.send(SIGCONT);
            ended = velk.endedWithin(kFewSeconds);
        }
        EXPECT_EQ(ended, std::optional<int>(0)) << velk.printed() << velk.errors().toStdString();
        EXPECT_EQ(firstInSortOrder(disk.path() + QStringLiteral("/Sort Order")),
                  moved.section(u' ', 1).toInt());
    }
}

// The month's bid order is a link into a disk that turns slow (a slow
// network disk, a stick): each of its calls takes 0.6 seconds, and those
// that are neither reads nor writes (opens, syncs, renames, looks) take
// longer in a row than the bound. An edit and a request to end: the end's
// save, every call of which returns, is waited for, and Velk ends with the
// edit on disk.
TEST(EndAtWork, AnEndWaitsForASaveWhoseEveryCallIsSlow)
{
    const velktest::FuseDisk disk = velktest::FuseDisk::slowing(0.6);
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    QTemporaryDir profile;
    ASSERT_FALSE(bidOrderOnDisk(profile.path(), disk).isEmpty());

    RunningVelk velk(profile.path(), QStringLiteral("edit"), {}, std::chrono::milliseconds(2500));
    const QString moved = velk.waitForLine(QStringLiteral("moved "));
    ASSERT_TRUE(moved.startsWith(u"moved ")) << velk.printed();
    ASSERT_TRUE(disk.slowDown());
    velk.send(SIGTERM);
    EXPECT_EQ(velk.endedWithin(std::chrono::seconds(120)), std::optional<int>(0))
        << velk.printed() << velk.errors().toStdString();
    EXPECT_EQ(firstInSortOrder(disk.path() + QStringLiteral("/Sort Order")),
              moved.section(u' ', 1).toInt());
}

// The month the start opens keeps its folder on this machine, but its bid
// order is a link into a network disk that no longer answers: the start
// waits on it. One request from outside ends Velk at once, as any request
// during the start-up does.
TEST(EndAtWork, AStartHeldByABidOrderOnADiskThatDoesNotAnswerEndsAtOnce)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    QTemporaryDir profile;
    ASSERT_FALSE(bidOrderOnDisk(profile.path(), disk).isEmpty());

    const velktest::StoppedDisk stopped(disk, std::chrono::seconds(60));
    ASSERT_TRUE(stopped.stopped());
    RunningVelk velk(profile.path(), QStringLiteral("start"));
    ASSERT_TRUE(heldByADisk(velk)) << velk.printed();
    velk.send(SIGTERM);
    EXPECT_EQ(velk.endedWithin(std::chrono::seconds(3)), std::optional<int>(0)) << velk.printed();
}

// Nothing of the pilot's is unsaved (he saved his month): his settings
// folder lies on a network disk that stops answering, and File > Quit
// freezes in the save of the windows' places there. One request from
// outside ends Velk within a moment, with success: nothing of his is lost.
TEST(EndAtWork, NothingUnsavedEndsAtOnceThoughADiskHoldsTheWindow)
{
    QTemporaryDir profile;
    QString failure;
    const QString sortOrder =
        velktest::prepareDemoMonth(profile.path(), failure) + QStringLiteral("/Sort Order");
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_FALSE(QFileInfo::exists(sortOrder));
    std::optional<velktest::FuseDisk> disk;
    if (const QString why = moveOntoDisk(profile.path(), QStringLiteral("config"), disk, false);
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    RunningVelk velk(profile.path(), QStringLiteral("start"));
    ASSERT_EQ(velk.waitForLine(QStringLiteral("started")), QStringLiteral("started"))
        << velk.printed();
    velk.choose(QStringLiteral("FileSave"));
    ASSERT_TRUE(within([&sortOrder] { return QFileInfo::exists(sortOrder); }));
    const velktest::StoppedDisk stopped(*disk, std::chrono::seconds(60));
    ASSERT_TRUE(stopped.stopped());
    velk.choose(QStringLiteral("FileQuit"));
    ASSERT_TRUE(heldByADisk(velk)) << velk.printed();
    velk.send(SIGTERM);
    EXPECT_EQ(velk.endedWithin(std::chrono::seconds(3)), std::optional<int>(0)) << velk.printed();
    EXPECT_FALSE(velk.errors().contains(u"without saving"));
}

// A program Velk starts (the web browser of Help > Velk Website) gets the
// requests to end as any program does: Velk holds them in every thread of
// its own from its first line, none is held in the browser.
TEST(EndAtWork, AProgramVelkStartsHoldsNoRequestToEnd)
{
    QTemporaryDir displayFolder;
    const velktest::OwnDisplay display(displayFolder.path());
    if (!display.whyNone().isEmpty())
        GTEST_SKIP() << display.whyNone().toStdString()
                     << ": a web browser is started only on a desktop's display";
    // The desktop's opener of addresses: a program that writes down the
    // signals it holds.
    QTemporaryDir profile;
    QString failure;
    velktest::prepareDemoMonth(profile.path(), failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString bin = profile.filePath(QStringLiteral("bin"));
    const QString held = profile.filePath(QStringLiteral("held"));
    velktest::writeFile(bin + QStringLiteral("/xdg-open"),
                        "#!/usr/bin/python3\n"
                        "import os\n"
                        "held = [line for line in open('/proc/self/status')"
                        " if line.startswith('SigBlk:')][0]\n"
                        "open('" +
                            QFile::encodeName(held) +
                            ".part', 'w').write(held)\n"
                            "os.rename('" +
                            QFile::encodeName(held) + ".part', '" + QFile::encodeName(held) +
                            "')\n");
    ASSERT_TRUE(QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    RunningVelk velk(profile.path(), QStringLiteral("start"), {}, {},
                     [&display, &bin](QProcessEnvironment &environment) {
                         environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                                            QStringLiteral("xcb"));
                         environment.insert(QStringLiteral("DISPLAY"), display.name());
                         environment.insert(QStringLiteral("XAUTHORITY"), display.cookieFile());
                         environment.insert(QStringLiteral("PATH"),
                                            bin + u':' + environment.value(QStringLiteral("PATH")));
                         for (const char *desktop :
                              {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP",
                               "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
                             environment.remove(QString::fromLatin1(desktop));
                     });
    ASSERT_EQ(velk.waitForLine(QStringLiteral("started")), QStringLiteral("started"))
        << velk.printed();
    EXPECT_TRUE(velktest::holdsSignal(velk.pid(), SIGTERM));
    velk.choose(QStringLiteral("HelpVelkwebsite"));
    ASSERT_TRUE(within([&held] { return QFile::exists(held); })) << velk.printed();
    const QByteArray line = velktest::readFile(held).trimmed();
    ASSERT_TRUE(line.startsWith("SigBlk:")) << line.constData();
    const qulonglong blocked = line.mid(7).trimmed().toULongLong(nullptr, 16);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        EXPECT_EQ((blocked >> (signal - 1)) & 1, 0u) << line.constData();
    velk.send(SIGTERM);
    EXPECT_TRUE(velk.endedWell()) << velk.printed();
}

// New Bid of a month whose package folder is a link into a network disk
// that no longer answers, another month on screen: the new package takes
// its place, the link set aside is taken by its name alone and, as the
// Trash cannot ask its disk, is kept; one request from outside ends Velk.
// What lies on that disk stays.
TEST(EndAtWork, NewBidOfAMonthLinkedToADiskThatDoesNotAnswerHoldsNoEnd)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    QTemporaryDir serviceFolder;
    WebBidService::Server service{serviceFolder.path()};
    service.setPackageSize(12, 8);
    const std::optional<QString> failed = service.start();
    ASSERT_FALSE(failed.has_value()) << failed->toStdString();
    QTemporaryDir profile;
    QString failure;
    const QString onScreen = velktest::prepareDemoMonth(profile.path(), failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(velktest::useLocalServices(profile.path(), service));
    // New Bid offers next month; the pilot's domicile for it is Denver, so
    // that it is not the month on screen.
    {
        velk::plist settings(profile.filePath(QStringLiteral("config/Velk.plist")));
        settings.root()
            .child(QStringLiteral("newBidWindow"))
            .SetString(QStringLiteral("newBidDomicile"), QStringLiteral("DEN"));
        settings.Save();
        ASSERT_FALSE(settings.error);
    }
    WebBid::NewBidChoice choice;
    choice.domicile = QStringLiteral("DEN");
    choice.month = QDate::currentDate().month() % 12 + 1;
    const QString id = WebBid::packageIdFor(choice);
    ASSERT_NE(id, QFileInfo(onScreen).fileName());
    const QStringList onDisk{id + QStringLiteral("/Sort Order=old order"),
                             id + QStringLiteral("/TRIPS=old month")};
    velktest::putFiles(disk.path(), onDisk);
    const QString root = profile.filePath(QStringLiteral("data/Velk"));
    const QString linked = disk.path() + u'/' + id;
    ASSERT_TRUE(QFile::link(linked, root + u'/' + id));

    std::optional<int> ended;
    {
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(60));
        ASSERT_TRUE(stopped.stopped());
        RunningVelk velk(profile.path(), QStringLiteral("newbid"));
        ASSERT_TRUE(velk.waitForLine(QStringLiteral("moved ")).startsWith(u"moved "))
            << velk.printed();
        // The new package is in place once the name is a folder of its own
        // (never looked at through the link).
        ASSERT_TRUE(within([&root, &id] {
            const QFileInfo placed(root + u'/' + id);
            return !placed.isSymLink() && placed.isDir();
        })) << velk.printed();
        velk.send(SIGTERM);
        ended = velk.endedWithin(kFewSeconds);
        EXPECT_EQ(ended, std::optional<int>(0)) << velk.printed();
    }
    EXPECT_EQ(velktest::filesUnder(disk.path()), onDisk);
    // The link set aside: kept in the Velk folder, or, where the end came
    // while the Trash asked its disk (nothing of the pilot's was unsaved),
    // still set aside in New Bid's download folder, which the next start
    // settles.
    const QString replaced = id + QStringLiteral(" (replaced ");
    QStringList kept = entriesStartingWith(root, replaced);
    for (const QString &download :
         QDir(root).entryList({QStringLiteral(".velk-download-*")}, QDir::Dirs | QDir::Hidden))
        kept += entriesStartingWith(root + u'/' + download + QStringLiteral("/set-aside-for-trash"),
                                    replaced);
    ASSERT_EQ(kept.size(), 1) << kept.join(u'\n').toStdString();
    EXPECT_TRUE(kept.first().endsWith(QStringLiteral(" -> ") + linked))
        << kept.first().toStdString();
}

// Open Bid of an old month kept on a network disk that no longer answers,
// linked into the Velk folder and offered by its name: Velk says the
// month's disk does not answer, the month on screen stays, and one request
// from outside ends Velk as Quit does, with the pilot's edit on disk.
TEST(EndAtWork, OpenBidOfAMonthLinkedToADiskThatDoesNotAnswerSaysSoAndHoldsNoEnd)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    QTemporaryDir profile;
    QString failure;
    const QString onScreen = velktest::prepareDemoMonth(profile.path(), failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString sortOrder = onScreen + QStringLiteral("/Sort Order");
    QFile::remove(sortOrder);
    // The same domicile and seat, another month.
    const QString id = QFileInfo(onScreen).fileName().left(5) +
                       (QFileInfo(onScreen).fileName().at(5) == u'1' ? u'2' : u'1') +
                       QStringLiteral(".737");
    const QStringList onDisk{id + QStringLiteral("/PS=old lines"),
                             id + QStringLiteral("/TRIPS=old month")};
    velktest::putFiles(disk.path(), onDisk);
    ASSERT_TRUE(
        QFile::link(disk.path() + u'/' + id, profile.filePath(QStringLiteral("data/Velk/")) + id));

    std::optional<int> ended;
    QString title;
    QStringList printed;
    {
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(60));
        ASSERT_TRUE(stopped.stopped());
        RunningVelk velk(profile.path(), QStringLiteral("openbid"), QStringLiteral("OK"));
        const QString moved = velk.waitForLine(QStringLiteral("moved "));
        ASSERT_TRUE(moved.startsWith(u"moved ")) << velk.printed();
        title = velk.waitForLine(QStringLiteral("title "));
        velk.send(SIGTERM);
        ended = velk.endedWithin(kFewSeconds);
        EXPECT_EQ(ended, std::optional<int>(0)) << velk.printed() << velk.errors().toStdString();
        velk.restOfLines();
        printed = QString::fromStdString(velk.printed()).split(u'\n');
        EXPECT_EQ(firstInSortOrder(sortOrder), moved.section(u' ', 1).toInt());
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("asked The bid month ") + id +
                                 QStringLiteral(" cannot be opened: the disk it is kept on does "
                                                "not answer.")))
        << printed.join(u'\n').toStdString();
    // The month on screen is the one opened at the start, still.
    const DemoProfile::BidMonth month = DemoProfile::demoMonth(QDate::currentDate());
    EXPECT_EQ(title, QStringLiteral("title ATL Captain %1 %2")
                         .arg(QLocale(QLocale::English).monthName(month.month))
                         .arg(month.year));
    EXPECT_EQ(velktest::filesUnder(disk.path()), onDisk);
}

// The settings folder (~/.config) is a link into a network disk that no
// longer answers: the start waits on it, whoever Velk works as (root on
// root's profile, root on the pilot's, the pilot alone). One request three
// seconds into the start ends Velk within a moment: the requests are taken
// from the first line on.
TEST(EndAtWork, ARequestDuringAStartHeldByTheSettingsDiskEndsVelk)
{
    const velktest::FuseDisk disk = velktest::FuseDisk::sharedByItsUsers();
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    const bool root = ::geteuid() == 0;
    const struct
    {
        const char *name;
        bool his;   // the profile is the pilot's (uid 65534)
        bool asHim; // Velk starts as the pilot
    } cases[] = {
        {"root on root's profile", false, false},
        {"root on the pilot's profile", true, false},
        {"the pilot alone", true, true},
    };
    QTemporaryDir programs;
    const QString program =
        root ? velktest::programForThePilot(QStringLiteral(VELK_EXECUTABLE), programs.path())
             : QStringLiteral(VELK_EXECUTABLE);
    ASSERT_FALSE(program.isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.his && !root)
            continue;
        QTemporaryDir base;
        ::chmod(QFile::encodeName(base.path()).constData(), 0755);
        const QString home = base.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QFile::link(disk.path(), home + QStringLiteral("/.config")));
        if (c.his)
            velktest::giveTree(home, velktest::kOtherUser, velktest::kOtherGroup);
        QProcessEnvironment environment = velktest::profileEnvironment(home);
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        QProcess velk;
        velk.setProcessEnvironment(environment);
        velk.setProcessChannelMode(QProcess::ForwardedChannels);
        if (c.asHim) {
            velk.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 ||
                    ::setresgid(velktest::kOtherGroup, velktest::kOtherGroup,
                                velktest::kOtherGroup) != 0 ||
                    ::setresuid(velktest::kOtherUser, velktest::kOtherUser, velktest::kOtherUser) !=
                        0)
                    ::_exit(127);
            });
        }
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(60));
        ASSERT_TRUE(stopped.stopped());
        velk.start(program, {});
        ASSERT_TRUE(velk.waitForStarted());
        EXPECT_FALSE(velk.waitForFinished(3000)) << "it ended by itself";
        ::kill(pid_t(velk.processId()), SIGTERM);
        EXPECT_TRUE(velk.waitForFinished(3000));
        EXPECT_EQ(velk.exitStatus(), QProcess::NormalExit);
        velk.kill();
        velk.waitForFinished();
    }
}

// Nothing of the pilot's is unsaved; the calendars' folder is a link into a
// network disk that stops answering. A burst of timer events (a clock, a
// progress), then Export in the line's iCal window: the export waits on the
// disk. One request from outside ends Velk within a moment, with success,
// saying nothing: a burst of events that change nothing counts as no change.
TEST(EndAtWork, AnExportHeldByADiskAfterABurstOfTimersEndsVelkAtOnce)
{
    QTemporaryDir profile;
    QString failure;
    const QString sortOrder =
        velktest::prepareDemoMonth(profile.path(), failure) + QStringLiteral("/Sort Order");
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(QDir().mkpath(profile.filePath(QStringLiteral("data/Velk/Calendars"))));
    std::optional<velktest::FuseDisk> disk;
    if (const QString why =
            moveOntoDisk(profile.path(), QStringLiteral("data/Velk/Calendars"), disk, false);
        !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString calendar = disk->path() + QStringLiteral("/Velk.ics");

    RunningVelk velk(profile.path(), QStringLiteral("start"), QStringLiteral("OK|"));
    ASSERT_EQ(velk.waitForLine(QStringLiteral("started")), QStringLiteral("started"))
        << velk.printed();
    // The month saved, and a first export makes the calendar.
    velk.choose(QStringLiteral("FileSave"));
    ASSERT_TRUE(within([&sortOrder] { return QFileInfo::exists(sortOrder); }));
    velk.choose(QStringLiteral("!exportline"));
    ASSERT_FALSE(velk.waitForLine(QStringLiteral("window")).isEmpty()) << velk.printed();
    velk.choose(QStringLiteral("!export"));
    ASSERT_TRUE(within([&calendar] { return QFileInfo(calendar).size() > 0; })) << velk.printed();
    velk.choose(QStringLiteral("!exportline"));
    ASSERT_FALSE(velk.waitForLine(QStringLiteral("window")).isEmpty()) << velk.printed();

    const velktest::StoppedDisk stopped(*disk, std::chrono::seconds(60));
    ASSERT_TRUE(stopped.stopped());
    velk.choose(QStringLiteral("!burst"));
    ASSERT_EQ(velk.waitForLine(QStringLiteral("burst begun")), QStringLiteral("burst begun"));
    velk.choose(QStringLiteral("!export"));
    ASSERT_TRUE(heldByADisk(velk)) << velk.printed();
    velk.send(SIGTERM);
    EXPECT_EQ(velk.endedWithin(std::chrono::seconds(3)), std::optional<int>(0)) << velk.printed();
    // Nothing of Velk's own (the platform may speak for itself).
    const QString errors = velk.errors();
    EXPECT_FALSE(errors.contains(u"Velk") || errors.contains(u"sav")) << errors.toStdString();
}

// Nothing of the pilot's is unsaved (he saved his month), and a command that
// changes nothing of his waits on a network disk that stops answering:
// Export Line to iCal with the calendars' folder there (its window lists
// the calendars), View > Lines with the month there, and Export after a
// click on City Names in the line's iCal window, which adds to a calendar
// there. One request from outside ends Velk within a moment, with success,
// saying nothing; his choice of city names, a setting of his, is in his
// settings file.
TEST(EndAtWork, ACommandThatChangesNothingOfHisHeldByADiskEndsVelkAtOnce)
{
    const struct
    {
        const char *name;
        bool month;          // the month's folder on the disk, else the calendars'
        const char *opening; // chosen before the disk stops: it shows a window
        const char *held;    // chosen once the disk stopped
        bool cityNames;      // the line export's city names set in the settings after
    } cases[] = {
        {"Export Line to iCal", false, nullptr, "!exportline", false},
        {"View > Lines", true, nullptr, "ViewLines", false},
        {"Export after City Names", false, "!exportline", "!citynames", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir profile;
        std::optional<velktest::FuseDisk> disk;
        QString folder;
        if (c.month) {
            disk.emplace();
            if (disk->path().isEmpty())
                GTEST_SKIP() << disk->whyNone().toStdString();
            folder = monthOnDisk(profile.path(), *disk, "the order before");
        } else {
            QString failure;
            folder = velktest::prepareDemoMonth(profile.path(), failure);
            ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
            ASSERT_TRUE(QDir().mkpath(profile.filePath(QStringLiteral("data/Velk/Calendars"))));
            if (const QString why = moveOntoDisk(
                    profile.path(), QStringLiteral("data/Velk/Calendars"), disk, false);
                !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
        }
        ASSERT_FALSE(folder.isEmpty());
        const QString sortOrder = folder + QStringLiteral("/Sort Order");

        // A wait for the disk, were one made, would outlast the bound by far.
        RunningVelk velk(profile.path(), QStringLiteral("start"), QStringLiteral("OK|"),
                         std::chrono::seconds(6));
        ASSERT_EQ(velk.waitForLine(QStringLiteral("started")), QStringLiteral("started"))
            << velk.printed();
        velk.choose(QStringLiteral("FileSave"));
        ASSERT_TRUE(within([&sortOrder] { return firstInSortOrder(sortOrder).has_value(); }));
        if (c.opening) {
            velk.choose(QString::fromLatin1(c.opening));
            ASSERT_FALSE(velk.waitForLine(QStringLiteral("window")).isEmpty()) << velk.printed();
        }
        const velktest::StoppedDisk stopped(*disk, std::chrono::seconds(60));
        ASSERT_TRUE(stopped.stopped());
        velk.choose(QString::fromLatin1(c.held));
        ASSERT_TRUE(heldByADisk(velk)) << velk.printed();
        velk.send(SIGTERM);
        EXPECT_EQ(velk.endedWithin(std::chrono::seconds(3)), std::optional<int>(0))
            << velk.printed();
        const QString errors = velk.errors();
        EXPECT_FALSE(errors.contains(u"Velk") || errors.contains(u"sav")) << errors.toStdString();
        velk::plist settings(profile.filePath(QStringLiteral("config/Velk.plist")));
        EXPECT_EQ(settings.root()
                      .child(QStringLiteral("exportLineToiCal"))
                      .GetBoolean(QStringLiteral("cityNameRadioButton"), false),
                  c.cityNames);
    }
}

// The month lies on a network disk that stops answering, and answers again
// seven seconds later. An edit and its save in one pass of the event loop
// (nothing unsaved before): the save waits on the disk, and one request from
// outside waits for it. The edit is saved, and Velk ends well.
TEST(EndAtWork, AnEditAndItsSaveInOnePassAreWaitedFor)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    QTemporaryDir profile;
    ASSERT_FALSE(monthOnDisk(profile.path(), disk, "the order before").isEmpty());
    const QString sortOrder = disk.path() + QStringLiteral("/Sort Order");

    RunningVelk velk(profile.path(), QStringLiteral("start"));
    ASSERT_EQ(velk.waitForLine(QStringLiteral("started")), QStringLiteral("started"))
        << velk.printed();
    // The order on screen saved: nothing of the pilot's is unsaved.
    velk.choose(QStringLiteral("FileSave"));
    ASSERT_TRUE(within([&sortOrder] { return firstInSortOrder(sortOrder).has_value(); }));
    std::optional<int> ended;
    QString moved;
    {
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(7));
        ASSERT_TRUE(stopped.stopped());
        velk.choose(QStringLiteral("!editsave"));
        moved = velk.waitForLine(QStringLiteral("moved "));
        ASSERT_TRUE(moved.startsWith(u"moved ")) << velk.printed();
        ASSERT_TRUE(heldByADisk(velk)) << velk.printed();
        velk.send(SIGTERM);
        ended = velk.endedWithin(kFewSeconds + std::chrono::seconds(7));
    }
    EXPECT_EQ(ended, std::optional<int>(0)) << velk.printed() << velk.errors().toStdString();
    EXPECT_EQ(firstInSortOrder(sortOrder), moved.section(u' ', 1).toInt());
}
