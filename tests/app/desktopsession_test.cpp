// Velk on an X display of the test's own: the programs Velk and the
// libraries it uses start there hold no request to end blocked, whatever
// session bus the desktop gives; where the display cannot be reached or
// does not let Velk in, Velk says why in its own words and ends; and a Velk
// root starts on the pilot's profile gives them his environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "owndisplay.h"
#include "processprofile.h"
#include "support/otheruser.h"
#include "support/testsupport.h"

namespace {

// A bound on each wait, never reached when Velk works.
constexpr int kBound = 60000;

// The programs Velk or its libraries may start on X (the D-Bus library's
// starter of a session bus, the bus itself, the desktop's opener of files
// and addresses), as stand-ins first on the PATH: each writes to `record`
// its name, the signals it holds blocked (as the system shows them) and the
// session bus it was given, and starts nothing. (The D-Bus library tries
// its own folder's dbus-launch before the PATH: where that program is
// installed it runs in place of the stand-in.)
void putStandIns(const QString &bin, const QString &record)
{
    for (const char *name : {"dbus-launch", "dbus-daemon", "xdg-open"}) {
        const QString path = QDir(bin).filePath(QString::fromLatin1(name));
        velktest::writeFile(path, QByteArray("#!/bin/sh\n"
                                             "while read -r field value; do\n"
                                             "    [ \"$field\" = SigBlk: ] && blocked=$value\n"
                                             "done < /proc/$$/status\n"
                                             "printf '%s %s %s\\n' ") +
                                      name +
                                      " \"$blocked\" \"${DBUS_SESSION_BUS_ADDRESS-unset}\" >> '" +
                                      QFile::encodeName(record) + "'\nexit 1\n");
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    }
}

// Makes a socket file at `path` that no one listens on: a connection to it
// is refused at once.
void makeSocketFile(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    const int bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::close(fd);
    ASSERT_EQ(bound, 0);
}

// Makes the demo profile of today's month at `profile`, with the hotel list
// a download brought. Answers the title of the month's window once the
// month is open, empty where the profile could not be made.
QString profileWithHotelList(const QString &profile)
{
    QString failure;
    velktest::prepareDemoMonth(profile, failure);
    if (!failure.isEmpty())
        return {};
    velktest::writeFile(profile + QStringLiteral("/data/Velk/Hotlist.pdf"), "%PDF-1.4\n%%EOF\n");
    const PackageGen::Options demo = velktest::demoMonthPackage();
    return QLocale::c().monthName(demo.month) + u' ' + QString::number(demo.year);
}

// View > Hotel List, as the pilot chooses it with the keys.
const QStringList kOpenHotelList{QStringLiteral("Alt+v"), QStringLiteral("Down"),
                                 QStringLiteral("Return")};

// Velk on X with no desktop of a kind with an opener of its own.
void onPlainX(QProcessEnvironment &environment, const velktest::OwnDisplay &display)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    for (const char *desktop : {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP",
                                "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        environment.remove(QString::fromLatin1(desktop));
}

// The session bus the desktop gives Velk.
struct GivenBus
{
    const char *name;
    // Readies the runtime folder `runtime` and the environment.
    std::function<void(const QString &runtime, QProcessEnvironment &environment)> give;
    // What the programs Velk starts are given (empty: not looked at).
    std::function<QString(const QString &runtime)> theyAreGiven;
};

// How the program ended, started in `environment`: its exit code where it
// ended by itself within the bound as a program ends (no signal), and the
// lines it wrote to its standard error.
struct Ending
{
    std::optional<int> status;
    QStringList errors;
};

Ending endingOf(const QProcessEnvironment &environment)
{
    QProcess velk;
    velk.setProcessEnvironment(environment);
    velk.start(QStringLiteral(VELK_EXECUTABLE), QStringList{});
    Ending ending;
    if (velk.waitForFinished(kBound) && velk.exitStatus() == QProcess::NormalExit)
        ending.status = velk.exitCode();
    velk.kill();
    velk.waitForFinished();
    ending.errors = QString::fromUtf8(velk.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return ending;
}

// Root's display, in a folder of the test's own that the pilot may pass
// through (its socket lies there, and so does his profile), for a Velk
// root starts on his profile.
class RootOnHisProfile : public testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can start the program as root";
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ReadOther |
                                                             QFile::ExeOther));
        display.emplace(folder.path());
        if (!display->whyNone().isEmpty())
            GTEST_SKIP() << display->whyNone().toStdString();
    }

    QTemporaryDir folder;
    std::optional<velktest::OwnDisplay> display;
    const QString profile = folder.filePath(QStringLiteral("profile"));
};

} // namespace

