// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <chrono>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "app/aboutwindow.h"
#include "app/desktopopener.h"
#include "app/disclaimerwindow.h"
#include "app/menubar1.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "mainwindow/mainwindow.h"
#include "net/network.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

// Sends menu commands through the application's dispatch while its neighbours are replaced by
// recorders. Each test then compares the recorded steps, the captured messages and the settings
// with what the command should have caused, so no real save, download or update check is started
// by these hooks.
class AppCommandsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The flag is static and outlives a test, so it is reset here and again in TearDown;
        // otherwise a New Bid test would leave it true for the next one.
        VelkGlobals::connectNewBid = false;
        // Answering true reports a save that succeeded, which lets the command go on to its next
        // step.
        application->neighbours.saveMainWindowPackage = [this] {
            steps.append("save");
            return true;
        };
        application->neighbours.showNewBid = [this] { steps.append("newBid"); };
        application->neighbours.hideUpdateWindow = [this] { steps.append("hide"); };
        // The lambda reads autoCheck when it is called, so a test can change the answer between
        // two dispatches.
        application->neighbours.automaticUpdateCheckConnected = [this] { return autoCheck; };
        application->neighbours.startUpdateCheck = [this] { steps.append("check"); };
    }
    void TearDown() override
    {
        VelkGlobals::connectNewBid = false;
        AppTest::TearDown();
    }

    // The main window with no package on disk, its offer of a download declined.
    MainWindow *mainWindowWithoutMonth()
    {
        // The answer has to be queued before the window is made, because the offer is shown during
        // instance(). Index 1 is the second button. Taking the shown messages afterwards keeps the
        // offer out of what the test later compares.
        velk::Messages::setNextAnswer(1);
        MainWindow *w = MainWindow::instance();
        velk::Messages::takeShown();
        return w;
    }

    // Names of the neighbour calls in the order they were made; comparing the whole list checks
    // order and number as well as presence.
    QStringList steps;
    bool autoCheck = false;
};

// The network asked about is the way to the web bid service the settings
// name.
TEST_F(AppCommandsTest, NewBidWithoutANetworkOnlySaysSo)
{
    prefsModule::myWebBidHost = QStringLiteral("webbid.airline.example:8443");
    QStringList asked;
    // Replaces the network check with one that notes the server asked about and reports no
    // connection.
    velk::Network::setTest([&asked](const QString &server) {
        asked.append(server);
        return false;
    });
    application->windows().bringToFront(mainWindowWithoutMonth());
    application->dispatch(QStringLiteral("FileNewBid"));
    EXPECT_EQ(asked, QStringList{"webbid.airline.example:8443"});
    EXPECT_EQ(shownTexts(), QStringList{"You are not connected to the internet."});
    // The command must stop before the save as well as before the new bid, and leave the connect
    // flag untouched.
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_FALSE(VelkGlobals::connectNewBid);
}

