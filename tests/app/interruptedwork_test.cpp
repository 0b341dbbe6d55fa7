// Velk killed just before each call of a piece of work that changes the
// pilot's files, one call at a time, and started again: the start opens the
// month with the old or the new package whole, the bid order and settings
// old or new whole, "temp" and the hotel data old or new whole; nothing the
// pilot had is lost, and nothing is left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <initializer_list>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include "app/programparts.h"
#include "appfixture.h"
#include "demoprofile.h"
#include "disk/fd.h"
#include "disk/files.h"
#include "disk/maker.h"
#include "downloads/ftpserver.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "net/network.h"
#include "packagegen.h"
#include "processprofile.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/datahome.h"
#include "support/fusedisk.h"
#include "support/otheruser.h"
#include "support/sshfsdisk.h"
#include "support/testsupport.h"
#include "webbidservice.h"
#include "widgets/messages.h"
#include "ziparchive.h"

namespace {

// Every file and folder under a folder: its path from there, and a file's
// bytes (a folder's path ends in "/").
using Tree = QMap<QString, QByteArray>;

Tree treeOf(const QString &folder)
{
    Tree tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = path.mid(folder.size() + 1);
        if (info.isDir() && !info.isSymLink())
            tree.insert(relative + u'/', {});
        else
            tree.insert(relative, velktest::readFile(path));
    }
    return tree;
}

// The part of a tree under `prefix` (a path from the tree's folder).
Tree within(const Tree &tree, const QString &prefix)
{
    Tree part;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (it.key() == prefix || it.key().startsWith(prefix + u'/'))
            part.insert(it.key(), it.value());
    }
    return part;
}

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const Tree tree = treeOf(from);
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (it.key().endsWith(u'/'))
            QDir().mkpath(to + u'/' + it.key());
        else
            velktest::writeFile(to + u'/' + it.key(), it.value());
    }
}

QString profile()
{
    return qEnvironmentVariable("HOME");
}

// The profile becomes a copy of `saved`: settings, data and the Trash.
void restoreProfile(const QString &saved)
{
    for (const char *part : {"config", "data"}) {
        QDir(profile() + u'/' + QLatin1String(part)).removeRecursively();
        copyTree(saved + u'/' + QLatin1String(part), profile() + u'/' + QLatin1String(part));
    }
}

// What a start showed: the month's title and its lines in bid order, and
// whether it read hotel data.
struct Opened
{
    QString title;
    QList<qint32> order;
    bool hotels = false;
};

// Velk's start on the profile, as the program starts.
Opened startVelk()
{
    prefsModule::resetToInitialValues();
    VelkGlobals::resetToInitialValues();
    velk::Network::setTest([](const QString &) { return false; });
    auto application = std::make_unique<app>();
    installProgramParts(*application);
    application->Event_Open();
    Opened opened;
    if (MainWindow *main = MainWindow::openInstance()) {
        opened.title = main->windowTitle();
        for (int row = 0; row < main->ListBox1->ListCount(); ++row)
            opened.order.append(main->ListBox1->RowTag(row));
        opened.hotels = main->hotelData.has_value() && !main->hotelData->isEmpty();
    }
    deleteAllWindows();
    application.reset();
    velk::Network::setTest({});
    velk::Messages::takeShown();
    return opened;
}

// How a run of the interrupted-work program ended.
struct Ended
{
    bool killed = false;
    bool finished = false; // the work ended as it should
    QString output;
};

// The pilot as an ordinary user (nobody, 65534) a work runs as: his umask,
// a copy of the program he can reach (the build may lie in a folder only
// root may enter) and a temporary folder of his own.
struct Pilot
{
    static constexpr uid_t kUser = 65534;

    QString program;
    mode_t umask = 022;
    QString temporary;
};

// Runs the work `work`, killed just before the call `call` (0: none), as
// this process runs or, where given, as `pilot`.
Ended runWork(const QString &work, long call, const Pilot *pilot = nullptr)
{
    QProcess child;
    QString program = QStringLiteral(VELK_INTERRUPTEDWORK);
    if (pilot) {
        program = pilot->program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), pilot->temporary);
        child.setProcessEnvironment(environment);
        child.setChildProcessModifier([mask = pilot->umask] {
            ::umask(mask);
            // Failing here the program never runs as root: it ends at once.
            if (::setgroups(0, nullptr) != 0 ||
                ::setresgid(Pilot::kUser, Pilot::kUser, Pilot::kUser) != 0 ||
                ::setresuid(Pilot::kUser, Pilot::kUser, Pilot::kUser) != 0)
                ::_exit(127);
        });
    }
    child.start(program, {work, QString::number(call)});
    Ended run;
    if (!child.waitForFinished(180000)) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("did not end");
        return run;
    }
    run.output =
        QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    run.killed = child.exitStatus() == QProcess::CrashExit && child.exitCode() == SIGKILL;
    run.finished = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return run;
}

