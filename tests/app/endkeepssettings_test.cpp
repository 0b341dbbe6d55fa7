// Velk asked to end from outside after the pilot changed his settings, his
// month kept on a network disk that has stopped answering: the settings are
// saved first, on a disk that answers, and the month's disk holds up the
// end only where something there would change.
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

// The month's folder is a link into a network disk, its files as the last
// Quit left them (or only its overlap data older than what Velk would
// write, which is no work of the pilot's). The pilot changes his first
// name in Edit > Preferences, the disk stops answering, and a request to
// end comes: Velk ends within a few seconds, with success, and the
// settings file holds his name. Where nothing of the month would change,
// nothing on that disk is written.
TEST(EndKeepsSettings, ASettingsChangeIsSavedThoughTheMonthsDiskDoesNotAnswer)
{
    const struct
    {
        const char *name;
        bool olderOverlapData; // "Overlap Data" differs from what Velk would write
    } cases[] = {
        {"the month's files as the last Quit left them", false},
        {"its overlap data older than the package", true},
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

        velktest::RunningVelk velk(profile.path(), QStringLiteral("prefs"));
        ASSERT_EQ(velk.waitForLine(QStringLiteral("saved ")), QStringLiteral("saved Ann"))
            << velk.printed();
        std::optional<int> ended;
        {
            const velktest::StoppedDisk stopped(disk, std::chrono::seconds(60));
            ASSERT_TRUE(stopped.stopped());
            velk.send(SIGTERM);
            ended = velk.endedWithin(std::chrono::seconds(5));
        }
        EXPECT_EQ(ended, std::optional<int>(0)) << velk.printed() << velk.errors().toStdString();
        velk::plist settings(profile.filePath(QStringLiteral("config/Velk.plist")));
        ASSERT_FALSE(settings.error);
        EXPECT_EQ(settings.root()
                      .child(QStringLiteral("general"))
                      .GetString(QStringLiteral("FirstNameField")),
                  QStringLiteral("Ann"));
        if (!c.olderOverlapData) {
            EXPECT_EQ(velktest::filesUnder(disk.path()), onDisk);
        }
    }
}
