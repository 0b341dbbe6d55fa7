// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "app/menubar1.h"
#include "app/viewlinestextwindow.h"
#include "app/viewtextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "prefswindow/prefswindow.h"
#include "settings/prefsmodule.h"
#include "support/datahome.h"
#include "support/fusedisk.h"
#include "widgets/messages.h"

namespace {

void addFile(const QString &relative, const QByteArray &bytes = "text")
{
    velktest::writeFile(velk::dataRoot() + QLatin1Char('/') + relative, bytes);
}

} // namespace

class LinesTextViewTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
    }

    viewLinesTextWindow *open(const char *packageId)
    {
        prefsModule::myLastBidFileOpened = QString::fromLatin1(packageId);
        viewLinesTextWindow *view = viewLinesTextWindow::instance();
        if (view)
            application->windows().bringToFront(view);
        return view;
    }
};

TEST_F(LinesTextViewTest, ShowsTheLinesFileOfAPackageFoundWithoutRegardToCase)
{
    // Mac Roman: 0x8E is e acute, 0xA5 a bullet; lines end at CR.
    addFile(QStringLiteral("cbatl3.737/ATLCPn.txt"), "LINE 1 \x8E\rLINE 2 \xA5\r");
    addFile(QStringLiteral("cbatl3.737/ATLCPr.txt"));
    viewLinesTextWindow *view = open("CBATL3.737");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("ATLCPn.txt"));
    EXPECT_EQ(view->EditField1()->toPlainText(), QStringLiteral("LINE 1 \u00E9\nLINE 2 \u2022\n"));
    EXPECT_TRUE(view->EditField1()->isReadOnly());
    // The file's columns are never wrapped.
    EXPECT_EQ(view->EditField1()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_NE(view->EditField1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(view->coverSheet.endsWith(QStringLiteral("/ATLCPr.txt")));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(LinesTextViewTest, TheLastLinesFileInNameOrderWinsAndShortNamesNeverMatch)
{
    addFile(QStringLiteral("CBATL3.737/ATLCPN.TXT"), "first");
    addFile(QStringLiteral("CBATL3.737/ATLCPN2.TXT"), "second");
    addFile(QStringLiteral("CBATL3.737/ZZZZN"), "too short");
    addFile(QStringLiteral("CBATL3.737/ZZZZR"), "too short");
    viewLinesTextWindow *view = open("CBATL3.737");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("ATLCPN2.TXT"));
    EXPECT_EQ(view->EditField1()->toPlainText(), QStringLiteral("second"));
    EXPECT_TRUE(view->coverSheet.isEmpty());
}

TEST_F(LinesTextViewTest, WithoutALinesFileTheViewClosesSavesAndSaysWhichFile)
{
    const struct
    {
        const char *id;
        const char *detail; // under the data root
    } cases[] = {
        {"CBATL3.737", "/CBATL3.737/ATLCPN.TXT"}, // a package folder without an "N" file
        {"FBDFW3.737", "/FBDFW3.737/DFWFON.TXT"}, // no package folder
        {"", ""},                                 // no package id
        {"../../x", ""},                          // no package id either: never part of a path
    };
    addFile(QStringLiteral("CBATL3.737/ATLCPR.TXT"));
    addFile(QStringLiteral("x/ATLCPN.TXT"));
    for (const auto &[id, detail] : cases) {
        QFile::remove(settingsFile());
        EXPECT_EQ(open(id), nullptr) << id;
        EXPECT_EQ(viewLinesTextWindow::openInstance(), nullptr) << id;
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1) << id;
        EXPECT_EQ(shown[0].text, QStringLiteral("File doesn't exist.")) << id;
        EXPECT_EQ(shown[0].detail,
                  QDir::toNativeSeparators(velk::dataRoot() + QString::fromLatin1(detail)))
            << id;
        velk::plist reread(settingsFile());
        velk::plistDict &entry = reread.root().child(QStringLiteral("viewLinesTextWindow"));
        EXPECT_EQ(entry.GetString(QStringLiteral("windowName")), QStringLiteral("Untitled")) << id;
    }
}