// How the things a work changes must be found: whole (the folder as one, old
// or new) or each file by itself (each old or new).
enum class Compare { Whole, EachFile };

struct Watched
{
    QString path; // from the profile
    Compare compare;
};

// The steps of a long work are dealt out among several tests, every
// shards-th to each from its own first, so that no test runs long; together
// they take every step.
struct Share
{
    int shards = 1; // the tests a work's steps are dealt out among
    int shard = 0;  // this test's, from 0
};

// The tests of the works, each work's steps dealt out among as many tests as
// its share says.
template <typename Param> std::vector<Param> dealt(std::initializer_list<Param> works)
{
    std::vector<Param> tests;
    for (Param work : works) {
        for (int shard = 0; shard < work.share.shards; ++shard) {
            work.share.shard = shard;
            tests.push_back(work);
        }
    }
    return tests;
}

// A test's name: the work's, and its share of the steps where it has one.
template <typename Param> std::string nameOf(const ::testing::TestParamInfo<Param> &info)
{
    const Share &share = info.param.share;
    std::string name = info.param.name;
    if (share.shards > 1)
        name += "_" + std::to_string(share.shard + 1) + "of" + std::to_string(share.shards);
    return name;
}

struct Work
{
    const char *name;
    QList<Watched> watched;
    Share share;
};

void PrintTo(const Work &work, std::ostream *os)
{
    *os << work.name << ' ' << work.share.shard + 1 << '/' << work.share.shards;
}

// The profile every run starts from, the servers it uses, made once.
class Setting
{
public:
    Setting()
    {
        const PackageGen::Package package = makePackage();
        const DemoProfile::BidMonth month = DemoProfile::demoMonth(QDate::currentDate());
        m_id = package.packageId;
        m_hotels = DownloadNames::datFolderName(m_id, QString::number(month.year));
        m_service.setPackageSize(12, 8);
        if (const std::optional<QString> failed = m_service.start()) {
            m_failure = *failed;
            return;
        }
        const DemoProfile::Outcome prepared =
            DemoProfile::prepare(package, month.year, month.month, m_before.path(),
                                 QStringLiteral("127.0.0.1:%1").arg(m_ftp.port()));
        m_failure = prepared.failure;
        if (!m_failure.isEmpty())
            return;
        if (!velktest::useLocalServices(m_before.path(), m_service)) {
            m_failure = QStringLiteral("the settings could not be saved");
            return;
        }
        // What the pilot has besides: his receipt, the hotel list, an
        // earlier update beside a file of his own in "temp".
        const QString data = m_before.filePath(QStringLiteral("data/Velk/"));
        velktest::writeFile(data + m_id + QStringLiteral("/123456 Bid Receipt "), "his receipt");
        velktest::writeFile(data + m_hotels + QStringLiteral("/notes.txt"), "old hotel notes");
        velktest::writeFile(data + QStringLiteral("Hotlist.pdf"), "old hotel list");
        velktest::writeFile(data + QStringLiteral("temp/Velk.app/velk"), "old program");
        velktest::writeFile(data + QStringLiteral("temp/Velk.app/was"), "old only");
        velktest::writeFile(data + QStringLiteral("temp/notes.txt"), "his notes");
        // The maker's server: the demo's files and an update.
        copyTree(m_before.filePath(QStringLiteral("ftp")), m_ftp.root());
        QDir(m_before.filePath(QStringLiteral("ftp"))).removeRecursively();
        QString why;
        m_update = ToolZip::zipOf({{QStringLiteral("Velk.app/velk"), "new program"},
                                   {QStringLiteral("Velk.app/Info"), "new info"}},
                                  why);
        m_ftp.put(QStringLiteral("Velk/assets/Velk.zip"), m_update);
        if (!why.isEmpty()) {
            m_failure = why;
            return;
        }
        // A bid order the pilot saved before: the month's last line moved to
        // the top.
        restoreProfile(m_before.path());
        const Ended saved = runWork(QStringLiteral("save"), 0);
        if (!saved.finished) {
            m_failure = saved.output;
            return;
        }
        const QString sortOrder = m_id + QStringLiteral("/Sort Order");
        velktest::writeFile(
            data + sortOrder,
            velktest::readFile(profile() + QStringLiteral("/data/Velk/") + sortOrder));
    }

    QString failure() const { return m_failure; }
    QString before() const { return m_before.path(); }
    QString certificateFile() const { return m_service.certificateFile(); }
    QString id() const { return m_id; }
    QString hotels() const { return m_hotels; }
    QByteArray update() const { return m_update; }

private:
    static PackageGen::Package makePackage()
    {
        PackageGen::Options options = velktest::demoMonthPackage();
        // Not the package the service gives: the old and the new differ.
        options.seed = 2;
        return PackageGen::generate(options);
    }

