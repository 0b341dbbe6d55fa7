// The demo's first month as the pilot meets it: the profile scripts/run
// --demo makes (velk-packagegen --demo-profile), Velk started on it, and the
// View menu's package texts chosen with the mouse.
// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>

#include "app/viewtextwindow.h"
#include "appfixture.h"
#include "mainwindow/mainwindow.h"
#include "settings/velkglobals.h"
#include "support/datahome.h"
#include "support/windows.h"

namespace {

class DemoMonthTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(profile.isValid());
        // The profile as scripts/run --demo makes it.
        QProcess make;
        make.start(QStringLiteral(VELK_PACKAGEGEN),
                   {QStringLiteral("--demo-profile"), profile.path()});
        ASSERT_TRUE(make.waitForFinished(60000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }

    QTemporaryDir profile;
    // Velk's settings and data folders are the profile's, as scripts/run
    // sets them.
    velktest::ConfigHomeAt config{profile.filePath(QStringLiteral("config"))};
    velktest::DataHomeAt data{profile.filePath(QStringLiteral("data"))};
};

} // namespace

// The demo's month is a captain's monthly package of Atlanta: each View item
// of the package's texts shows the text a downloaded package of that kind
// holds, never "File doesn't exist.".
TEST_F(DemoMonthTest, EachViewOfThePackagesTextsShowsItsText)
{
    application->Event_Open();
    MainWindow *w = MainWindow::openInstance();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(shownTexts(), QStringList());
    const struct
    {
        const char *caption;
        const char *file;
        const char *text;
    } cases[] = {
        {"Lines", "ATLCPL.TXT", "Lines of ATLCP monthly bid"},
        {"Pairings", "ATLCPP.TXT", "Pairings of ATLCP monthly bid"},
        {"Cover Sheet", "ATLCPC.TXT", "Cover sheet of ATLCP monthly bid"},
        {"Seniority List", "ATLCPS.TXT", "Seniority list of ATLCP monthly bid"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        if (viewTextWindow *open = viewTextWindow::openInstance())
            open->close();
        ASSERT_EQ(
            velktest::chooseFromMenu(w, QStringLiteral("View"), QString::fromLatin1(c.caption)),
            QString());
        EXPECT_EQ(shownTexts(), QStringList());
        viewTextWindow *viewer = viewTextWindow::openInstance();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->windowTitle(), QString::fromLatin1(c.file));
        EXPECT_EQ(viewer->EditField1()->toPlainText().trimmed(), QString::fromLatin1(c.text));
    }
}