// Started on X, where Qt uses D-Bus (themes, accessibility), Velk opens the
// hotel list as the pilot opens it (Alt+V, Down to Hotel List, Return),
// which starts the desktop's opener. Every program that ran holds none of
// SIGTERM, SIGHUP and SIGINT blocked: not the opener, and not what the
// D-Bus library starts where the desktop gives no session bus (su, sudo,
// ssh -X). A session bus that is given reaches the opener as it was given.
TEST(DesktopSession, NoProgramVelkOrItsLibrariesStartHoldsARequestToEnd)
{
    QTemporaryDir folder;
    const velktest::OwnDisplay display(folder.path());
    if (!display.whyNone().isEmpty())
        GTEST_SKIP() << display.whyNone().toStdString();
    const QString profile = folder.filePath(QStringLiteral("profile"));
    const QString month = profileWithHotelList(profile);
    ASSERT_FALSE(month.isEmpty());
    const QString bin = folder.filePath(QStringLiteral("bin"));
    const QString record = folder.filePath(QStringLiteral("started"));
    putStandIns(bin, record);

    const GivenBus cases[] = {
        {"none: no address, an empty runtime folder",
         [](const QString &, QProcessEnvironment &environment) {
             environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
         },
         {}},
        {"an address in the environment",
         [](const QString &runtime, QProcessEnvironment &environment) {
             environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                QStringLiteral("unix:path=") + runtime +
                                    QStringLiteral("/named-bus"));
         },
         [](const QString &runtime) {
             return QStringLiteral("unix:path=") + runtime + QStringLiteral("/named-bus");
         }},
        {"the user's bus socket in the runtime folder",
         [](const QString &runtime, QProcessEnvironment &environment) {
             environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
             makeSocketFile(runtime + QStringLiteral("/bus"));
         },
         [](const QString &) { return QStringLiteral("unset"); }},
    };
    for (const GivenBus &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(record);
        const QString runtime =
            folder.filePath(QStringLiteral("runtime-") + QString::number(&c - cases));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = velktest::profileEnvironment(profile);
        onPlainX(environment, display);
        environment.insert(QStringLiteral("XAUTHORITY"), display.cookieFile());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("PATH"),
                           bin + u':' + environment.value(QStringLiteral("PATH")));
        c.give(runtime, environment);

        QProcess velk;
        velk.setProcessEnvironment(environment);
        velk.start(QStringLiteral(VELK_EXECUTABLE), QStringList{});
        ASSERT_TRUE(velk.waitForStarted());
        const auto end = qScopeGuard([&velk] {
            velk.kill();
            velk.waitForFinished();
        });
        ASSERT_TRUE(display.pressKeys(velk.processId(), month, kOpenHotelList))
            << velk.readAllStandardError().toStdString();
        QStringList started;
        const QDeadlineTimer bound(kBound);
        while (!started.join(u'\n').contains(QLatin1String("xdg-open ")) &&
               velk.state() == QProcess::Running && !bound.hasExpired()) {
            velk.waitForFinished(20);
            started =
                QString::fromUtf8(velktest::readFile(record)).split(u'\n', Qt::SkipEmptyParts);
        }
        ::kill(pid_t(velk.processId()), SIGTERM);
        EXPECT_TRUE(velk.waitForFinished(kBound));
        started = QString::fromUtf8(velktest::readFile(record)).split(u'\n', Qt::SkipEmptyParts);

        bool opened = false;
        for (const QString &line : started) {
            const QStringList fields = line.split(u' ');
            ASSERT_EQ(fields.size(), 3) << line.toStdString();
            EXPECT_EQ(fields[1], QStringLiteral("0000000000000000")) << line.toStdString();
            if (fields[0] == QLatin1String("xdg-open")) {
                opened = true;
                if (c.theyAreGiven) {
                    EXPECT_EQ(fields[2], c.theyAreGiven(runtime));
                }
            }
        }
        EXPECT_TRUE(opened) << started.join(u'\n').toStdString() << '\n'
                            << velk.readAllStandardError().toStdString();
    }
}