    velktest::FtpServer m_ftp;
    QTemporaryDir m_serviceFolder;
    WebBidService::Server m_service{m_serviceFolder.path()};
    QTemporaryDir m_before;
    QString m_id;
    QString m_hotels;
    QByteArray m_update;
    QString m_failure;
};

// Tests on a setting made once for their suite. Each works on this test
// program's own profile, whose settings and data it finds set aside while
// it runs and put back as they were when it ends: the tests after it find
// nothing of its works (a package New Bid replaced in the Trash, a month
// of its own).
template <typename Base> class OnSettingOf : public Base
{
protected:
    static void SetUpTestSuite() { setting = std::make_unique<Setting>(); }
    static void TearDownTestSuite() { setting.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_found.isValid());
        for (const char *part : kParts) {
            const QString path = profile() + u'/' + QLatin1String(part);
            if (QFileInfo::exists(path)) {
                ASSERT_TRUE(QDir().rename(path, m_found.filePath(QLatin1String(part))));
            }
        }
    }

    void TearDown() override
    {
        for (const char *part : kParts) {
            const QString path = profile() + u'/' + QLatin1String(part);
            EXPECT_TRUE(QDir(path).removeRecursively());
            const QString found = m_found.filePath(QLatin1String(part));
            if (QFileInfo::exists(found)) {
                EXPECT_TRUE(QDir().rename(found, path));
            }
        }
    }

    static inline std::unique_ptr<Setting> setting;

private:
    static constexpr const char *kParts[] = {"config", "data"};
    // In the profile, so that each part moves in one rename.
    QTemporaryDir m_found{profile() + QStringLiteral("/found-XXXXXX")};
};

// Tests of one work each.
template <typename Param> using OnSetting = OnSettingOf<::testing::TestWithParam<Param>>;

class InterruptedWork : public OnSetting<Work>
{
};

// The entry of the Trash named `entry`, as it stood at `place` (a path from
// the profile) before it went there.
Tree fromTrash(const Tree &found, const QString &entry, const QString &place)
{
    const QString path = QStringLiteral("data/Trash/files/") + entry;
    Tree old;
    const Tree inTrash = within(found, path);
    for (auto it = inTrash.cbegin(); it != inTrash.cend(); ++it)
        old.insert(place + it.key().mid(path.size()), it.value());
    return old;
}

// What is found that was neither there before nor after the work, but the
// Trash's, the lock file that downloads share and what `kept` keeps.
QStringList leftBehind(const Tree &found, const Tree &before, const Tree &after,
                       const std::function<bool(const QString &, const QByteArray &)> &kept)
{
    QStringList left;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (!before.contains(it.key()) && !after.contains(it.key()) &&
            !it.key().startsWith(QStringLiteral("data/Trash/")) &&
            it.key() != QStringLiteral("data/Velk/.velk-download.lock") &&
            !kept(it.key(), it.value()))
            left.append(it.key());
    }
    return left;
}

QString shown(const Tree &tree)
{
    QStringList lines;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        lines.append(it.key() + QStringLiteral(" (") + QString::number(it.value().size()) +
                     QStringLiteral(" bytes)"));
    return lines.join(u'\n');
}

// The Trash's entries and notes, each by its name.
QStringList trashed(const Tree &tree, const QString &part)
{
    QStringList names;
    const QString prefix = QStringLiteral("data/Trash/") + part + u'/';
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        const QString rest = it.key().mid(prefix.size());
        if (it.key().startsWith(prefix) && !rest.isEmpty() && !rest.chopped(1).contains(u'/'))
            names.append(rest.endsWith(u'/') ? rest.chopped(1) : rest);
    }
    return names;
}

} // namespace

