// Velk asked to end from outside after the pilot changed his settings, his
// month kept on a network disk that has stopped answering: the settings are
// saved first, on a disk that answers, by an end as by Quit, and the month's
// disk holds up the end only where something there would change.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <signal.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "processprofile.h"
#include "runningvelk.h"
#include "support/fusedisk.h"
#include "support/testsupport.h"

namespace {

bool heldByADisk(velktest::RunningVelk &velk)
{
    return velktest::within([&velk] { return velktest::waitsOnFuseDisk(velk.pid()); });
}

} // namespace

// The month's folder is a link into a network disk, its files as the last
// Quit left them (or only its overlap data older than what Velk would
// write, which is no work of the pilot's). The pilot changes his first
// name in Edit > Preferences, the disk stops answering, and a request to
// end comes, with nothing else of his unsaved, after Quit by its keys (which
// then waits on that disk), or after he moved a line. Every leave writes the
// settings before anything of the month: the settings file holds his name.
// With the month as it was Velk ends within a few seconds, with success,
// saying nothing; where nothing of the month would change, nothing on that
// disk is written. With his moved line it waits for the disk for as long as
// its bound, then ends with status 1, naming only what it could not save.
TEST(EndKeepsSettings, ASettingsChangeIsSavedThoughTheMonthsDiskDoesNotAnswer)
{
    const struct
    {
        const char *name;
        bool olderOverlapData; // "Overlap Data" differs from what Velk would write
        const char *before;    // chosen before the disk stops
        const char *held;      // chosen once it stopped: a command that waits on it
        int status;            // how Velk ends
        const char *said;      // what it says; none: nothing of its own
    } cases[] = {
        {"the month's files as the last Quit left them", false, nullptr, nullptr, 0, nullptr},
        {"its overlap data older than the package", true, nullptr, nullptr, 0, nullptr},
        {"Quit by its keys", false, nullptr, "!key Cmd+Q", 0, nullptr},
        {"a line moved", false, "!edit", nullptr, 1,
         "Velk was asked to end while it waited for a disk that does not answer, and ended "
         "without saving: the bid order and the overlap data keep what was last written to "
         "them.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const velktest::FuseDisk disk;
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        QTemporaryDir profile;
        ASSERT_FALSE(velktest::monthOnDisk(profile.path(), disk, "the order before").isEmpty());
        {
            // A Velk before this one opened the month and quit.
            velktest::RunningVelk before(profile.path(), QStringLiteral("quit"));
            ASSERT_TRUE(before.endedWell()) << before.printed();
        }
        if (c.olderOverlapData)
            velktest::writeFile(disk.path() + QStringLiteral("/Overlap Data"), "older");
        const QStringList onDisk = velktest::filesUnder(disk.path());

        velktest::RunningVelk velk(profile.path(), QStringLiteral("prefs"), {},
                                   std::chrono::seconds(2));
        ASSERT_EQ(velk.waitForLine(QStringLiteral("saved ")), QStringLiteral("saved Ann"))
            << velk.printed();
        if (c.before) {
            velk.choose(QString::fromLatin1(c.before));
            ASSERT_TRUE(velk.waitForLine(QStringLiteral("moved ")).startsWith(u"moved "))
                << velk.printed();
        }
        std::optional<int> ended;
        {
            const velktest::StoppedDisk stopped(disk, std::chrono::seconds(60));
            ASSERT_TRUE(stopped.stopped());
            if (c.held) {
                velk.choose(QString::fromLatin1(c.held));
                ASSERT_TRUE(heldByADisk(velk)) << velk.printed();
            }
            velk.send(SIGTERM);
            ended = velk.endedWithin(std::chrono::seconds(6));
        }
        EXPECT_EQ(ended, std::optional<int>(c.status)) << velk.printed();
        const QString errors = velk.errors();
        if (c.said)
            EXPECT_TRUE(errors.endsWith(QString::fromLatin1(c.said))) << errors.toStdString();
        else
            EXPECT_FALSE(errors.contains(u"Velk") || errors.contains(u"sav"))
                << errors.toStdString();
        velk::plist settings(profile.filePath(QStringLiteral("config/Velk.plist")));
        ASSERT_FALSE(settings.error);
        EXPECT_EQ(settings.root()
                      .child(QStringLiteral("general"))
                      .GetString(QStringLiteral("FirstNameField")),
                  QStringLiteral("Ann"));
        if (!c.olderOverlapData && !c.before) {
            EXPECT_EQ(velktest::filesUnder(disk.path()), onDisk);
        }
    }
}
