// Quit as the pilot, an ordinary user, where he made the month read-only:
// "Sort Order" (to keep the order he submitted) or the whole package folder
// (an old month he keeps). Nothing changed, Quit ends Velk; with an edit it
// asks once, Return and Escape stay, and the other button ends Velk without
// the edit. The files stay as he made them.
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "processprofile.h"
#include "support/testsupport.h"

namespace {

// A bound on each wait for the program, never reached when it works.
constexpr int kBound = 60000;
// The unprivileged user the program runs as ("nobody").
constexpr uid_t kPilot = 65534;

bool chownTree(const QString &top)
{
    bool all = ::chown(QFile::encodeName(top).constData(), kPilot, kPilot) == 0;
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all = ::lchown(QFile::encodeName(it.next()).constData(), kPilot, kPilot) == 0 && all;
    return all;
}

// The endfromoutside program at `program` doing `work` as the pilot on `profile`, each
// question answered with `answer`; answers what it printed until it ended
// or printed "stayed", and whether it ended by itself, well.
struct PilotRun
{
    QStringList printed;
    bool ended = false;
};

PilotRun runAsPilot(const QString &program, const QString &profile, const QString &work,
                    const QString &answer)
{
    QProcess velk;
    velk.setProcessEnvironment(velktest::profileEnvironment(profile));
    velk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    velk.setChildProcessModifier([] {
        // Failing here the program never runs as root: it ends at once.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kPilot, kPilot, kPilot) != 0 ||
            ::setresuid(kPilot, kPilot, kPilot) != 0)
            ::_exit(127);
    });
    QStringList arguments{work};
    if (!answer.isEmpty())
        arguments.append(answer);
    velk.start(program, arguments);
    PilotRun run;
    if (!velk.waitForStarted())
        return run;
    QDeadlineTimer bound(kBound);
    while (!bound.hasExpired()) {
        velk.waitForReadyRead(100);
        while (velk.canReadLine())
            run.printed.append(QString::fromUtf8(velk.readLine()).trimmed());
        if (run.printed.contains(QStringLiteral("stayed")) || velk.state() != QProcess::Running)
            break;
    }
    if (velk.state() == QProcess::Running && !run.printed.contains(QStringLiteral("stayed")))
        velk.kill();
    else if (velk.state() == QProcess::Running)
        ::kill(pid_t(velk.processId()), SIGTERM);
    else
        run.ended = velk.exitStatus() == QProcess::NormalExit && velk.exitCode() == 0;
    velk.waitForFinished(kBound);
    run.printed.append(QString::fromUtf8(velk.readAll()).split(u'\n', Qt::SkipEmptyParts));
    return run;
}

QStringList startingWith(const QStringList &lines, const QString &start)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(start))
            found.append(line.mid(start.size()));
    }
    return found;
}

} // namespace

TEST(QuitReadOnly, NothingChangedEndsVelkAndAnEditIsAskedAbout)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a program as another user";
    QTemporaryDir programs;
    const QString program =
        velktest::programForThePilot(QStringLiteral(VELK_ENDFROMOUTSIDE), programs.path());
    ASSERT_FALSE(program.isEmpty());
    const struct
    {
        const char *name;
        bool folder; // the package folder read-only, else "Sort Order"
    } faults[] = {{"\"Sort Order\" 0444", false}, {"the package folder 0555", true}};
    const struct
    {
        const char *work;
        const char *answer;
        bool ends;
    } runs[] = {
        {"quit", "", true},
        {"editquit", "Return", false},
        {"editquit", "Escape", false},
        {"editquit", "Quit Without Saving", true},
    };
    for (const auto &fault : faults) {
        for (const auto &r : runs) {
            SCOPED_TRACE(std::string(fault.name) + ", " + r.work + " " + r.answer);
            QTemporaryDir profile;
            QString failure;
            const QString folder = velktest::prepareDemoMonth(profile.path(), failure);
            ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
            const QString sortOrder = folder + QStringLiteral("/Sort Order");
            ASSERT_TRUE(chownTree(profile.path()));
            // An earlier Quit of his wrote the month's files.
            ASSERT_TRUE(
                runAsPilot(program, profile.path(), QStringLiteral("quit"), QString()).ended);
            ASSERT_TRUE(QFile::exists(sortOrder));
            const QString readOnly = fault.folder ? folder : sortOrder;
            ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), fault.folder ? 0555 : 0444),
                      0);
            const QStringList before = velktest::filesUnder(folder);

            const PilotRun run = runAsPilot(program, profile.path(), QString::fromLatin1(r.work),
                                            QString::fromLatin1(r.answer));
            const std::string printed = run.printed.join(u'\n').toStdString();
            EXPECT_EQ(run.ended, r.ends) << printed;
            const QStringList asked = startingWith(run.printed, QStringLiteral("asked "));
            if (QLatin1String(r.work) == QLatin1String("quit")) {
                EXPECT_EQ(asked, QStringList()) << printed;
            } else {
                EXPECT_EQ(asked, QStringList{QStringLiteral("Velk could not save your changes. "
                                                            "Quit without saving them?")})
                    << printed;
                const QStringList detail = startingWith(run.printed, QStringLiteral("detail "));
                ASSERT_FALSE(detail.isEmpty()) << printed;
                EXPECT_EQ(detail.first(),
                          QStringLiteral("Could not save the bid order to \"Sort Order\" in ") +
                              QDir::toNativeSeparators(folder) +
                              QStringLiteral(": Permission denied"));
                EXPECT_EQ(run.printed.contains(QStringLiteral("stayed")), !r.ends) << printed;
            }
            EXPECT_EQ(velktest::filesUnder(folder), before);
            ::chmod(QFile::encodeName(readOnly).constData(), fault.folder ? 0755 : 0644);
        }
    }
}