TEST_F(AppCommandsTest, NewBidSavesTheOpenMainWindowsPackageThenAsksForTheNewOne)
{
    application->windows().bringToFront(mainWindowWithoutMonth());
    // The main window's own handler leaves the command to the application.
    application->dispatch(QStringLiteral("FileNewBid"));
    // The order matters: the open package is saved before the new bid is asked for.
    EXPECT_EQ(steps, (QStringList{"save", "newBid"}));
    EXPECT_TRUE(VelkGlobals::connectNewBid);
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(AppCommandsTest, NewBidWithoutAMainWindowSavesNothing)
{
    // A document window is the only one this test opens, so there is no main window whose package
    // could be saved and the steps hold the new bid alone.
    documentWindow(QStringLiteral("CBATL3.737"));
    application->dispatch(QStringLiteral("FileNewBid"));
    EXPECT_EQ(steps, QStringList{"newBid"});
    EXPECT_TRUE(VelkGlobals::connectNewBid);
}

// The network asked about is the way to the maker's FTP server the
// settings name.
TEST_F(AppCommandsTest, CheckForUpdatesStopsAtEachOfItsChecks)
{
    prefsModule::myUpdateServerHost = QStringLiteral("ftp.maker.example:2121");
    // Each row lets the command get one check further. Without a network it ends after hiding the
    // update window, with an automatic check running it ends at the second message, and only the
    // last row reaches the update check. The hide step comes first in all three.
    const struct
    {
        bool network;
        bool automatic;
        QStringList steps;
        QStringList messages;
    } cases[] = {
        {false, false, {"hide"}, {"You are not connected to the internet."}},
        {true, true, {"hide"}, {"Velk is already checking for updates."}},
        {true, false, {"hide", "check"}, {}},
    };
    QStringList asked;
    for (const auto &c : cases) {
        // The recorders append, so both lists are emptied for each row; otherwise the first row's
        // hide would show up again in the second.
        steps.clear();
        asked.clear();
        autoCheck = c.automatic;
        velk::Network::setTest([&c, &asked](const QString &server) {
            asked.append(server);
            return c.network;
        });
        application->dispatch(QStringLiteral("helpCheckForUpdates"));
        EXPECT_EQ(asked, QStringList{"ftp.maker.example:2121"});
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(shownTexts(), c.messages);
    }
}

TEST_F(AppCommandsTest, SupportLinksGoToTheAddressesTheSettingsHold)
{
    const QString mail = prefsModule::mySupportMailAddress;
    const QString site = prefsModule::mySupportWebSite;
    const struct
    {
        QString mail;
        QString site;
        QString mailUrl;
        QString siteUrl;
    } cases[] = {
        {mail, site, QStringLiteral("mailto:") + mail, QUrl::fromUserInput(site).toString()},
        {"help@example.org", "www.example.org", "mailto:help@example.org",
         "http://www.example.org"},
        {"help@example.org", "https://example.org/velk", "mailto:help@example.org",
         "https://example.org/velk"},
    };
    for (const auto &c : cases) {
        prefsModule::mySupportMailAddress = c.mail;
        prefsModule::mySupportWebSite = c.site;
        QList<QUrl> opened;
        // Collects the addresses instead of starting a browser or mail program, and never calls
        // the failure callback.
        application->showURL = [&](const QUrl &url, const std::function<void()> &) {
            opened.append(url);
        };
        application->dispatch(QStringLiteral("HelpVelkemailSupport"));
        application->dispatch(QStringLiteral("HelpVelkwebsite"));
        ASSERT_EQ(opened.size(), 2);
        EXPECT_EQ(opened[0].toString(), c.mailUrl);
        EXPECT_EQ(opened[1].toString(), c.siteUrl);
        EXPECT_TRUE(opened[1].isValid());
        // An address without a scheme counts as relative, and the desktop could not tell which
        // program should open it.
        EXPECT_FALSE(opened[1].isRelative());
    }
    // The settings are static, so the values read at the start are put back for later tests.
    prefsModule::mySupportMailAddress = mail;
    prefsModule::mySupportWebSite = site;
}

TEST_F(AppCommandsTest, WithoutABrowserOrMailProgramThePilotIsToldTheAddress)
{
    prefsModule::mySupportMailAddress = QStringLiteral("help@example.org");
    prefsModule::mySupportWebSite = QStringLiteral("www.example.org");
    // Calls the failure callback at once, so both messages are already recorded when dispatch
    // returns.
    application->showURL = [](const QUrl &, const std::function<void()> &couldNot) { couldNot(); };
    application->dispatch(QStringLiteral("HelpVelkemailSupport"));
    application->dispatch(QStringLiteral("HelpVelkwebsite"));
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Velk could not start a mail program. Velk's support address is:"));
    EXPECT_EQ(shown[0].detail, QStringLiteral("help@example.org"));
    EXPECT_EQ(shown[1].text,
              QStringLiteral("Velk could not start a web browser. The Velk website is:"));
    EXPECT_EQ(shown[1].detail, QStringLiteral("http://www.example.org"));
}

// Help > Velk Website hands the address to the desktop's opener, a
// stand-in first on the search path. One that starts but ends in failure
// (it found no program for the address, or it crashed) has the pilot told
// the address, in the words said where no opener could start; one that
// opened it has him told nothing, and so has one still running after the
// while it is watched (a browser it kept in the foreground), however it
// ends then.
TEST_F(AppCommandsTest, AnOpenerThatEndsInFailureHasThePilotToldTheAddress)
{
    using namespace std::chrono_literals;
    prefsModule::mySupportWebSite = QStringLiteral("www.example.org");
    QTemporaryDir bin;
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    const QString record = bin.filePath(QStringLiteral("record"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const std::chrono::milliseconds watch = velk::setOpenerWatch(60s);
    // Runs on early returns from a failed ASSERT too. Being declared after bin, it restores the
    // path before the temporary directory is removed.
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        velk::setOpenerWatch(watch);
    });
    // A watch of 60 s outlasts the 10 s wait below, so those openers end while still watched. With
    // 0 ms the watch is over at once, and the same exit 3 must go unreported. The kill row ends
    // the shell by a signal instead of an exit code.
    const struct
    {
        const char *name;
        const char *end;
        std::chrono::milliseconds watch;
        bool told;
    } cases[] = {
        {"finds no program", "exit 3", 60s, true},
        {"crashes", "kill -KILL $$", 60s, true},
        {"opens it", "exit 0", 60s, false},
        {"fails after the while it is watched", "exit 3", 0ms, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the wait below could be satisfied by the record of the previous row.
        QFile::remove(record);
        // It writes down its process and the address, then ends.
        velktest::writeFile(opener, "#!/bin/sh\necho \"$$ $1\" > '" + QFile::encodeName(record) +
                                        ".part'\nmv '" + QFile::encodeName(record) + ".part' '" +
                                        QFile::encodeName(record) + "'\n" + c.end + '\n');
        ASSERT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner));
        velk::setOpenerWatch(c.watch);

        application->dispatch(QStringLiteral("HelpVelkwebsite"));
        // Until the opener has ended and Velk has heard how.
        QStringList ran;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The record holds two words, the process number and the address. The script
                // writes it under another name and renames it when complete, so half a line is
                // never read. An ended process keeps its /proc entry until its parent has
                // collected it, so waiting for the entry to go covers more than the exit itself.
                ran = QString::fromUtf8(velktest::readFile(record)).trimmed().split(u' ');
                return ran.size() == 2 && !QFile::exists(QStringLiteral("/proc/") + ran[0]);
            },
            10000));
        EXPECT_EQ(ran[1], QStringLiteral("http://www.example.org"));
        // Carries out pending deleteLater calls now, before the messages are read and the next row
        // starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<velk::Message> shown = velk::Messages::takeShown();
        if (!c.told) {
            EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text,
                  QStringLiteral("Velk could not start a web browser. The Velk website is:"));
        EXPECT_EQ(shown[0].detail, QStringLiteral("http://www.example.org"));
    }
}