TEST_P(InterruptedWork, TheNextStartFindsTheOldOrTheNewWholeAndNothingLeftBehind)
{
    const Work &work = GetParam();
    ASSERT_TRUE(setting->failure().isEmpty()) << setting->failure().toStdString();
    const QString id = setting->id();
    const QString dataRoot = QStringLiteral("data/Velk/");
    const auto pathOf = [&](const QString &path) {
        return QString(path)
            .replace(QStringLiteral("<id>"), id)
            .replace(QStringLiteral("<hotels>"), setting->hotels());
    };

    // What the work leaves when nothing stops it, and the month a start
    // opens before and after it.
    restoreProfile(setting->before());
    const Tree before = treeOf(profile());
    const Opened openedBefore = startVelk();
    ASSERT_FALSE(openedBefore.order.isEmpty()) << openedBefore.title.toStdString();
    ASSERT_TRUE(openedBefore.hotels);
    restoreProfile(setting->before());
    const Ended whole = runWork(QString::fromLatin1(work.name), 0);
    ASSERT_TRUE(whole.finished) << whole.output.toStdString();
    const Tree after = treeOf(profile());
    const Opened openedAfter = startVelk();
    ASSERT_FALSE(openedAfter.order.isEmpty());

    // This test's share of the calls: every shards-th, from its own first.
    const long firstCall = 1 + work.share.shard;
    for (long call = firstCall;; call += work.share.shards) {
        SCOPED_TRACE(
            QStringLiteral("killed before call %1 of %2").arg(call).arg(work.name).toStdString());
        restoreProfile(setting->before());
        const Ended run = runWork(QString::fromLatin1(work.name), call);
        if (!run.killed) {
            // Past the work's last call: it ran to its end, killed before
            // each call of the share that came before.
            ASSERT_TRUE(run.finished) << run.output.toStdString();
            EXPECT_GT(call, firstCall);
            break;
        }
        const Opened opened = startVelk();
        const Tree found = treeOf(profile());

        // The month opens, its lines in the order of before or after.
        EXPECT_FALSE(opened.order.isEmpty()) << opened.title.toStdString();
        EXPECT_TRUE(opened.order == openedBefore.order || opened.order == openedAfter.order);
        EXPECT_TRUE(opened.hotels);

        // What the work changes is old or new whole.
        for (const Watched &watched : work.watched) {
            const QString path = pathOf(watched.path);
            if (watched.compare == Compare::Whole) {
                const Tree now = within(found, path);
                EXPECT_TRUE(now == within(before, path) || now == within(after, path))
                    << path.toStdString() << ":\n"
                    << shown(now).toStdString();
                continue;
            }
            QSet<QString> files;
            for (const Tree *tree : {&before, &after, &found}) {
                for (const QString &file : within(*tree, path).keys())
                    files.insert(file);
            }
            for (const QString &file : files) {
                const bool was = before.contains(file);
                const bool is = after.contains(file);
                const bool now = found.contains(file);
                EXPECT_TRUE((now == was && found.value(file) == before.value(file)) ||
                            (now == is && found.value(file) == after.value(file)))
                    << file.toStdString();
            }
        }

        // The package New Bid replaced is in the Trash whole, with its note;
        // nothing else is, and no note is without its entry.
        const QStringList entries = trashed(found, QStringLiteral("files"));
        QStringList notes = trashed(found, QStringLiteral("info"));
        for (QString &note : notes)
            note.chop(int(qstrlen(".trashinfo")));
        EXPECT_EQ(notes, entries);
        const QString package = dataRoot + id;
        if (work.name == QLatin1String("newbid") &&
            within(found, package) != within(before, package)) {
            ASSERT_EQ(entries.size(), 1);
            EXPECT_EQ(fromTrash(found, entries[0], package), within(before, package));
        } else {
            EXPECT_TRUE(entries.isEmpty()) << entries.join(u' ').toStdString();
        }

        // Nothing is found that was neither there before nor after the
        // work, but the Trash's, the lock file that downloads share and an
        // update archive that arrived whole and was not yet unpacked.
        const QStringList left =
            leftBehind(found, before, after, [&](const QString &path, const QByteArray &bytes) {
                return path == dataRoot + QStringLiteral("Velk.zip") && bytes == setting->update();
            });
        EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
        if (HasFailure())
            break;
    }
}

// New Bid makes the most calls by far, the update's install and the hotel
// data's download many.
INSTANTIATE_TEST_SUITE_P(
    EveryCall, InterruptedWork,
    ::testing::ValuesIn(dealt<Work>(
        {Work{"newbid", {{QStringLiteral("data/Velk/<id>"), Compare::Whole}}, Share{8}},
         Work{"save", {{QStringLiteral("data/Velk/<id>"), Compare::EachFile}}, Share{1}},
         Work{"quit",
              {{QStringLiteral("data/Velk/<id>"), Compare::EachFile},
               {QStringLiteral("config"), Compare::EachFile}},
              Share{1}},
         Work{"update", {{QStringLiteral("data/Velk/temp"), Compare::Whole}}, Share{3}},
         Work{"hotel",
              {{QStringLiteral("data/Velk/<hotels>"), Compare::Whole},
               {QStringLiteral("data/Velk/Hotlist.pdf"), Compare::EachFile}},
              Share{2}}})),
    nameOf<Work>);