// A display that does not exist: Velk names it, says that no window can
// open, and ends with status 1, not with an abort.
TEST(DesktopSession, VelkSaysWhyNoWindowCanOpenWhereTheDisplayCannotBeReached)
{
    QTemporaryDir profile;
    QProcessEnvironment environment = velktest::profileEnvironment(profile.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString missing = velktest::displayThatDoesNotExist();
    environment.insert(QStringLiteral("DISPLAY"), missing);

    const Ending ending = endingOf(environment);
    EXPECT_EQ(ending.status, std::optional<int>(1)) << ending.errors.join(u'\n').toStdString();
    EXPECT_TRUE(ending.errors.contains(
        QStringLiteral("Velk cannot open a window: the display \"%1\" (DISPLAY) cannot be "
                       "reached, or does not let Velk in. Start Velk on a display that runs and "
                       "lets you in.")
            .arg(missing)))
        << ending.errors.join(u'\n').toStdString();
}

// Started as root on the pilot's profile, Velk works as him; the display's
// cookie file (XAUTHORITY) is root's alone, so the display does not let
// him in (only the cookie file's own mode keeps him from it). Velk says
// so in its own words, with what to do, and ends with status 1, not with
// an abort.
TEST_F(RootOnHisProfile, VelkSaysWhyTheDisplayDoesNotLetInThePilotItWorksAs)
{
    for (const char *inside : {"config", "data"})
        ASSERT_TRUE(QDir(profile).mkpath(QString::fromLatin1(inside)));
    velktest::giveTree(profile, velktest::kOtherUser, velktest::kOtherGroup);
    QProcessEnvironment environment = velktest::profileEnvironment(profile);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display->name());
    environment.insert(QStringLiteral("XAUTHORITY"), display->cookieFile());

    const Ending ending = endingOf(environment);
    EXPECT_EQ(ending.status, std::optional<int>(1)) << ending.errors.join(u'\n').toStdString();
    EXPECT_TRUE(ending.errors.contains(
        QStringLiteral("Velk cannot open a window: the display \"%1\" (DISPLAY) does not let in "
                       "nobody (user 65534), whom Velk works as: its cookie file \"%2\" "
                       "(XAUTHORITY) is not his to read. Start Velk as nobody, or give him the "
                       "display (for example with \"xhost +si:localuser:nobody\" as the "
                       "display's user).")
            .arg(display->name(), display->cookieFile())))
        << ending.errors.join(u'\n').toStdString();
}

namespace {

// The environment a program was started with, as the system keeps it
// (/proc/<pid>/environ): its variables, each "name=value".
QMap<QString, QString> variablesOf(const QByteArray &given)
{
    QMap<QString, QString> variables;
    for (const QByteArray &variable : given.split('\0')) {
        const qsizetype equals = variable.indexOf('=');
        if (equals > 0)
            variables.insert(QString::fromUtf8(variable.left(equals)),
                             QString::fromUtf8(variable.mid(equals + 1)));
    }
    return variables;
}

} // namespace