TEST_F(AppCommandsTest, AboutShowsOneWindowUntilItIsClosed)
{
    application->dispatch(QStringLiteral("AppleAboutVelk"));
    // A QPointer turns null when its window is destroyed, which the comparison after the close
    // relies on.
    QPointer<aboutWindow> first = aboutWindow::instance();
    application->dispatch(QStringLiteral("AppleAboutVelk"));
    EXPECT_EQ(aboutWindow::instance(), first);
    EXPECT_EQ(application->windows().frontWindow(), first);
    EXPECT_EQ(first->size(), aboutWindow::kDesignSize);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("About Velk"));
    EXPECT_EQ(first->StaticText2()->text(), QStringLiteral("Version 1.6.7"));
    EXPECT_EQ(first->StaticText2()->geometry(), QRect(78, 140, 140, 20));
    EXPECT_EQ(first->Canvas1()->geometry(), QRect(82, 14, 129, 99));
    ASSERT_FALSE(velk3().isNull());
    // The picture has exactly the canvas's size, 129 by 99.
    EXPECT_EQ(velk3().size(), QSize(129, 99));

    first->close();
    application->dispatch(QStringLiteral("AppleAboutVelk"));
    // With a raw pointer this could fail by chance, as a new window may be allocated at the old
    // one's address. The QPointer gives null once the first window is gone.
    EXPECT_NE(aboutWindow::instance(), first.data());
    EXPECT_TRUE(aboutWindow::instance()->isVisible());
}