namespace {

// One call of a work's trace: its number, what it does ("rename", "open",
// ...) and the path or paths it names.
struct Call
{
    long number = 0;
    QString what;
    QString from; // the path, or where a rename takes it from
    QString to;   // where a rename puts it
};

QList<Call> callsOf(const QString &trace)
{
    QList<Call> calls;
    for (const QString &line : trace.split(u'\n')) {
        const QStringList words = line.split(u' ');
        if (words.size() < 4 || words[0] != QLatin1String("call"))
            continue;
        Call call{words[1].toLong(), words[2], words.mid(3).join(u' '), {}};
        const qsizetype arrow = call.from.indexOf(QStringLiteral(" -> "));
        if (arrow >= 0) {
            call.to = call.from.mid(arrow + 4);
            call.from.truncate(arrow);
        }
        calls.append(call);
    }
    return calls;
}

// A Velk doing a work, stopped just before the call `call` and continued
// later; its standard output goes to a file.
class StoppedVelk
{
public:
    StoppedVelk(const QString &work, long call, const QString &output)
    {
        const QByteArray program(VELK_INTERRUPTEDWORK);
        const QByteArray name = work.toLocal8Bit();
        const QByteArray number = QByteArray::number(qlonglong(call));
        const QByteArray out = QFile::encodeName(output);
        char *const args[] = {
            const_cast<char *>(program.constData()), const_cast<char *>(name.constData()),
            const_cast<char *>(number.constData()), const_cast<char *>("stop"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        if (::posix_spawn(&m_pid, program.constData(), &actions, nullptr, args, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~StoppedVelk()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    StoppedVelk(const StoppedVelk &) = delete;
    StoppedVelk &operator=(const StoppedVelk &) = delete;

    // Waits until it stopped (true) or ended, a minute at most.
    bool waitUntilStopped() { return wait(WUNTRACED) && !m_ended; }
    // Whether it ended, as it should, without stopping.
    bool endedAsItShould() const
    {
        return m_ended && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
    }
    // Lets it go on and waits until it ended, a minute at most; answers
    // whether it ended as it should.
    bool goOnToItsEnd()
    {
        ::kill(m_pid, SIGCONT);
        return wait(0) && m_ended && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
    }

private:
    bool wait(int flags)
    {
        for (int tries = 0; m_pid > 0 && tries < 6000; ++tries) {
            const pid_t answered = ::waitpid(m_pid, &m_status, flags | WNOHANG);
            if (answered == m_pid) {
                m_ended = !WIFSTOPPED(m_status);
                return true;
            }
            if (answered < 0)
                return false;
            QThread::msleep(10);
        }
        return false;
    }

    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};

// The messages a run said it showed.
QStringList toldIn(const QString &output)
{
    QStringList told;
    for (const QString &line : output.split(u'\n')) {
        if (line.startsWith(QStringLiteral("told: ")))
            told.append(line.mid(6));
    }
    return told;
}

struct SwapWork
{
    const char *name;
    const char *place; // what the swap replaces, from the data root
    Share share;
};

void PrintTo(const SwapWork &work, std::ostream *os)
{
    *os << work.name << ' ' << work.share.shard + 1 << '/' << work.share.shards;
}

class TwoVelks : public OnSetting<SwapWork>
{
};

// The calls of a swap: from the one that sets the old item at `place` (a
// whole path) aside to the last that puts it in the Trash or the new one
// in place.
struct SwapCalls
{
    long first = 0;
    long last = 0;
    QString failure;
};

// Runs the work `work` to its end, traced, on the profile as it is.
SwapCalls swapCalls(const char *work, const QString &place)
{
    QProcess traced;
    traced.start(QStringLiteral(VELK_INTERRUPTEDWORK),
                 {QString::fromLatin1(work), QStringLiteral("0"), QStringLiteral("trace")});
    SwapCalls swap;
    if (!traced.waitForFinished(180000) || traced.exitCode() != 0) {
        swap.failure = QStringLiteral("the traced work did not end as it should: ") +
                       QString::fromLocal8Bit(traced.readAllStandardOutput());
        return swap;
    }
    for (const Call &call : callsOf(QString::fromLocal8Bit(traced.readAllStandardError()))) {
        if (call.what == QLatin1String("rename") && call.from == place && swap.first == 0)
            swap.first = call.number;
        if (swap.first != 0 && (call.to == place || call.from.contains(QStringLiteral("/Trash/")) ||
                                call.to.contains(QStringLiteral("/Trash/"))))
            swap.last = call.number;
    }
    if (swap.first == 0)
        swap.failure = QStringLiteral("no rename sets %1 aside").arg(place);
    return swap;
}

} // namespace

// A second Velk started on the same profile while the first is at any step
// of New Bid's install or of the hotel data's swap (stopped there, and then
// let go on) takes nothing from it: the first puts the new package or data
// in place, the package it replaced lies in the Trash whole, nothing is left
// behind, and neither tells anything untrue.
TEST_P(TwoVelks, AVelkStartedWhileAnotherSwapsLeavesItsWorkAlone)
{
    const SwapWork &work = GetParam();
    ASSERT_TRUE(setting->failure().isEmpty()) << setting->failure().toStdString();
    const QString id = setting->id();
    const QString root = profile() + QStringLiteral("/data/Velk/");
    const QString place = QString::fromLatin1(work.place)
                              .replace(QStringLiteral("<id>"), id)
                              .replace(QStringLiteral("<hotels>"), setting->hotels());
    const QString dataRoot = QStringLiteral("data/Velk/");

    // The calls of the work, traced: its steps from the one that sets the old
    // item aside to the last that puts it in the Trash or the new one in place.
    restoreProfile(setting->before());
    const Tree before = treeOf(profile());
    const SwapCalls swap = swapCalls(work.name, root + place);
    ASSERT_TRUE(swap.failure.isEmpty()) << swap.failure.toStdString();
    const Tree after = treeOf(profile());
    const long first = swap.first;
    const long last = swap.last;

    // This test's share of the calls: every shards-th, from its own first.
    const long firstCall = first - 1 + work.share.shard;
    ASSERT_LE(firstCall, last + 1);
    QTemporaryDir outputs;
    for (long call = firstCall; call <= last + 1; call += work.share.shards) {
        SCOPED_TRACE(
            QStringLiteral("stopped before call %1 of %2").arg(call).arg(work.name).toStdString());
        restoreProfile(setting->before());
        const QString output = outputs.filePath(QStringLiteral("first-%1").arg(call));
        StoppedVelk working(QString::fromLatin1(work.name), call, output);
        // A download arrives in as many writes as the network hands it over,
        // so a run may make a call or two fewer than the traced one: one that
        // ended whole before the call is followed by the start instead.
        const bool stopped = working.waitUntilStopped();
        if (!stopped) {
            ASSERT_TRUE(working.endedAsItShould()) << velktest::readFile(output).toStdString();
        }
        const Ended second = runWork(QStringLiteral("start"), 0);
        ASSERT_TRUE(second.finished) << second.output.toStdString();
        if (stopped) {
            ASSERT_TRUE(working.goOnToItsEnd()) << velktest::readFile(output).toStdString();
        }
        const Tree found = treeOf(profile());

        // The new one is in place, whole.
        EXPECT_EQ(within(found, dataRoot + place), within(after, dataRoot + place))
            << shown(within(found, dataRoot + place)).toStdString();
        // The package replaced is in the Trash whole, once.
        const QStringList entries = trashed(found, QStringLiteral("files"));
        if (QLatin1String(work.name) == QLatin1String("newbid")) {
            EXPECT_EQ(entries.size(), 1) << entries.join(u' ').toStdString();
            if (entries.size() == 1) {
                EXPECT_EQ(fromTrash(found, entries[0], dataRoot + id),
                          within(before, dataRoot + id));
            }
        } else {
            EXPECT_TRUE(entries.isEmpty()) << entries.join(u' ').toStdString();
        }
        // Nothing is left that was neither there before nor after.
        const QStringList left = leftBehind(
            found, before, after, [](const QString &, const QByteArray &) { return false; });
        EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
        // Neither tells anything untrue.
        const QStringList saidFirst = toldIn(QString::fromLocal8Bit(velktest::readFile(output)));
        for (const QString &said : saidFirst) {
            for (const char *untrue :
                 {"cannot be stored", "cannot be replaced", "could not be replaced",
                  "could not be moved to the Trash", "failed to unZip"})
                EXPECT_FALSE(said.contains(QLatin1String(untrue))) << said.toStdString();
        }
        for (const QString &said : toldIn(second.output))
            EXPECT_FALSE(said.contains(QStringLiteral("Velk ended before"))) << said.toStdString();
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TwoVelks,
                         ::testing::ValuesIn(dealt<SwapWork>({SwapWork{"newbid", "<id>", Share{3}},
                                                              SwapWork{"hotel", "<hotels>",
                                                                       Share{1}}})),
                         nameOf<SwapWork>);

namespace {

class OnSshfs : public OnSetting<SwapWork>
{
protected:
    // With the data home on a disk that `mount` mounts afresh for each run,
    // a Velk killed at each step of the swap of `work`, from the one that
    // sets the old item aside to the one after the last that puts it in the
    // Trash or the new one in place, is followed by a start that opens the
    // month with its lines and hotel data.
    template <typename Mount> static void aStartAfterEachKillOpensTheMonth(const Mount &mount)
    {
        const SwapWork &work = GetParam();
        ASSERT_TRUE(setting->failure().isEmpty()) << setting->failure().toStdString();
        const QString place = QString::fromLatin1(work.place)
                                  .replace(QStringLiteral("<id>"), setting->id())
                                  .replace(QStringLiteral("<hotels>"), setting->hotels());
        restoreProfile(setting->before());
        long first = 0;
        long last = 0;
        {
            const auto disk = mount();
            if (disk.path().isEmpty())
                GTEST_SKIP() << disk.whyNone().toStdString();
            copyTree(setting->before() + QStringLiteral("/data"), disk.path());
            const velktest::DataHomeAt home(disk.path());
            const SwapCalls swap =
                swapCalls(work.name, disk.path() + QStringLiteral("/Velk/") + place);
            ASSERT_TRUE(swap.failure.isEmpty()) << swap.failure.toStdString();
            first = swap.first;
            last = swap.last;
        }
        // This test's share of the calls: every shards-th, from its own
        // first.
        const long firstCall = first + work.share.shard;
        ASSERT_LE(firstCall, last + 1);
        for (long call = firstCall; call <= last + 1; call += work.share.shards) {
            SCOPED_TRACE(QStringLiteral("killed before call %1 of %2")
                             .arg(call)
                             .arg(work.name)
                             .toStdString());
            restoreProfile(setting->before());
            const auto disk = mount();
            ASSERT_FALSE(disk.path().isEmpty()) << disk.whyNone().toStdString();
            copyTree(setting->before() + QStringLiteral("/data"), disk.path());
            const velktest::DataHomeAt home(disk.path());
            const Ended run = runWork(QString::fromLatin1(work.name), call);
            ASSERT_TRUE(run.killed || run.finished) << run.output.toStdString();
            const Opened opened = startVelk();
            EXPECT_FALSE(opened.order.isEmpty()) << opened.title.toStdString();
            EXPECT_TRUE(opened.hotels) << opened.title.toStdString();
            if (HasFailure())
                break;
        }
    }
};

// How long the test disk shows a folder empty after a stale read: longer
// than a start takes, so that a start that read a folder twice through one
// descriptor finds its month gone.
constexpr double kEmptyFor = 60;

} // namespace

// sshfs answers a folder handle read again from its start after a change
// with nothing, and then shows the folder empty to everyone for a while: no
// listing of a start reads a folder twice through one descriptor, so that
// after a Velk killed at any step of New Bid's install or of the hotel
// data's swap the start settles what was left and opens the month. On the
// test FUSE disk reading folders as sshfs does, and on a real sshfs disk
// through an SSH server on 127.0.0.1.
TEST_P(OnSshfs, AStartAfterAKilledSwapOpensTheMonthOnADiskReadingAsSshfsDoes)
{
    aStartAfterEachKillOpensTheMonth([] { return velktest::FuseDisk::staleOnReread(kEmptyFor); });
}

TEST_P(OnSshfs, AStartAfterAKilledSwapOpensTheMonthOnARealSshfsDisk)
{
    aStartAfterEachKillOpensTheMonth([] { return velktest::SshfsDisk(); });
}

INSTANTIATE_TEST_SUITE_P(EveryStep, OnSshfs,
                         ::testing::ValuesIn(dealt<SwapWork>({SwapWork{"newbid", "<id>", Share{6}},
                                                              SwapWork{"hotel", "<hotels>",
                                                                       Share{1}}})),
                         nameOf<SwapWork>);

namespace {

// The paths under `folder`, from there, whose mode is not `files` for a
// file or `folders` for a folder, each with the mode it has.
QStringList modesOtherwise(const QString &folder, int files, int folders)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int mode = velktest::modeOf(path);
        if (mode != (it.fileInfo().isDir() ? folders : files))
            found.append(path.mid(folder.size() + 1) + QStringLiteral(" %1").arg(mode, 4, 8));
    }
    return found;
}

class PilotsUmask : public OnSettingOf<::testing::Test>
{
};

} // namespace

// The pilot runs Velk as himself under a umask that takes the owner's write
// (0277). New Bid brings the month, and what it makes there is his to read
// and write (0600) and search (0700); an edit saved, and each one after it,
// saved or quit, is saved each time without a word; the hotel data, the update and the
// settings file a first start makes are his to write again too.
TEST_F(PilotsUmask, WhatVelkMakesForItselfItCanWriteAgain)
{
    ASSERT_TRUE(setting->failure().isEmpty()) << setting->failure().toStdString();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a program as another user";
    QTemporaryDir programs;
    Pilot pilot{programs.filePath(QStringLiteral("interruptedwork")), 0277,
                profile() + QStringLiteral("/tmp")};
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELK_INTERRUPTEDWORK), pilot.program));
    for (const QString &reached : {programs.path(), pilot.program})
        ASSERT_EQ(::chmod(QFile::encodeName(reached).constData(), 0755), 0);
    // The web bid service's certificate, which his Velk trusts, is one he
    // can read.
    const QString certificate = setting->certificateFile();
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(certificate).path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(certificate).constData(), 0644), 0);
    restoreProfile(setting->before());
    ASSERT_TRUE(QDir().mkpath(pilot.temporary));
    const auto removeTemporary =
        qScopeGuard([&pilot] { QDir(pilot.temporary).removeRecursively(); });
    const velktest::ProfileOfAnotherUser his;
    const QString root = profile() + QStringLiteral("/data/Velk/");
    const QString month = root + setting->id();
    const auto run = [&pilot](const char *work) {
        const Ended ended = runWork(QString::fromLatin1(work), 0, &pilot);
        EXPECT_TRUE(ended.finished) << work << ": " << ended.output.toStdString();
        return toldIn(ended.output);
    };

    EXPECT_EQ(
        run("newbid"),
        QStringList{
            QStringLiteral("The earlier package %1, with its bid order, was moved to the Trash. | ")
                .arg(setting->id())});
    EXPECT_EQ(modesOtherwise(month, 0600, 0700), QStringList{});
    // File > Save writes the bid order; Quit the overlap data too.
    QByteArray saved;
    int edits = 0;
    for (const char *edit : {"save", "save", "quit", "quit"}) {
        SCOPED_TRACE(
            QStringLiteral("edit %1, then %2").arg(++edits).arg(QLatin1String(edit)).toStdString());
        EXPECT_EQ(run(edit), QStringList{});
        const QByteArray order = velktest::readFile(month + QStringLiteral("/Sort Order"));
        EXPECT_FALSE(order.isEmpty());
        EXPECT_NE(order, saved);
        saved = order;
        EXPECT_EQ(modesOtherwise(month, 0600, 0700), QStringList{});
    }
    EXPECT_TRUE(QFile::exists(month + QStringLiteral("/Overlap Data")));

    EXPECT_EQ(run("hotel"), QStringList{});
    EXPECT_EQ(modesOtherwise(root + setting->hotels(), 0600, 0700), QStringList{});

    const QStringList updated = run("update");
    ASSERT_EQ(updated.size(), 1);
    EXPECT_TRUE(updated[0].contains(QStringLiteral("keeps running"))) << updated[0].toStdString();
    EXPECT_EQ(velktest::readFile(root + QStringLiteral("temp/Velk.app/velk")),
              QByteArray("new program"));
    EXPECT_EQ(velktest::modeOf(root + QStringLiteral("temp/Velk.app")), 0700);
    EXPECT_EQ(modesOtherwise(root + QStringLiteral("temp/Velk.app"), 0600, 0700), QStringList{});

    const QString settings = profile() + QStringLiteral("/config/Velk.plist");
    ASSERT_TRUE(QFile::remove(settings));
    run("start");
    EXPECT_TRUE(QFile::exists(settings));
    EXPECT_EQ(velktest::modeOf(settings), 0600);
}

