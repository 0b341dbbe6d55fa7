// The program started as root on the pilot's profile (su without "-" keeps
// his HOME) works as the pilot: his links lead it nowhere he cannot go
// himself. On root's own profile it works as root; where the folders are
// two users', or it cannot become him, it says why and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/capability.h>
#include <optional>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "disk/fd.h"
#include "model/sortorderfile.h"
#include "processprofile.h"
#include "support/fusedisk.h"
#include "support/otheruser.h"
#include "support/testsupport.h"
#include "webbidservice.h"

namespace {

// A bound on each wait for the program, never reached when it works.
constexpr int kBound = 60000;

// What the program says once it works as the pilot.
const QString kWorksAsHim = QStringLiteral(
    "Velk runs as root on the profile of nobody (user 65534) and works as him from now on.");

// Root's bytes, in root's files that only root may read.
const QByteArray kRootsBytes = "root's own bytes, for root alone";

// The temporary folder where the pilot reaches it (every folder from "/"
// down to it root's and searchable by all), else "/tmp".
QString reachableTemp()
{
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    for (QString at = temp; !at.isEmpty(); at = at == u'/' ? QString() : QFileInfo(at).path()) {
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(at).constData(), &info) != 0 || info.st_uid != 0 ||
            (info.st_mode & S_IXOTH) == 0)
            return QStringLiteral("/tmp");
    }
    return temp;
}

// A folder of the test's own, root's, that everyone may search.
class OpenFolder
{
public:
    OpenFolder() : m_dir(reachableTemp() + QStringLiteral("/velk-root-XXXXXX"))
    {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Makes the folder `path` of root's alone (0700), holding `files` ("name"
// for each, root's 0600 file of root's bytes).
void makeRootOnly(const QString &path, const QStringList &files, mode_t fileMode = 0600)
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
    for (const QString &name : files) {
        const QString file = QDir(path).filePath(name);
        velktest::writeFile(file, kRootsBytes);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), fileMode), 0);
    }
}

// Every item under `folder` and the folder itself (links as links): its
// path from there, owner, group and mode, and a file's bytes.
QStringList itemsOf(const QString &folder)
{
    QStringList items;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths{folder};
    while (it.hasNext())
        paths.append(it.next());
    for (const QString &path : paths) {
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        QString item = QDir(folder).relativeFilePath(path) + QStringLiteral(" %1:%2 %3")
                                                                 .arg(info.st_uid)
                                                                 .arg(info.st_gid)
                                                                 .arg(info.st_mode & 07777, 0, 8);
        if (S_ISREG(info.st_mode))
            item += u' ' + QString::fromLatin1(velktest::readFile(path).toHex());
        items.append(item);
    }
    items.sort();
    return items;
}

// The files under `folder` (no link followed) that hold root's bytes.
QStringList holdingRootsBytes(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink() && velktest::readFile(path).contains(kRootsBytes))
            found.append(path);
    }
    return found;
}