TEST_F(LinesTextViewTest, AMissingDataRootIsAMissingFile)
{
    QDir(velk::dataRoot()).removeRecursively();
    EXPECT_EQ(open("CBATL3.737"), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{"File doesn't exist."});
}

TEST_F(LinesTextViewTest, CoverSheetOpensThePackagesOwnInVelksViewerOrSaysThereIsNone)
{
    addFile(QStringLiteral("CBATL3.737/ATLCPN.TXT"));
    addFile(QStringLiteral("CBATL3.737/ATLCPR.TXT"), "COVER \x8E");
    addFile(QStringLiteral("FBDFW3.737/DFWFON.TXT"));
    viewLinesTextWindow *view = open("CBATL3.737");
    ASSERT_NE(view, nullptr);
    // The view's own handler serves the item while it is in front.
    EXPECT_TRUE(item(QStringLiteral("ViewCoverSheet"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("FileSave"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("FileCloseWindow"))->isEnabled());
    application->dispatch(QStringLiteral("ViewCoverSheet"));
    viewTextWindow *viewer = viewTextWindow::openInstance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(application->windows().frontWindow(), viewer);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("ATLCPR.TXT"));
    EXPECT_EQ(viewer->EditField1()->toPlainText(), QStringLiteral("COVER \u00E9"));
    viewer->close();
    application->windows().bringToFront(view);

    // Refilled with a package that has no cover sheet: the old one is gone.
    prefsModule::myLastBidFileOpened = QStringLiteral("FBDFW3.737");
    view->openLinesTextFile();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("DFWFON.TXT"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    application->dispatch(QStringLiteral("ViewCoverSheet"));
    EXPECT_EQ(viewTextWindow::openInstance(), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{"No Cover Sheets have been downloaded."});
    EXPECT_TRUE(view->isVisible());
}

TEST_F(LinesTextViewTest, KeepsItsBoundsInTheSettingsBetweenOpenings)
{
    addFile(QStringLiteral("CBATL3.737/ATLCPN.TXT"));
    viewLinesTextWindow *view = open("CBATL3.737");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->centralWidget()->size(), viewLinesTextWindow::kDesignSize);
    EXPECT_EQ(view->EditField1()->geometry(), QRect(2, 3, 769, 668));
    // The first opening stored the design title and size.
    velk::plistDict &entry =
        application->prefs->root().child(QStringLiteral("viewLinesTextWindow"));
    EXPECT_EQ(entry.GetString(QStringLiteral("windowName")), QStringLiteral("Untitled"));
    EXPECT_EQ(entry.child(QStringLiteral("WindowPos")).GetInteger(QStringLiteral("width")), 775);
    // The height is that of the text below the menu bar, as the design's.
    EXPECT_EQ(entry.child(QStringLiteral("WindowPos")).GetInteger(QStringLiteral("height")), 674);

    view->resize(700, 500); // within the screen, where restored bounds are kept
    const QSize closedAt = view->size();
    const int contentHeight = 500 - view->menuBar()->height();
    view->close();
    EXPECT_EQ(application->prefs->root()
                  .child(QStringLiteral("viewLinesTextWindow"))
                  .child(QStringLiteral("WindowPos"))
                  .GetInteger(QStringLiteral("height")),
              contentHeight);
    EXPECT_TRUE(QFile::exists(settingsFile()));

    viewLinesTextWindow *again = open("CBATL3.737");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, view);
    EXPECT_EQ(again->size(), closedAt);
    // The text area follows the window's edges.
    const QSize content = again->centralWidget()->size();
    EXPECT_EQ(again->EditField1()->geometry(),
              QRect(2, 3, content.width() - 6, content.height() - 6));
}

