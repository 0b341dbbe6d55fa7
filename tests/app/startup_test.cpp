// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPointer>

#include "app/viewlinestextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "framework/files.h"
#include "framework/messages.h"
#include "mainwindow/mainwindow.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"

namespace {

// A settings file that names the last opened package.
void writeSettings(const QString &lastBidFileOpened)
{
    velk::plist document(settingsFile());
    document.root().SetString(QStringLiteral("lastBidFileOpened"), lastBidFileOpened);
    document.Save();
}

} // namespace

using StartupTest = AppTest;

TEST(FirstWindow, TheSecondCharacterOfTheLastPackageIdChoosesIt)
{
    const struct
    {
        const char *id;
        bool linesTextView;
    } cases[] = {
        {"", false},          {"CDATL3.737", false}, {"fdDFWa.737", false},
        {"CBATL3.737", true}, {"FBDFWA.737", true},  {"C", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::opensLinesTextView(QString::fromLatin1(c.id)), c.linesTextView) << c.id;
}

TEST_F(StartupTest, AFirstStartCreatesTheSettingsFileAndOpensTheMainWindow)
{
    ASSERT_FALSE(QFile::exists(settingsFile()));
    application->Event_Open();

    ASSERT_TRUE(QFile::exists(settingsFile()));
    const QByteArray written = velktest::readFile(settingsFile());
    EXPECT_TRUE(written.startsWith("<?xml")) << written.constData();
    EXPECT_TRUE(written.contains("</plist>")) << written.constData();
    // The loader has created every key in memory; the file gets them at the
    // next save by a closing window.
    ASSERT_TRUE(application->prefs);
    EXPECT_TRUE(application->prefs->root().Exists(QStringLiteral("lastBidFileOpened")));
    EXPECT_FALSE(written.contains("lastBidFileOpened"));

    MainWindow *main = MainWindow::openInstance();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(application->windows().frontWindow(), main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_NE(main->menuBar(), nullptr);
    EXPECT_EQ(viewLinesTextWindow::openInstance(), nullptr);
    // No package on disk: the main window offers the download.
    EXPECT_EQ(shownTexts(), QStringList{"No bid data files found."});
}

TEST_F(StartupTest, ClosingTheMainWindowWritesTheSettingsWithTheDisclaimer)
{
    application->Event_Open();
    prefsModule::myDisclaimer = true;
    MainWindow::openInstance()->close();
    velk::plist reread(settingsFile());
    EXPECT_TRUE(reread.root().GetBoolean(QStringLiteral("disclaimer"), false));
    EXPECT_TRUE(reread.root().Exists(QStringLiteral("lastBidFileOpened")));
}

TEST_F(StartupTest, ASecondRoundPackageOpensItsLinesTextInstead)
{
    writeSettings(QStringLiteral("CBATL3.737"));
    velktest::writeFile(velk::dataRoot() + QStringLiteral("/CBATL3.737/ATLCPN.TXT"), "LINE 1");
    application->Event_Open();

    viewLinesTextWindow *view = viewLinesTextWindow::openInstance();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(application->windows().frontWindow(), view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("ATLCPN.TXT"));
    EXPECT_EQ(MainWindow::openInstance(), nullptr);
}

TEST_F(StartupTest, ASecondRoundPackageWithoutItsLinesFileLeavesTheMainWindowOpen)
{
    writeSettings(QStringLiteral("CBATL3.737"));
    application->Event_Open();

    EXPECT_EQ(shownTexts(), (QStringList{"File doesn't exist.", "No bid data files found."}));
    // The view wrote its entry when it closed.
    velk::plist reread(settingsFile());
    EXPECT_TRUE(reread.root().Exists(QStringLiteral("viewLinesTextWindow")));
    EXPECT_EQ(viewLinesTextWindow::openInstance(), nullptr);
    ASSERT_NE(MainWindow::openInstance(), nullptr);
    EXPECT_EQ(application->windows().frontWindow(), MainWindow::openInstance());
}

TEST_F(StartupTest, QuitClosesEveryWindowThroughItsCloseSequence)
{
    application->Event_Open();
    prefsModule::myDisclaimer = true;
    QPointer<MainWindow> main = MainWindow::openInstance();
    application->dispatch(QStringLiteral("FileQuit"));
    EXPECT_FALSE(main && main->isVisible());
    velk::plist reread(settingsFile());
    EXPECT_TRUE(reread.root().GetBoolean(QStringLiteral("disclaimer"), false));
}

// A settings file that cannot be read whole (not a property list, a damaged
// binary list, an XML list cut off part-way) is copied aside before the next
// save writes over it; every damaged file gets a copy of its own, and the
// pilot is told where it is.
TEST_F(StartupTest, ADamagedSettingsFileIsKeptAsideAndThePilotIsToldWhere)
{
    const QByteArray whole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>lastBidFileOpened</key>\n\t<string>CDATL3.737</string>\n"
                             "\t<key>MainWindow</key>\n\t<dict>\n"
                             "\t\t<key>windowName</key>\n\t\t<string>Velk</string>\n"
                             "\t</dict>\n</dict>\n</plist>\n";
    const struct
    {
        const char *what;
        QByteArray bytes;
    } damaged[] = {
        {"not a property list", "<?xml version=\"1.0\"?>\nthis is no property list\n"},
        {"a damaged binary list", QByteArray("bplist00\x01\x02", 10)},
        {"cut inside a dictionary", whole.left(whole.indexOf("\t\t<key>windowName"))},
        {"cut before the list closes", whole.left(whole.indexOf("</plist>"))},
    };
    QStringList copies;
    for (const auto &d : damaged) {
        velktest::writeFile(settingsFile(), d.bytes);
        application.reset();
        deleteAllWindows();
        application = std::make_unique<app>();
        application->Event_Open();

        const QList<velk::Message> shown = velk::Messages::takeShown();
        // Then the main window finds no package and offers the download.
        ASSERT_EQ(shown.size(), 2) << d.what;
        EXPECT_EQ(shown[1].text, QStringLiteral("No bid data files found.")) << d.what;
        EXPECT_TRUE(shown[0].text.startsWith(
            QStringLiteral("Your settings file could not be read whole (")))
            << shown[0].text.toStdString();
        const QString prefix = QStringLiteral("The damaged file is kept as ");
        ASSERT_TRUE(shown[0].detail.startsWith(prefix)) << shown[0].detail.toStdString();
        const QString copy = QDir::fromNativeSeparators(shown[0].detail.mid(prefix.size()));
        EXPECT_TRUE(QFileInfo(copy).isAbsolute()) << d.what;
        EXPECT_EQ(velktest::readFile(copy), d.bytes) << d.what;
        EXPECT_FALSE(copies.contains(copy)) << d.what;
        copies.append(copy);

        // Velk goes on, and the next save writes a valid, whole file.
        MainWindow::openInstance()->close();
        velk::plist reread(settingsFile());
        EXPECT_FALSE(reread.error) << reread.errorMessage.toStdString();
        EXPECT_TRUE(reread.root().Exists(QStringLiteral("lastBidFileOpened")));
    }
    EXPECT_EQ(copies.first(), settingsFile() + QStringLiteral(".damaged"));
    EXPECT_EQ(copies.last(), settingsFile() + QStringLiteral(".damaged 4"));
    // Every copy is still there, as it was.
    for (qsizetype i = 0; i < copies.size(); ++i)
        EXPECT_EQ(velktest::readFile(copies[i]), damaged[i].bytes) << copies[i].toStdString();
    for (const QString &copy : copies)
        QFile::remove(copy);
}