// A Velk started as root: the program at `program` with `arguments`, in
// `environment`; `child` runs in its process before the program does.
class RootVelk
{
public:
    // `input`: the file it reads as its standard input, where not empty.
    RootVelk(const QString &program, const QStringList &arguments,
             const QProcessEnvironment &environment, const std::function<void()> &child = {},
             const QString &input = {})
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        if (child)
            m_process.setChildProcessModifier(child);
        if (!input.isEmpty())
            m_process.setStandardInputFile(input);
        m_process.start(program, arguments);
        m_process.waitForStarted();
    }
    ~RootVelk()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    RootVelk(const RootVelk &) = delete;
    RootVelk &operator=(const RootVelk &) = delete;

    qint64 pid() const { return m_process.processId(); }
    // Chooses the menu item (or the test's action) `item` in the
    // endfromoutside program, as the pilot does.
    void choose(const QString &item)
    {
        m_process.write((item + u'\n').toUtf8());
        m_process.waitForBytesWritten(kBound);
    }
    // Whether it printed a line that starts with `start` before it ended or
    // the bound ran out.
    bool printedLine(const QString &start)
    {
        QDeadlineTimer bound(kBound);
        for (;;) {
            readLines();
            if (std::any_of(m_printed.begin(), m_printed.end(),
                            [&start](const QString &line) { return line.startsWith(start); }))
                return true;
            if (bound.hasExpired() || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
    }
    // Its exit code once it ended by itself within the bound.
    std::optional<int> ended()
    {
        if (!m_process.waitForFinished(kBound) || m_process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        readLines();
        return m_process.exitCode();
    }
    // The lines it printed that start with `start`, without it.
    QStringList printed(const QString &start) const
    {
        QStringList lines;
        for (const QString &line : m_printed) {
            if (line.startsWith(start))
                lines.append(line.mid(start.size()));
        }
        return lines;
    }
    std::string all() const { return m_printed.join(u'\n').toStdString() + '\n' + m_errors; }
    // Whether it wrote the line `line` to its standard error before it
    // ended or the bound ran out.
    bool saidOnError(const QString &line)
    {
        QDeadlineTimer bound(kBound);
        for (;;) {
            if (errors().contains(line))
                return true;
            if (bound.hasExpired() || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
    }
    // The lines it wrote to its standard error.
    QStringList errors()
    {
        m_errors += QString::fromUtf8(m_process.readAllStandardError()).toStdString();
        return QString::fromStdString(m_errors).split(u'\n', Qt::SkipEmptyParts);
    }
    // Ends it at once, and reads what it wrote.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
        readLines();
    }

private:
    void readLines()
    {
        while (m_process.canReadLine())
            m_printed.append(QString::fromUtf8(m_process.readLine()).trimmed());
        m_errors += QString::fromUtf8(m_process.readAllStandardError()).toStdString();
    }

    QProcess m_process;
    QStringList m_printed;
    std::string m_errors;
};

// The fields of the process `pid`'s status that name its ids and its
// capabilities, as "Name: values" with the values one space apart.
QStringList identityOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    QStringList fields;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QString text = QString::fromLatin1(line).simplified();
        for (const char *name : {"Uid:", "Gid:", "Groups:", "CapPrm:", "CapEff:"}) {
            if (text.startsWith(QLatin1StringView(name)))
                fields.append(text);
        }
    }
    return fields;
}

// The pilot's profile with the demo month, in a folder the test gives him.
class PilotsProfile : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can start the program as root";
        ASSERT_TRUE(base.isValid());
        QString failure;
        month = velktest::prepareDemoMonth(profile, failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // The profile is the pilot's from now on.
    void giveToHim() { velktest::giveTree(profile, velktest::kOtherUser, velktest::kOtherGroup); }

    OpenFolder base;
    const QString profile = base.filePath(QStringLiteral("profile"));
    QString month; // the demo month's package folder
};

} // namespace

// Started as root on his profile, the program takes his identity for good
// before it does anything: his user and group, real, effective, saved and
// for the disk, his groups from the user database (nobody is in none but
// his own), and no capability that could take root back. It says so once.
TEST_F(PilotsProfile, TheProgramTakesHisIdentityForGood)
{
    giveToHim();
    RootVelk velk(QStringLiteral(VELK_EXECUTABLE), {}, velktest::profileEnvironment(profile));
    QStringList identity;
    QDeadlineTimer bound(kBound);
    while (!bound.hasExpired()) {
        identity = identityOf(velk.pid());
        if (identity.contains(QStringLiteral("Uid: 65534 65534 65534 65534")))
            break;
        QThread::msleep(10);
    }
    EXPECT_EQ(identity, (QStringList{"Uid: 65534 65534 65534 65534", "Gid: 65534 65534 65534 65534",
                                     "Groups: 65534", "CapPrm: 0000000000000000",
                                     "CapEff: 0000000000000000"}));
    // Said once the ids have changed.
    EXPECT_TRUE(velk.saidOnError(kWorksAsHim)) << velk.all();
    velk.kill();
    EXPECT_EQ(velk.errors().count(kWorksAsHim), 1) << velk.all();
}

namespace {

// The controlling terminal of the process `pid` as the system shows it
// (its device number; 0 for none), or -1 where it cannot be read.
long terminalOf(qint64 pid)
{
    const QByteArray stat = velktest::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype named = stat.lastIndexOf(')');
    if (named < 0)
        return -1;
    // After the name: the state, the parent, the group, the session, the
    // terminal.
    const QList<QByteArray> fields = stat.mid(named + 2).split(' ');
    return fields.size() > 4 ? fields[4].toLong() : -1;
}

} // namespace