TEST_F(AppCommandsTest, NoteToUserKeepsItsCheckBoxInTheDisclaimerSetting)
{
    // Starts from a known value, so the box must come up unticked.
    prefsModule::myDisclaimer = false;
    application->dispatch(QStringLiteral("WindowNoteToUser"));
    disclaimerWindow *note = disclaimerWindow::instance();
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->isModal());
    EXPECT_EQ(note->windowTitle(), QStringLiteral("Note To User"));
    EXPECT_EQ(note->size(), disclaimerWindow::kDesignSize);
    EXPECT_FALSE(note->noShowCheckBox()->isChecked());

    note->noShowCheckBox()->setChecked(true);
    EXPECT_FALSE(prefsModule::myDisclaimer) << "nothing reacts before the window closes";
    // The click closes the note, and only then is the tick copied into the setting.
    QTest::mouseClick(note->PushButton1(), Qt::LeftButton);
    EXPECT_TRUE(prefsModule::myDisclaimer);

    // Shown again in the same run: ticked. Return ("Roger") closes it.
    application->dispatch(QStringLiteral("WindowNoteToUser"));
    // The instance is asked for again, since the second showing need not use the same object.
    note = disclaimerWindow::instance();
    EXPECT_TRUE(note->noShowCheckBox()->isChecked());
    note->noShowCheckBox()->setChecked(false);
    QTest::keyClick(note, Qt::Key_Return);
    EXPECT_FALSE(note->isVisible());
    // Unticking is written back as well, so the setting follows the box in both directions.
    EXPECT_FALSE(prefsModule::myDisclaimer);
}

TEST_F(AppCommandsTest, TheNoteNamesThisPlatformsKeysAsTheMenuBarHasThem)
{
    const QStringList lines = disclaimerWindow::noteLines();
    ASSERT_EQ(lines.size(), 16);
    // Leaves out the first seven lines; the nine from index 7 to 15 are the list of keys.
    EXPECT_EQ(lines.mid(7),
              (QStringList{"Ctrl+L - Lock Top Lines", "Ctrl+B - Lock Bottom Lines",
                           "Ctrl+T - Move Line to Top", "Ctrl+R - (Re-) Sort Lines", "",
                           "Ctrl+Alt+X - Trash Line", "Ctrl+Alt+L - Unlock Top Lines",
                           "Ctrl+Alt+B - Unlock Bottom Lines", "Ctrl+Alt+S - Submit Bid"}));
    // Goes through all 16 lines, so the key names of another platform are not left in the
    // introduction either.
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("Command"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Option"))) << line.toStdString();
    }
}

TEST_F(AppCommandsTest, EditCommandsActOnTheFocusedTextField)
{
    QMainWindow *w = documentWindow(QStringLiteral("Doc"));
    auto *field = new QLineEdit(QStringLiteral("ATL DFW"), w);
    w->setCentralWidget(field);
    w->activateWindow();
    // The edit commands look at the focused field, and a widget only gets the keyboard focus in an
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    field->setFocus();
    // Makes sure that nothing is selected, since Copy is expected to be disabled without a
    // selection.
    field->deselect();
    EXPECT_FALSE(item(QStringLiteral("EditCopy"))->isEnabled());
    // Start 0 and length 3 select "ATL".
    field->setSelection(0, 3);
    EXPECT_TRUE(item(QStringLiteral("EditCopy"))->isEnabled());
    application->dispatch(QStringLiteral("EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ATL"));

    // Copying left the selection in place, so Cut removes the same three letters and the space
    // before "DFW" remains.
    application->dispatch(QStringLiteral("EditCut"));
    EXPECT_EQ(field->text(), QStringLiteral(" DFW"));
    application->dispatch(QStringLiteral("EditUndo"));
    EXPECT_EQ(field->text(), QStringLiteral("ATL DFW"));

    field->setReadOnly(true);
    // Selects again explicitly, so that the checks do not depend on the selection Undo left
    // behind.
    field->setSelection(0, 3);
    EXPECT_FALSE(item(QStringLiteral("EditCut"))->isEnabled());
    // The clipboard still holds "ATL" from the cut, so Paste is disabled because the field is
    // read-only and not for want of text. Copy changes nothing in the field and stays enabled.
    EXPECT_FALSE(item(QStringLiteral("EditPaste"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("EditCopy"))->isEnabled());
}