// The settings folder is full and the view shows another lines file than
// the one its entry in the settings names as its title (a first officer's
// month shown at an earlier Quit), or the settings hold no entry of the
// view yet: the view's title and place are no change of the pilot's, and
// Quit asks nothing and ends.
TEST_F(LinesTextViewTest, QuitWithTheSettingsFolderFullTakesTheViewsTitleForNoChange)
{
    addFile(QStringLiteral("CBATL3.737/ATLCPN.TXT"), "LINE 1");
    addFile(QStringLiteral("FBATL3.737/ATLFON.TXT"), "LINE 1");
    const auto quit = [this] {
        application->dispatch(QStringLiteral("FileQuit"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const struct
    {
        const char *name;
        const char *earlier; // the package the view showed at an earlier Quit
    } cases[] = {
        {"no entry of the view", nullptr},
        {"an entry titled with the first officer's lines file", "FBATL3.737"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsFile());
        application->loadSettings();
        if (c.earlier) {
            ASSERT_NE(open(c.earlier), nullptr);
            quit();
        }
        const QByteArray settings = velktest::readFile(settingsFile());
        ASSERT_FALSE(settings.isEmpty());
        const velktest::FullSettingsFolder full(settings);
        if (full.disk().path().isEmpty())
            GTEST_SKIP() << full.disk().whyNone().toStdString();
        application->loadSettings();

        QPointer<viewLinesTextWindow> view = open("CBATL3.737");
        ASSERT_TRUE(view);
        EXPECT_EQ(view->windowTitle(), QStringLiteral("ATLCPN.TXT"));
        quit();
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_FALSE(view);
        EXPECT_EQ(velktest::readFile(full.file()), settings);
        deleteAllWindows();
    }
}

// The settings folder is full and the view is the window on screen: Quit
// with the settings as they were read ends; after the pilot changed his
// name it asks once, Return keeps the view open, and the other button
// quits without them.
TEST_F(LinesTextViewTest, QuitWithTheSettingsFolderFullAsksOnlyWhenSettingsChanged)
{
    addFile(QStringLiteral("CBATL3.737/ATLCPN.TXT"), "LINE 1");
    const auto quit = [this] {
        application->dispatch(QStringLiteral("FileQuit"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The view was open at an earlier Quit: the settings hold its entry.
    open("CBATL3.737");
    quit();
    const QByteArray settings = velktest::readFile(settingsFile());
    const velktest::FullSettingsFolder full(settings);
    if (full.disk().path().isEmpty())
        GTEST_SKIP() << full.disk().whyNone().toStdString();
    application->loadSettings();

    QPointer<viewLinesTextWindow> view = open("CBATL3.737");
    quit();
    EXPECT_FALSE(view);
    EXPECT_EQ(shownTexts(), QStringList());

    view = open("CBATL3.737");
    prefsWindow *prefs = prefsWindow::instance();
    prefs->show();
    prefs->FirstNameField()->setText(QStringLiteral("Ann"));
    prefs->SaveButtonG()->click();
    shownTexts();
    quit();
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Velk could not save your changes. Quit without saving them?"));
    EXPECT_EQ(shown[0].detail,
              QStringLiteral("Could not save the settings: No space left on device (settings "
                             "file ") +
                  QDir::toNativeSeparators(full.file()) + u')');
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(velktest::readFile(full.file()), settings);

    velk::Messages::setNextAnswer(0);
    quit();
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_FALSE(view);

    // With the month's window in front of the view, Quit asks once: once the
    // pilot let the settings go, the view's close asks nothing more.
    view = open("CBATL3.737");
    QPointer<MainWindow> main = MainWindow::instance();
    application->windows().bringToFront(main);
    prefs = prefsWindow::instance();
    prefs->show();
    prefs->FirstNameField()->setText(QStringLiteral("Bob"));
    prefs->SaveButtonG()->click();
    shownTexts();
    velk::Messages::setNextAnswer(0);
    quit();
    EXPECT_EQ(shownTexts(),
              QStringList{"Velk could not save your changes. Quit without saving them?"});
    EXPECT_FALSE(view);
    EXPECT_TRUE(!main || !main->isVisible());
}