// Root's shell ran "exec velk" on his profile: the program leads root's
// session and holds root's terminal (a pseudo-terminal here) as its
// controlling terminal. It gives that terminal up before it works as him,
// takes the hangup the system then sends its own group for no request to
// end and goes on, and a later request still ends it.
TEST_F(PilotsProfile, TheProgramLeadingRootsSessionGivesUpRootsTerminal)
{
    giveToHim();
    const velk::UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(master.valid());
    ASSERT_EQ(::grantpt(master.get()), 0);
    ASSERT_EQ(::unlockpt(master.get()), 0);
    const QByteArray terminal = ::ptsname(master.get());
    RootVelk velk(QStringLiteral(VELK_ENDFROMOUTSIDE), {QStringLiteral("start")},
                  velktest::profileEnvironment(profile), [&terminal] {
                      // A session of its own, whose controlling terminal
                      // the pseudo-terminal is, as a login's shell has.
                      if (::setsid() < 0)
                          ::_exit(127);
                      const int fd = ::open(terminal.constData(), O_RDWR | O_CLOEXEC);
                      if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0)
                          ::_exit(127);
                  });
    ASSERT_TRUE(velk.printedLine(QStringLiteral("started"))) << velk.all();
    EXPECT_EQ(::getsid(pid_t(velk.pid())), pid_t(velk.pid()));
    EXPECT_EQ(terminalOf(velk.pid()), 0);
    EXPECT_EQ(velk.errors().count(kWorksAsHim), 1) << velk.all();
    ::kill(pid_t(velk.pid()), SIGTERM);
    EXPECT_EQ(velk.ended(), 0) << velk.all();
}

namespace {

// A way the pilot's links lead a Velk run as root on his profile into a
// folder only root may enter.
struct LinkedAway
{
    const char *name;
    const char *work;    // of the endfromoutside program
    const char *answers; // to its questions
    // Readies the profile and the root-only folder at `rootOnly`.
    std::function<void(const QString &profile, const QString &month, const QString &rootOnly)>
        before;
    // Done while his month is on screen, before the work.
    std::function<void(const QString &profile, const QString &month, const QString &rootOnly)>
        onScreen;
    bool settingsOfHome; // the settings in his home (no XDG_CONFIG_HOME)
    QStringList told;    // questions and messages he sees ("%1": the month's folder)
};

void hisLink(const QString &target, const QString &link)
{
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(
        ::lchown(QFile::encodeName(link).constData(), velktest::kOtherUser, velktest::kOtherGroup),
        0);
}

const QString kQuitQuestion =
    QStringLiteral("Velk could not save your changes. Quit without saving them?");

} // namespace