// Root starts Velk on the pilot's profile with root's whole environment
// (sudo's variables, root's mail and a token of root's, root's session bus),
// and his display's cookie file his to read. Velk works as him and opens the
// hotel list as he opens it: the desktop's opener it starts (a stand-in,
// the one on the fixed search path) holds nothing of root's; his display
// and language are there, and his name, home, shell and folders.
TEST_F(RootOnHisProfile, TheOpenerVelkStartsGetsHisEnvironment)
{
    const QString month = profileWithHotelList(profile);
    ASSERT_FALSE(month.isEmpty());
    // His own copy of the display's cookie.
    const QString cookie = profile + QStringLiteral("/.Xauthority");
    velktest::writeFile(cookie, velktest::readFile(display->cookieFile()));
    ASSERT_TRUE(QFile::setPermissions(cookie, QFile::ReadOwner | QFile::WriteOwner));
    velktest::giveTree(profile, velktest::kOtherUser, velktest::kOtherGroup);
    // The opener, where the search path a program of his gets finds it: in
    // a folder put over /usr/local/bin for Velk alone (a mount namespace of
    // its own). It keeps its environment in his profile.
    const QString bin = folder.filePath(QStringLiteral("bin"));
    const QString opened = profile + QStringLiteral("/opener-environment");
    velktest::writeFile(bin + QStringLiteral("/xdg-open"),
                        "#!/bin/sh\ncat /proc/$$/environ > '" + QFile::encodeName(opened) +
                            ".part'\nmv '" + QFile::encodeName(opened) + ".part' '" +
                            QFile::encodeName(opened) + "'\n");
    for (const QString &reached : {bin, bin + QStringLiteral("/xdg-open")})
        ASSERT_EQ(::chmod(QFile::encodeName(reached).constData(), 0755), 0);
    const QByteArray binPath = QFile::encodeName(bin);

    const QByteArray rootsToken = "a token of root's, for root alone";
    QProcessEnvironment environment = velktest::profileEnvironment(profile);
    onPlainX(environment, *display);
    environment.insert(QStringLiteral("XAUTHORITY"), cookie);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    const std::pair<const char *, QString> roots[] = {
        {"SUDO_USER", QStringLiteral("nobody")},
        {"SUDO_UID", QStringLiteral("65534")},
        {"SUDO_COMMAND", QStringLiteral("/usr/bin/velk")},
        {"MAIL", QStringLiteral("/var/mail/root")},
        {"ROOT_TOKEN", QString::fromLatin1(rootsToken)},
        {"USER", QStringLiteral("root")},
        {"LOGNAME", QStringLiteral("root")},
        {"SHELL", QStringLiteral("/bin/bash")},
        {"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=/run/user/0/bus")},
        {"XDG_CACHE_HOME", QStringLiteral("/root/.cache")},
        {"PATH", QStringLiteral("/root/bin:") + environment.value(QStringLiteral("PATH"))},
    };
    for (const auto &[name, value] : roots)
        environment.insert(QString::fromLatin1(name), value);

    QProcess velk;
    velk.setProcessEnvironment(environment);
    velk.setChildProcessModifier([&binPath] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(binPath.constData(), "/usr/local/bin", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(127);
    });
    velk.start(QStringLiteral(VELK_EXECUTABLE), QStringList{});
    ASSERT_TRUE(velk.waitForStarted());
    const auto end = qScopeGuard([&velk] {
        velk.kill();
        velk.waitForFinished();
    });
    ASSERT_TRUE(display->pressKeys(velk.processId(), month, kOpenHotelList))
        << velk.readAllStandardError().toStdString();
    const QDeadlineTimer bound(kBound);
    while (!QFile::exists(opened) && velk.state() == QProcess::Running && !bound.hasExpired())
        velk.waitForFinished(20);
    ::kill(pid_t(velk.processId()), SIGTERM);
    EXPECT_TRUE(velk.waitForFinished(kBound));
    const QByteArray given = velktest::readFile(opened);
    ASSERT_FALSE(given.isEmpty()) << velk.readAllStandardError().toStdString();

    const QMap<QString, QString> his = variablesOf(given);
    EXPECT_FALSE(given.contains(rootsToken));
    for (const char *name :
         {"SUDO_USER", "SUDO_UID", "SUDO_COMMAND", "MAIL", "ROOT_TOKEN", "XDG_CACHE_HOME"})
        EXPECT_FALSE(his.contains(QString::fromLatin1(name))) << name;
    const passwd *entry = ::getpwuid(velktest::kOtherUser);
    ASSERT_NE(entry, nullptr);
    const std::pair<const char *, QString> expected[] = {
        {"DISPLAY", display->name()},
        {"XAUTHORITY", cookie},
        {"LANG", QStringLiteral("C.UTF-8")},
        {"USER", QStringLiteral("nobody")},
        {"LOGNAME", QStringLiteral("nobody")},
        {"HOME", QFile::decodeName(entry->pw_dir)},
        {"SHELL", QFile::decodeName(entry->pw_shell)},
        {"PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin")},
        {"XDG_CONFIG_HOME", profile + QStringLiteral("/config")},
        {"XDG_DATA_HOME", profile + QStringLiteral("/data")},
        {"XDG_RUNTIME_DIR", profile + QStringLiteral("/runtime")},
        {"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("disabled:")},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(his.value(QString::fromLatin1(name)), value) << name;
}