namespace {

class LinkedMonth : public OnSettingOf<::testing::Test>
{
};

} // namespace

// The month is kept in another folder, its folder linked into the Velk
// folder. An edit and Quit killed just before the copy of "Overlap Data"
// takes the file's place leave that copy there; the start after it, which opens the
// month, removes it, and keeps the copy a running Velk (this one) holds as
// it writes.
TEST_F(LinkedMonth, TheStartRemovesTheCopyAKilledQuitLeftAndNoneARunningVelkWrites)
{
    ASSERT_TRUE(setting->failure().isEmpty()) << setting->failure().toStdString();
    const QString id = setting->id();
    const QString link = profile() + QStringLiteral("/data/Velk/") + id;
    const QString kept = profile() + QStringLiteral("/data/months/") + id;
    const auto layOut = [&] {
        restoreProfile(setting->before());
        QDir(QFileInfo(kept).path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).path()));
        ASSERT_TRUE(QDir().rename(link, kept));
        ASSERT_TRUE(QFile::link(kept, link));
    };
    const auto copies = [&kept] {
        return QDir(kept).entryList({QStringLiteral(".*.velk-save-*")}, QDir::Files | QDir::Hidden,
                                    QDir::Name);
    };

    // The call of an edit and Quit that puts the overlap data in place,
    // through the link.
    ASSERT_NO_FATAL_FAILURE(layOut());
    QProcess traced;
    traced.start(QStringLiteral(VELK_INTERRUPTEDWORK),
                 {QStringLiteral("quit"), QStringLiteral("0"), QStringLiteral("trace")});
    ASSERT_TRUE(traced.waitForFinished(180000));
    ASSERT_EQ(traced.exitCode(), 0) << traced.readAllStandardOutput().toStdString();
    const QString overlapData =
        QFileInfo(kept).canonicalFilePath() + QStringLiteral("/Overlap Data");
    long putInPlace = 0;
    const QString trace = QString::fromLocal8Bit(traced.readAllStandardError());
    for (const Call &call : callsOf(trace)) {
        if (call.what == QLatin1String("rename") && call.to == overlapData)
            putInPlace = call.number;
    }
    ASSERT_GT(putInPlace, 0) << "no rename puts " << overlapData.toStdString() << " in place:\n"
                             << trace.toStdString();

    ASSERT_NO_FATAL_FAILURE(layOut());
    const Ended killed = runWork(QStringLiteral("quit"), putInPlace);
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();
    const QStringList left = copies();
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].startsWith(QStringLiteral(".Overlap Data.velk-save-")))
        << left[0].toStdString();
    // A copy this Velk writes, held as a Velk holds a file it writes.
    const QString writing = QStringLiteral(".Sort Order.velk-save-") + velk::thisMakerRecord() +
                            QStringLiteral("_Bc23De");
    velktest::writeFile(kept + u'/' + writing, "being written");
    const velk::UniqueFd held(
        ::open(QFile::encodeName(kept + u'/' + writing).constData(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(held);
    struct flock whole
    {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held.get(), F_OFD_SETLK, &whole), 0);

    const Opened opened = startVelk();
    EXPECT_FALSE(opened.order.isEmpty()) << opened.title.toStdString();
    EXPECT_EQ(copies(), QStringList{writing});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}