// Each way his links lead the program into a folder only root may enter
// (his month's folder swapped for his link while the month is on screen;
// his settings folder, or his settings file, his link there) ends where he
// would end himself: the root-only folder holds exactly what it held, and no
// file he can read holds root's bytes.
TEST_F(PilotsProfile, HisLinksLeadTheProgramNowhereHeCannotGo)
{
    QTemporaryDir serviceFolder(base.filePath(QStringLiteral("service-XXXXXX")));
    WebBidService::Server service(serviceFolder.path());
    const std::optional<QString> failed = service.start();
    ASSERT_FALSE(failed.has_value()) << failed->toStdString();
    ASSERT_TRUE(velktest::useLocalServices(profile, service));
    // His Velk reaches the service's certificate.
    ::chmod(QFile::encodeName(serviceFolder.path()).constData(), 0755);
    ::chmod(QFile::encodeName(service.certificateFile()).constData(), 0644);

    const LinkedAway cases[] = {
        {"the month's folder swapped for his link while on screen, then Submit Bid and Quit",
         "submitbidquit",
         "Quit Without Saving|OK|",
         [](const QString &, const QString &, const QString &rootOnly) {
             makeRootOnly(rootOnly, {QStringLiteral("Sort Order")});
         },
         [](const QString &, const QString &month, const QString &rootOnly) {
             ASSERT_TRUE(QDir().rename(month, month + QStringLiteral(" aside")));
             hisLink(rootOnly, month);
         },
         false,
         {QStringLiteral("The bid receipt could not be written in \"%1\": Permission denied."),
          kQuitQuestion}},
        {"~/.config his link to a root-only folder, Preferences changed, Quit",
         "prefsquit",
         "Quit Without Saving|OK|Cancel|",
         [](const QString &profile, const QString &, const QString &rootOnly) {
             makeRootOnly(rootOnly, {QStringLiteral("Velk.plist")});
             hisLink(rootOnly, profile + QStringLiteral("/.config"));
         },
         {},
         true,
         {}},
        {"Velk.plist his link to root's file that all may read, in a root-only folder",
         "quit",
         "OK|Cancel|",
         [](const QString &profile, const QString &, const QString &rootOnly) {
             makeRootOnly(rootOnly, {QStringLiteral("Velk.plist")}, 0644);
             hisLink(rootOnly + QStringLiteral("/Velk.plist"),
                     profile + QStringLiteral("/config/Velk.plist"));
         },
         {},
         false,
         {}},
    };
    for (const LinkedAway &c : cases) {
        SCOPED_TRACE(c.name);
        const QString rootOnly = base.filePath(QStringLiteral("root-only"));
        QDir(rootOnly).removeRecursively();
        QDir(profile).removeRecursively();
        QString failure;
        ASSERT_EQ(velktest::prepareDemoMonth(profile, failure), month) << failure.toStdString();
        ASSERT_TRUE(velktest::useLocalServices(profile, service));
        giveToHim();
        c.before(profile, month, rootOnly);
        const QStringList rootsBefore = itemsOf(rootOnly);
        QProcessEnvironment environment = velktest::profileEnvironment(profile);
        if (c.settingsOfHome)
            environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        const QString go = base.filePath(QStringLiteral("go"));
        QFile::remove(go);
        environment.insert(QStringLiteral("ENDFROMOUTSIDE_GO"), go);

        RootVelk velk(QStringLiteral(VELK_ENDFROMOUTSIDE),
                      {QString::fromLatin1(c.work), QString::fromLatin1(c.answers)}, environment);
        ASSERT_TRUE(velk.printedLine(QStringLiteral("started"))) << velk.all();
        if (c.onScreen)
            c.onScreen(profile, month, rootOnly);
        velktest::writeFile(go, "");
        EXPECT_EQ(velk.ended(), 0) << velk.all();

        EXPECT_EQ(itemsOf(rootOnly), rootsBefore);
        EXPECT_EQ(holdingRootsBytes(profile), QStringList{});
        EXPECT_EQ(velk.errors().count(kWorksAsHim), 1) << velk.all();
        QStringList told;
        for (const QString &text : c.told)
            told.append(text.contains(QStringLiteral("%1")) ? text.arg(month) : text);
        if (!told.isEmpty()) {
            EXPECT_EQ(velk.printed(QStringLiteral("asked ")), told) << velk.all();
        }
        if (QLatin1StringView(c.work) == QLatin1StringView("prefsquit")) {
            EXPECT_EQ(velk.printed(QStringLiteral("saved ")), QStringList{"Ann"}) << velk.all();
        }
    }
}

// Root on root's own profile works as root: an edit saved is in the bid
// order, and the file is root's.
TEST(RootOnItsOwnProfile, TheProgramWorksAsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start the program as root";
    QTemporaryDir profile;
    QString failure;
    const QString month = velktest::prepareDemoMonth(profile.path(), failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString sortOrder = month + QStringLiteral("/Sort Order");
    QFile::remove(sortOrder);

    RootVelk velk(QStringLiteral(VELK_ENDFROMOUTSIDE), {QStringLiteral("editquit")},
                  velktest::profileEnvironment(profile.path()));
    EXPECT_EQ(velk.ended(), 0) << velk.all();
    const QStringList moved = velk.printed(QStringLiteral("moved "));
    ASSERT_EQ(moved.size(), 1) << velk.all();
    const std::optional<velk::SortOrderContents> saved =
        velk::decodeSortOrder(velktest::readFile(sortOrder));
    ASSERT_TRUE(saved && !saved->order.isEmpty());
    EXPECT_EQ(saved->order.first(), moved.first().toInt());
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(sortOrder).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, 0U);
    EXPECT_EQ(info.st_gid, 0U);
    EXPECT_FALSE(velk.errors().join(u'\n').contains(QStringLiteral("works as"))) << velk.all();
}

