// Velk on an X display of the test's own: the programs Velk and the
// libraries it uses start there hold no request to end blocked, whatever
// session bus the desktop gives; where the display cannot be reached or
// does not let Velk in, Velk says why in its own words and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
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
    QString failure;
    velktest::prepareDemoMonth(profile, failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The month's window, once the month is open, is titled with it.
    const PackageGen::Options demo = velktest::demoMonthPackage();
    const QString month = QLocale::c().monthName(demo.month) + u' ' + QString::number(demo.year);
    // The hotel list a download brought.
    velktest::writeFile(profile + QStringLiteral("/data/Velk/Hotlist.pdf"), "%PDF-1.4\n%%EOF\n");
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
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("XAUTHORITY"), display.cookieFile());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("PATH"),
                           bin + u':' + environment.value(QStringLiteral("PATH")));
        // No desktop of a kind with an opener of its own.
        for (const char *desktop :
             {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
              "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            environment.remove(QString::fromLatin1(desktop));
        c.give(runtime, environment);

        QProcess velk;
        velk.setProcessEnvironment(environment);
        velk.start(QStringLiteral(VELK_EXECUTABLE), QStringList{});
        ASSERT_TRUE(velk.waitForStarted());
        const auto end = qScopeGuard([&velk] {
            velk.kill();
            velk.waitForFinished();
        });
        ASSERT_TRUE(display.pressKeys(
            velk.processId(), month,
            {QStringLiteral("Alt+v"), QStringLiteral("Down"), QStringLiteral("Return")}))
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
// him in. Velk says so in its own words, with what to do, and ends with
// status 1, not with an abort.
TEST(DesktopSession, VelkSaysWhyTheDisplayDoesNotLetInThePilotItWorksAs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start the program as root";
    QTemporaryDir folder;
    // Only the cookie file's own mode keeps him from it.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
    const velktest::OwnDisplay display(folder.path());
    if (!display.whyNone().isEmpty())
        GTEST_SKIP() << display.whyNone().toStdString();
    const QString profile = folder.filePath(QStringLiteral("profile"));
    for (const char *inside : {"config", "data"})
        ASSERT_TRUE(QDir(profile).mkpath(QString::fromLatin1(inside)));
    velktest::giveTree(profile, velktest::kOtherUser, velktest::kOtherGroup);
    QProcessEnvironment environment = velktest::profileEnvironment(profile);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("XAUTHORITY"), display.cookieFile());

    const Ending ending = endingOf(environment);
    EXPECT_EQ(ending.status, std::optional<int>(1)) << ending.errors.join(u'\n').toStdString();
    EXPECT_TRUE(ending.errors.contains(
        QStringLiteral("Velk cannot open a window: the display \"%1\" (DISPLAY) does not let in "
                       "nobody (user 65534), whom Velk works as: its cookie file \"%2\" "
                       "(XAUTHORITY) is not his to read. Start Velk as nobody, or give him the "
                       "display (for example with \"xhost +si:localuser:nobody\" as the "
                       "display's user).")
            .arg(display.name(), display.cookieFile())))
        << ending.errors.join(u'\n').toStdString();
}