// Where it cannot work as one user (his home and a settings folder of
// root's; a change of identity the system refuses; a home of root's in a
// folder every user, or a group whose users cannot be told, may write in)
// the program says why and ends before it makes anything.
TEST(RootOnTheProfiles, TheProgramSaysWhyAndEndsWhereItCannotWorkAsOneUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start the program as root";
    OpenFolder base;
    ASSERT_TRUE(base.isValid());
    const QString settings = base.filePath(QStringLiteral("settings"));
    const QString shared = base.filePath(QStringLiteral("shared"));
    // A folder its group may write in, a group the user database has no
    // entry for (as a directory service's that is not listed).
    const QString grouped = base.filePath(QStringLiteral("grouped"));
    gid_t unlisted = 47000;
    while (::getgrgid(unlisted))
        ++unlisted;
    const struct
    {
        const char *name;
        QString home;
        bool his;       // the home folder is his, not root's
        QString config; // XDG_CONFIG_HOME and XDG_DATA_HOME set, where not empty
        std::function<void()> child;
        QString why;
    } cases[] = {
        {"root's settings folder and his data folder",
         base.filePath(QStringLiteral("home")),
         true,
         settings,
         {},
         QStringLiteral("Velk does not start as root on this profile: the settings folder "
                        "(XDG_CONFIG_HOME) \"") +
             settings +
             QStringLiteral("\" belongs to root (user 0) and the data folder (XDG_DATA_HOME) \"") +
             base.filePath(QStringLiteral("home")) +
             QStringLiteral("/.local/share\" to nobody (user 65534). Start it as the user whose "
                            "profile it is.")},
        {"a system that refuses the change of user", base.filePath(QStringLiteral("home")), true,
         base.filePath(QStringLiteral("home/.config")),
         [] {
             // This process, and the program after it, can no longer
             // change its user.
             if (::prctl(PR_CAPBSET_DROP, CAP_SETUID, 0, 0, 0) != 0)
                 ::_exit(127);
         },
         QStringLiteral("Velk does not start as root on the profile of nobody (user 65534): it "
                        "could not work as him (setresuid failed: Operation not permitted).")},
        {"a home of root's in a folder every user may write in",
         shared + QStringLiteral("/home"),
         false,
         {},
         {},
         QStringLiteral("Velk does not start as root on this profile: the settings folder \"") +
             shared +
             QStringLiteral("/home/.config\" lies in folders every user may change. Start it as "
                            "the user whose profile it is.")},
        {"a home of root's in a folder of a group whose users cannot be told",
         grouped + QStringLiteral("/home"),
         false,
         {},
         {},
         QStringLiteral("Velk does not start as root on this profile: the settings folder \"") +
             grouped +
             QStringLiteral("/home/.config\" lies in folders every user may change, as the users "
                            "of group %1 cannot all be told. Start it as the user whose profile "
                            "it is.")
                 .arg(unlisted)},
    };
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(grouped));
    ASSERT_EQ(::chown(QFile::encodeName(grouped).constData(), 0, unlisted), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(grouped).constData(), 0775), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &folder : {c.home, settings}) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        if (c.his)
            velktest::giveTree(c.home, velktest::kOtherUser, velktest::kOtherGroup);
        QProcessEnvironment environment = velktest::profileEnvironment(c.home);
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        if (!c.config.isEmpty()) {
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), c.config);
            environment.insert(QStringLiteral("XDG_DATA_HOME"),
                               c.home + QStringLiteral("/.local/share"));
        }

        RootVelk velk(QStringLiteral(VELK_EXECUTABLE), {}, environment, c.child);
        EXPECT_EQ(velk.ended(), 1) << velk.all();
        EXPECT_EQ(velk.errors(), QStringList{c.why}) << velk.all();
        EXPECT_EQ(velktest::filesUnder(c.home), QStringList{});
        EXPECT_EQ(QDir(c.home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{});
        EXPECT_EQ(QDir(settings).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{});
    }
}

namespace {

// What a process of the pilot's (uid 65534, a session of his own) can open
// of the process `pid`'s: its environment, its descriptors.
struct HisView
{
    bool environment = true;
    bool descriptors = true;
};

HisView whatHeOpens(qint64 pid)
{
    const QByteArray environ = QStringLiteral("/proc/%1/environ").arg(pid).toLocal8Bit();
    const QByteArray fds = QStringLiteral("/proc/%1/fd").arg(pid).toLocal8Bit();
    const pid_t child = ::fork();
    if (child == 0) {
        int opened = 0;
        if (::setsid() < 0 || ::setgroups(0, nullptr) != 0 ||
            ::setresgid(velktest::kOtherGroup, velktest::kOtherGroup, velktest::kOtherGroup) != 0 ||
            ::setresuid(velktest::kOtherUser, velktest::kOtherUser, velktest::kOtherUser) != 0)
            ::_exit(127);
        const int environment = ::open(environ.constData(), O_RDONLY);
        if (environment >= 0) {
            char byte;
            opened |= ::read(environment, &byte, 1) >= 0 ? 1 : 0;
        }
        if (DIR *listing = ::opendir(fds.constData())) {
            opened |= ::readdir(listing) ? 2 : 0;
            ::closedir(listing);
        }
        ::_exit(opened);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 3)
        return {};
    return {(WEXITSTATUS(status) & 1) != 0, (WEXITSTATUS(status) & 2) != 0};
}

} // namespace

// Root starts the program on his profile from a terminal of its own: its
// standard input a file only root may read, a variable of root's set. While
// it works as him, nothing of root's reaches him: his own processes open
// neither its environment nor its descriptors, it reads nothing from root's
// file, and its session is its own (root's terminal is not its terminal).
// Its month lies on a network disk they share; an edit, the disk stops
// answering, one request to end: the end waits for the disk, which answers
// seven seconds later, and the edit is saved.
TEST_F(PilotsProfile, NothingOfRootsReachesHimAndAnEndWaitsForHisDisk)
{
    const velktest::FuseDisk disk = velktest::FuseDisk::sharedByItsUsers();
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    const QString rootOnly = base.filePath(QStringLiteral("root-only"));
    makeRootOnly(rootOnly, {QStringLiteral("input")});
    const QStringList rootsBefore = itemsOf(rootOnly);
    // February, as he keeps it on the disk, linked in under its name.
    QDirIterator files(month, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        velktest::writeFile(disk.path() + path.mid(month.size()), velktest::readFile(path));
    }
    ASSERT_TRUE(QDir(month).removeRecursively());
    ASSERT_TRUE(QFile::link(disk.path(), month));
    giveToHim();
    velktest::giveTree(disk.path(), velktest::kOtherUser, velktest::kOtherGroup);
    const QString go = base.filePath(QStringLiteral("go"));
    QProcessEnvironment environment = velktest::profileEnvironment(profile);
    environment.insert(QStringLiteral("ENDFROMOUTSIDE_GO"), go);
    environment.insert(QStringLiteral("ROOTS_OWN"), QString::fromLatin1(kRootsBytes));
    const QString input = rootOnly + QStringLiteral("/input");

    RootVelk velk(QStringLiteral(VELK_ENDFROMOUTSIDE), {QStringLiteral("edit")}, environment, {},
                  input);
    ASSERT_TRUE(velk.printedLine(QStringLiteral("started"))) << velk.all();
    const HisView his = whatHeOpens(velk.pid());
    EXPECT_FALSE(his.environment);
    EXPECT_FALSE(his.descriptors);
    const QString input0 = QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/0").arg(velk.pid()));
    EXPECT_EQ(input0, QStringLiteral("/dev/null"));
    EXPECT_EQ(::getsid(pid_t(velk.pid())), pid_t(velk.pid()));

    velktest::writeFile(go, "");
    ASSERT_TRUE(velk.printedLine(QStringLiteral("moved "))) << velk.all();
    const QStringList moved = velk.printed(QStringLiteral("moved "));
    ASSERT_EQ(moved.size(), 1);
    std::optional<int> ended;
    {
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(7));
        ASSERT_TRUE(stopped.stopped());
        ::kill(pid_t(velk.pid()), SIGTERM);
        ended = velk.ended();
        EXPECT_TRUE(stopped.outlasted());
    }
    EXPECT_EQ(ended, 0) << velk.all();
    const std::optional<velk::SortOrderContents> saved =
        velk::decodeSortOrder(velktest::readFile(disk.path() + QStringLiteral("/Sort Order")));
    ASSERT_TRUE(saved && !saved->order.isEmpty());
    EXPECT_EQ(saved->order.first(), moved.first().toInt());
    EXPECT_EQ(itemsOf(rootOnly), rootsBefore);
    EXPECT_EQ(velk.errors().count(kWorksAsHim), 1) << velk.all();
}

// Root on folders of his that the home folder alone does not tell, and on
// root's own profile that leads to a month of his: the program judges every
// folder it uses, and writes nothing of root's through his links. HOME
// root's, ~/.config and ~/.local his, his settings file a link to root's
// file: it works as him, and the change he saves cannot reach root's file.
// Root's own profile whose month is root's link to a folder of his, his bid
// order there a link to root's file: the month is not opened, an edit and
// Quit write nothing there. Root's files hold what they held, and no file of
// his holds root's bytes.
TEST_F(PilotsProfile, TheProgramJudgesEveryFolderItUses)
{
    const struct
    {
        const char *name;
        bool his;            // the program works as him
        QStringList chosen;  // on its standard input, once started
        QStringList answers; // to its questions
        QString told;        // what it tells, "%1": the month's name
    } cases[] = {
        {"HOME root's, ~/.config and ~/.local his, his settings a link to root's file",
         true,
         {},
         {QStringLiteral("Quit Without Saving|OK|Cancel|")},
         {}},
        {"root's own profile, its month root's link to his folder, his bid order a link to "
         "root's file",
         false,
         {QStringLiteral("!editsave"), QStringLiteral("FileQuit")},
         {QStringLiteral("OK|")},
         QStringLiteral("The bid month %1 belongs to nobody (user 65534): start Velk as him.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString rootOnly = base.filePath(QStringLiteral("root-only"));
        const QString hisMonth = base.filePath(QStringLiteral("his month"));
        for (const QString &folder : {rootOnly, hisMonth, profile})
            QDir(folder).removeRecursively();
        QString failure;
        ASSERT_EQ(velktest::prepareDemoMonth(profile, failure), month) << failure.toStdString();
        makeRootOnly(rootOnly, {QStringLiteral("Velk.plist"), QStringLiteral("Sort Order")});
        QProcessEnvironment environment = velktest::profileEnvironment(profile);
        QString work = QStringLiteral("start");
        if (c.his) {
            // His folders where Velk finds them by HOME alone.
            ASSERT_TRUE(QDir(profile).rename(QStringLiteral("config"), QStringLiteral(".config")));
            ASSERT_TRUE(QDir().mkpath(profile + QStringLiteral("/.local")));
            ASSERT_TRUE(
                QDir(profile).rename(QStringLiteral("data"), QStringLiteral(".local/share")));
            // His run-time folder, which he cannot make in root's home (Qt
            // would make one in the temporary folder and leave it there).
            ASSERT_TRUE(QDir().mkpath(profile + QStringLiteral("/runtime")));
            ASSERT_EQ(
                ::chmod(QFile::encodeName(profile + QStringLiteral("/runtime")).constData(), 0700),
                0);
            for (const char *name : {".config", ".local", "runtime"})
                velktest::giveTree(profile + u'/' + QLatin1StringView(name), velktest::kOtherUser,
                                   velktest::kOtherGroup);
            hisLink(rootOnly + QStringLiteral("/Velk.plist"),
                    profile + QStringLiteral("/.config/Velk.plist"));
            environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
            environment.remove(QStringLiteral("XDG_DATA_HOME"));
            work = QStringLiteral("prefsquit");
        } else {
            ASSERT_TRUE(QDir().rename(month, hisMonth));
            ASSERT_TRUE(QFile::link(hisMonth, month));
            velktest::giveTree(hisMonth, velktest::kOtherUser, velktest::kOtherGroup);
            hisLink(rootOnly + QStringLiteral("/Sort Order"),
                    hisMonth + QStringLiteral("/Sort Order"));
        }
        const QStringList rootsBefore = itemsOf(rootOnly);

        RootVelk velk(QStringLiteral(VELK_ENDFROMOUTSIDE), QStringList{work} + c.answers,
                      environment);
        ASSERT_TRUE(velk.printedLine(QStringLiteral("started"))) << velk.all();
        for (const QString &item : c.chosen)
            velk.choose(item);
        EXPECT_EQ(velk.ended(), 0) << velk.all();

        EXPECT_EQ(itemsOf(rootOnly), rootsBefore);
        EXPECT_EQ(holdingRootsBytes(profile), QStringList{});
        EXPECT_EQ(holdingRootsBytes(hisMonth), QStringList{});
        EXPECT_EQ(velk.errors().count(kWorksAsHim), c.his ? 1 : 0) << velk.all();
        if (!c.told.isEmpty()) {
            EXPECT_TRUE(velk.printed(QStringLiteral("asked "))
                            .contains(c.told.arg(QFileInfo(month).fileName())))
                << velk.all();
        }
    }
}
