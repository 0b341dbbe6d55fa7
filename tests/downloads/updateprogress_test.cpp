#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include "app/app.h"
#include "disk/files.h"
#include "disk/staging.h"
#include "downloads/downloadcommands.h"
#include "downloads/transferwindows.h"
#include "downloads/updateprogress.h"
#include "ftpserver.h"
#include "net/ftpclient.h"
#include "net/network.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/otheruser.h"
#include "support/testsupport.h"
#include "support/textsfit.h"
#include "support/windows.h"
#include "widgets/messages.h"
#include "ziparchive.h"

using velktest::FtpServer;
using velktest::waitUntil;

namespace {

// The error window up on the screen, if any.
FTPErrorWindow *shownErrorWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<FTPErrorWindow *>(w); e && e->isVisible())
            return e;
    return nullptr;
}

class UpdateCheckTest : public testing::Test
{
protected:
    explicit UpdateCheckTest(const QStringList &serverArguments = {}) : server(serverArguments) {}

    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        prefsModule::myUpdateServerHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
        prefsModule::myUpdateServerAccount = QString::fromLatin1(FtpServer::kUser);
        prefsModule::myUpdateServerPassword = QString::fromLatin1(FtpServer::kPassword);
        prefsModule::myTransferTimeLimit = 60;
        prefsModule::myAnswerSizeLimit = qint64(1) << 20;
        velk::Network::setTest([](const QString &) { return true; });
        velk::Messages::takeShown();
    }
    void TearDown() override
    {
        updateProgress::closeInstance();
        checkingForUpdates::closeInstance();
        // The download folders a test's windows gave up are gone before the
        // next test looks at the data root.
        velk::waitForDiscardedFolders();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<FTPErrorWindow *>(w))
                w->close();
        prefsModule::myAutoCheckForUpdates = false;
        velk::Network::setTest({});
        QCoreApplication::processEvents();
        // The closed windows go, and with them the release notes' folders
        // under TMPDIR.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the start-up check until its release notes show.
    updateProgress *startUpNotes()
    {
        prefsModule::myAutoCheckForUpdates = true;
        autoCheckForUpdates();
        EXPECT_TRUE(waitUntil([] { return updateProgress::showingNotes(); }));
        return updateProgress::exists() ? updateProgress::instance() : nullptr;
    }

    // Runs a manual check to its end: a shown window or a message.
    QList<velk::Message> runManualCheck()
    {
        updateProgress::instance()->startManualCheck();
        EXPECT_TRUE(checkingForUpdates::exists());
        QList<velk::Message> shown;
        waitUntil([&] {
            shown += velk::Messages::takeShown();
            return !shown.isEmpty() || !updateProgress::exists() ||
                   updateProgress::instance()->isVisible();
        });
        return shown;
    }

    // Offers a newer version whose program reads "new program", over an
    // update set aside before in `temp`, whose program reads "old program".
    void offerANewProgramOver(const QString &temp)
    {
        server.put(QStringLiteral("Velk/assets/version2.0.0.txt"), "New\n");
        QString why;
        server.put(QStringLiteral("Velk/assets/Velk.zip"),
                   ToolZip::zipOf({{QStringLiteral("Velk.app/velk"), "new program"}}, why));
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        QDir(temp).removeRecursively();
        velktest::writeFile(temp + QStringLiteral("/Velk.app/velk"), "old program");
    }

    // Checks for the update, downloads it and installs it with the pilot's
    // clicks, to its end.
    void downloadAndInstall()
    {
        ASSERT_TRUE(runManualCheck().isEmpty());
        QPointer<updateProgress> w = updateProgress::instance();
        QTest::mouseClick(w->downloadPushbutton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([w] { return w && w->installButton->isVisible(); }));
        QTest::mouseClick(w->installButton, Qt::LeftButton);
        EXPECT_FALSE(updateProgress::exists());
        velk::waitForDiscardedFolders();
    }

    FtpServer server;
};

struct OfferCase
{
    const char *listedName;
    bool newer;
};

class UpdateOffer : public UpdateCheckTest, public testing::WithParamInterface<OfferCase>
{
};

TEST_P(UpdateOffer, NewerShowsReleaseNotesOtherwiseSaysCurrent)
{
    server.put(QStringLiteral("Velk/assets/") + QString::fromLatin1(GetParam().listedName),
               "What is new\nline two\nline three\nFixes\n");
    const QList<velk::Message> shown = runManualCheck();
    EXPECT_FALSE(checkingForUpdates::exists());
    if (GetParam().newer) {
        ASSERT_TRUE(shown.isEmpty());
        ASSERT_TRUE(updateProgress::exists());
        updateProgress *w = updateProgress::instance();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->TextArea1->toPlainText(),
                  QStringLiteral("What is new\nline two\nline three\nFixes\n"));
        EXPECT_TRUE(w->StaticText2->text().startsWith(QStringLiteral("Velk Version ")));
        EXPECT_TRUE(w->StaticText2->text().endsWith(QStringLiteral(" is now available!")));
    } else {
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QStringLiteral("You have the most current version."));
        EXPECT_FALSE(updateProgress::exists());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateOffer,
    // Against the build's own version, 1.6.7.
    testing::Values(OfferCase{"version1.10.2.txt", true}, OfferCase{"version2.0.0.txt", true},
                    OfferCase{"version168.txt", true}, OfferCase{"version1.6.7.txt", false},
                    OfferCase{"version167.txt", false}, OfferCase{"version1.6.6.txt", false},
                    OfferCase{"version166.txt", false}));

TEST_F(UpdateCheckTest, HeadlineNamesOfferedVersionAndNotesKeepFileText)
{
    server.put(QStringLiteral("Velk/assets/version1.10.2.txt"), "Faster\r\nSafer\r\n");
    ASSERT_TRUE(runManualCheck().isEmpty());
    updateProgress *w = updateProgress::instance();
    EXPECT_EQ(w->StaticText2->text(), QStringLiteral("Velk Version 1.10.2 is now available!"));
    EXPECT_EQ(w->TextArea1->toPlainText(), QStringLiteral("Faster\nSafer\n"));
    // The first line is bold, the second plain.
    QTextCursor first(w->TextArea1->document()->findBlockByNumber(0));
    first.movePosition(QTextCursor::Right);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
    QTextCursor second(w->TextArea1->document()->findBlockByNumber(1));
    second.movePosition(QTextCursor::Right);
    EXPECT_EQ(second.charFormat().fontWeight(), QFont::Normal);
}

TEST_F(UpdateCheckTest, NoUpdateInfoSaysSo)
{
    server.put(QStringLiteral("Velk/assets/Velk.zip"), "zip");
    const QList<velk::Message> shown = runManualCheck();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Update info is not available."));
    EXPECT_FALSE(checkingForUpdates::exists());
}

TEST_F(UpdateCheckTest, RefusedLogOnClosesWaitingWindowAndShowsServersReply)
{
    prefsModule::myUpdateServerPassword = QStringLiteral("wrong");
    updateProgress::instance()->startManualCheck();
    FTPErrorWindow *error = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (error = shownErrorWindow()) != nullptr; }));
    EXPECT_EQ(error->windowTitle(), QStringLiteral("Login Failure"));
    EXPECT_TRUE(error->messageField->text().startsWith(QStringLiteral("530")));
    EXPECT_TRUE(
        waitUntil([] { return !checkingForUpdates::exists() && !updateProgress::exists(); }));
}

TEST_F(UpdateCheckTest, UpdateInfoWithoutTextExtensionIsNotTakenForTheArchive)
{
    server.put(QStringLiteral("Velk/assets/version2.0.0"), "Notes without extension\n");
    ASSERT_TRUE(runManualCheck().isEmpty());
    updateProgress *w = updateProgress::instance();
    EXPECT_EQ(w->TextArea1->toPlainText(), QStringLiteral("Notes without extension\n"));
    EXPECT_TRUE(w->zipFile.isEmpty());
    EXPECT_FALSE(w->installButton->isVisible());
}

// Wherever the data root lies: on a disk that locks files, on NFS or CIFS,
// which lock only a file open for writing, on one that locks nothing, or
// beside a lock file Velk cannot open for writing (left by a Velk run as
// root, or made read-only by a restore), which is left as it was.
TEST_F(UpdateCheckTest, DownloadGoesToDataRootAndInstallUnpacksThereWithoutQuitting)
{
    server.put(QStringLiteral("Velk/assets/version2.0.0.txt"), "New\n");
    server.put(QStringLiteral("Velk/assets/Velk.zip"),
               velktest::readFile(velktest::fixturePath(QStringLiteral("downloads/update.zip"))));
    const QString lockFile = velk::dataRoot() + QStringLiteral("/.velk-download.lock");
    for (const velktest::LockCase &c : velktest::kLockCases) {
        SCOPED_TRACE(c.name);
        const velktest::LockDisk disk(c, lockFile);
        if (!disk.playable())
            continue;
        // The folder an earlier case's install gave up is gone before
        // "temp" is: one that found "temp" gone would stay for the next
        // start, to put back the old "temp" it set aside.
        velk::waitForDiscardedFolders();
        QDir(velk::dataRoot() + QStringLiteral("/temp")).removeRecursively();
        ASSERT_TRUE(runManualCheck().isEmpty());
        updateProgress *w = updateProgress::instance();
        ASSERT_TRUE(w->downloadPushbutton->isVisible());
        w->downloadPushbutton->click();
        ASSERT_TRUE(waitUntil([w] { return w->installButton->isVisible(); }));
        EXPECT_EQ(w->zipFile, velk::dataRoot() + QStringLiteral("/Velk.zip"));
        w->installButton->click();
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("keeps running")))
            << shown[0].text.toStdString();
        EXPECT_TRUE(QFile::exists(velk::dataRoot() + QStringLiteral("/temp/Velk.app/velk")));
        EXPECT_FALSE(QFile::exists(velk::dataRoot() + QStringLiteral("/Velk.zip")));
        EXPECT_FALSE(updateProgress::exists());
        if (c.unwritableLockFile) {
            EXPECT_EQ(velktest::readFile(lockFile), QByteArray("left by root"));
        }
    }
}

// The pilot, as himself under a umask that takes the owner's write (0277),
// his temporary folder his own: Check for Updates shows the release notes,
// which arrive in a folder of the check's own made his to write in, gone
// with its window; the update downloads and installs, and what it unpacks
// in "temp" is his to read and write (0600), a folder in it his to read,
// write and search (0700).
TEST_F(UpdateCheckTest, UnderAUmaskThatTakesTheOwnersWriteTheUpdateArrives)
{
    const QString temp = velk::dataRoot() + QStringLiteral("/temp");
    offerANewProgramOver(temp);
    const QString temporary = velktest::ProfileOfAnotherUser::path() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(temporary));
    const QByteArray wasTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary));
    const auto restore = qScopeGuard([&] {
        if (wasTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", wasTemporary);
        QDir(temporary).removeRecursively();
    });
    {
        const velktest::AsThePilotWithUmask pilot(0277);
        if (!pilot.whyNot().isEmpty())
            GTEST_SKIP() << pilot.whyNot().toStdString();
        downloadAndInstall();
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("keeps running")))
            << shown[0].text.toStdString();
    }
    EXPECT_EQ(velktest::readFile(temp + QStringLiteral("/Velk.app/velk")),
              QByteArray("new program"));
    EXPECT_EQ(velktest::modeOf(temp + QStringLiteral("/Velk.app/velk")), 0600);
    EXPECT_EQ(velktest::modeOf(temp + QStringLiteral("/Velk.app")), 0700);
    // The window closed is deleted once the event loop comes round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

namespace {

// The pairs of the window's visible controls whose frames overlap, by name.
// (A control the window keeps below its bottom edge, out of sight, counts
// for nothing.)
QStringList controlsInTheWay(const QWidget &window)
{
    QList<const QWidget *> shown;
    for (const QWidget *c : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (c->isVisible() && window.rect().intersects(c->geometry()))
            shown.append(c);
    }
    QStringList found;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                found.append(shown[i]->objectName() + QStringLiteral(" over ") +
                             shown[j]->objectName());
        }
    }
    return found;
}

// Keeps the window as a picture to be looked at, when VELK_SCREENSHOTS names
// a folder.
void picture(QWidget &window, const QString &name)
{
    const QString shots = qEnvironmentVariable("VELK_SCREENSHOTS");
    if (!shots.isEmpty())
        window.grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

} // namespace

// From the release notes through the download to its end, no control of the
// window is drawn over another: "Roger" gives its row to the download's
// lines, and Cancel stands in its place.
TEST_F(UpdateCheckTest, NoControlIsDrawnOverAnotherWhileTheUpdateDownloads)
{
    server.put(QStringLiteral("Velk/assets/version2.0.0.txt"), "New\n");
    server.put(QStringLiteral("Velk/assets/Velk.zip"),
               velktest::readFile(velktest::fixturePath(QStringLiteral("downloads/update.zip"))));
    ASSERT_TRUE(runManualCheck().isEmpty());
    updateProgress *w = updateProgress::instance();
    ASSERT_TRUE(w->downloadPushbutton->isVisible());
    EXPECT_EQ(controlsInTheWay(*w), QStringList()) << "the release notes";
    picture(*w, QStringLiteral("update-notes"));
    w->downloadPushbutton->click();
    EXPECT_EQ(controlsInTheWay(*w), QStringList()) << "downloading";
    ASSERT_TRUE(waitUntil([w] { return w->installButton->isVisible(); }));
    EXPECT_EQ(w->StaticText3->text(), QStringLiteral("Download complete."));
    EXPECT_EQ(controlsInTheWay(*w), QStringList()) << "download complete";
    EXPECT_TRUE(w->cancelButton->isVisible());
    picture(*w, QStringLiteral("update-downloaded"));
    w->cancelButton->click();
    EXPECT_FALSE(updateProgress::exists());
}

// A finished download that is not installed leaves nothing in the data
// root, however the window is left: the archive it brought goes with it,
// and so does the file it arrived under. A file that took its name meanwhile
// (another Velk's download) is not the window's and stays.
TEST_F(UpdateCheckTest, LeavingAFinishedDownloadRemovesTheArchiveItBroughtAndNothingElse)
{
    server.put(QStringLiteral("Velk/assets/version2.0.0.txt"), "New\n");
    server.put(QStringLiteral("Velk/assets/Velk.zip"),
               velktest::readFile(velktest::fixturePath(QStringLiteral("downloads/update.zip"))));
    const QString archive = velk::dataRoot() + QStringLiteral("/Velk.zip");
    const struct
    {
        const char *how;
        std::function<void(updateProgress *)> leave;
        bool replaced;
    } cases[] = {
        {"Cancel", [](updateProgress *w) { QTest::mouseClick(w->cancelButton, Qt::LeftButton); },
         false},
        {"Escape",
         [](updateProgress *w) {
             QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
         },
         false},
        {"close box", [](updateProgress *w) { w->close(); }, false},
        {"Cancel after another download took the name",
         [](updateProgress *w) { QTest::mouseClick(w->cancelButton, Qt::LeftButton); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(runManualCheck().isEmpty());
        QPointer<updateProgress> w = updateProgress::instance();
        QTest::mouseClick(w->downloadPushbutton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([w] { return w && w->installButton->isVisible(); }));
        ASSERT_TRUE(QFile::exists(archive));
        if (c.replaced) {
            velktest::writeFile(archive + QStringLiteral(".other"), "another download");
            ASSERT_EQ(::rename(QFile::encodeName(archive + QStringLiteral(".other")).constData(),
                               QFile::encodeName(archive).constData()),
                      0);
        }
        c.leave(w);
        QCoreApplication::processEvents();
        EXPECT_FALSE(updateProgress::exists());
        EXPECT_EQ(velk::Messages::takeShown().size(), 0);
        EXPECT_FALSE(QFile::exists(archive + QStringLiteral(".download")));
        if (c.replaced) {
            EXPECT_EQ(velktest::readFile(archive), QByteArray("another download"));
            QFile::remove(archive);
        } else {
            EXPECT_FALSE(QFile::exists(archive));
        }
    }
}

// A damaged update goes to the Trash, or is removed where the Trash cannot
// take it: the window never waits on the Trash.
TEST_F(UpdateCheckTest, ADamagedUpdateIsPutAwayWhateverTheTrashIsLike)
{
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash");
    const auto clearTrash = [trash] {
        QFile::remove(trash + QStringLiteral("/info"));
        QFile::remove(trash);
        QDir(trash).removeRecursively();
    };
    const struct
    {
        const char *name;
        QString inTheWay;
        bool trashed;
    } cases[] = {
        {"a Trash", QString(), true},
        {"a Trash whose info folder is a file", trash + QStringLiteral("/info"), false},
        {"a file in place of the Trash", trash, false},
    };
    server.put(QStringLiteral("Velk/assets/version2.0.0.txt"), "New\n");
    server.put(QStringLiteral("Velk/assets/Velk.zip"), "PK\x03\x04 not really an archive");
    for (const auto &c : cases) {
        clearTrash();
        if (!c.inTheWay.isEmpty())
            velktest::writeFile(c.inTheWay, "not a folder");
        ASSERT_TRUE(runManualCheck().isEmpty()) << c.name;
        updateProgress *w = updateProgress::instance();
        w->downloadPushbutton->click();
        ASSERT_TRUE(waitUntil([w] { return w->installButton->isVisible(); })) << c.name;
        const velktest::StagingRemovals removals;
        w->installButton->click();
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].text, QStringLiteral("Downloaded file appears to be corrupt. Please try "
                                                "to download again."));
        EXPECT_FALSE(updateProgress::exists()) << c.name;
        // What was unpacked went on a worker: the window never waits for a
        // slow disk.
        velk::waitForDiscardedFolders();
        EXPECT_EQ(removals.onGuiThread(), 0) << c.name;
        EXPECT_EQ(removals.onWorkers(), 1) << c.name;
        EXPECT_FALSE(QFile::exists(velk::dataRoot() + QStringLiteral("/Velk.zip"))) << c.name;
        EXPECT_EQ(QFile::exists(trash + QStringLiteral("/files/Velk.zip")), c.trashed) << c.name;
    }
    clearTrash();
}

// The release notes as the start-up check shows them: the headline names
// both versions, the one on offer and the build's own, and fits.
TEST_F(UpdateCheckTest, StartUpNotesNameBothVersionsInAHeadlineThatFits)
{
    server.put(QStringLiteral("Velk/assets/version168.txt"), "What is new\nline two\n");
    updateProgress *w = startUpNotes();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->StaticText2->text(),
              QStringLiteral("Velk 1.6.8 is now available (you have 1.6.7)."));
    EXPECT_EQ(velktest::textFaults(w), QStringList());
    velktest::savePicture(w->grab(), QStringLiteral("velk-update-notes"));
}

// The release notes arrive in a folder no one can foresee, which goes once
// they are read: a Velk ended from outside while they are on screen (a
// logout) leaves nothing of them in the temporary folder.
TEST_F(UpdateCheckTest, TheReleaseNotesOnScreenLeaveNothingInTheTemporaryFolder)
{
    server.put(QStringLiteral("Velk/assets/version168.txt"), "Notes\n");
    const QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray wasTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const auto restore = qScopeGuard([&] {
        if (wasTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", wasTemporary);
    });
    ASSERT_TRUE(runManualCheck().isEmpty());
    ASSERT_TRUE(updateProgress::exists());
    const updateProgress *w = updateProgress::instance();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TextArea1->toPlainText(), QStringLiteral("Notes\n"));
    EXPECT_EQ(QDir(temporary.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

// A temporary folder the release notes cannot arrive in (TMPDIR names a
// file) ends the check, and the pilot who asked is told why in the disk's
// words.
TEST_F(UpdateCheckTest, NoFolderForTheReleaseNotesIsToldWithTheDisksReason)
{
    server.put(QStringLiteral("Velk/assets/version168.txt"), "Notes\n");
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("temporary"));
    velktest::writeFile(file, "a file, not a folder");
    const QByteArray wasTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(file));
    const auto restore = qScopeGuard([&] {
        if (wasTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", wasTemporary);
    });
    const QList<velk::Message> shown = runManualCheck();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Update info is not available."));
    EXPECT_EQ(shown[0].detail, QStringLiteral("No temporary folder could be made for it in \"") +
                                   file + QStringLiteral("\": Not a directory."));
    EXPECT_FALSE(updateProgress::exists());
}

// Every way the pilot has out of the release notes closes them.
class NotesWayOut : public UpdateCheckTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(NotesWayOut, ClosesTheWindow)
{
    const QString way = QString::fromLatin1(GetParam());
    server.put(QStringLiteral("Velk/assets/version168.txt"), "Notes\n");
    server.put(QStringLiteral("Velk/assets/Velk.zip"), "archive");
    QPointer<updateProgress> w = startUpNotes();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isVisible());
    if (way == u"Roger") {
        QTest::mouseClick(w->rogerPushButton, Qt::LeftButton);
    } else if (way == u"Escape") {
        w->activateWindow();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : w.data(), Qt::Key_Escape);
    } else if (way == u"close box") {
        w->windowHandle()->close();
    } else if (way == u"Quit") {
        QApplication::closeAllWindows();
    } else if (way == u"Cancel") {
        // Cancel stands in the window once the update downloads.
        ASSERT_TRUE(w->downloadPushbutton->isVisible());
        QTest::mouseClick(w->downloadPushbutton, Qt::LeftButton);
        ASSERT_TRUE(w->cancelButton->isVisible());
        ASSERT_TRUE(w->rect().contains(w->cancelButton->geometry()));
        QTest::mouseClick(w->cancelButton, Qt::LeftButton);
    }
    EXPECT_TRUE(!w || !w->isVisible()) << GetParam();
    EXPECT_FALSE(updateProgress::exists());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w) << "the window is released";
}

INSTANTIATE_TEST_SUITE_P(Ways, NotesWayOut,
                         testing::Values("Roger", "Cancel", "Escape", "close box", "Quit"));

TEST_F(UpdateCheckTest, CheckForUpdatesWhileTheStartUpNotesAreOpenBringsThemToTheFront)
{
    server.put(QStringLiteral("Velk/assets/version168.txt"), "Notes\n");
    app application;
    installUpdateCheck(application.neighbours);
    updateProgress *w = startUpNotes();
    ASSERT_NE(w, nullptr);
    for (int time = 0; time < 2; ++time) {
        application.helpCheckForUpdates_Action();
        EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
        EXPECT_TRUE(updateProgress::exists());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(checkingForUpdates::exists());
    }
    // Once they are closed, the command checks again.
    w->close();
    application.helpCheckForUpdates_Action();
    EXPECT_TRUE(checkingForUpdates::exists());
}

// A listed update-info name that cannot become a file's name (a "/" in it,
// or longer than any file name) ends the check: the pilot who asked is told
// in plain words; the start-up check ends unseen, and Check for Updates then
// checks again rather than answer that a check is under way.
TEST_F(UpdateCheckTest, AnUpdateInfoNameThatCannotBeAFileNameEndsTheCheck)
{
    app application;
    installUpdateCheck(application.neighbours);
    const QString names[] = {
        QStringLiteral("version2.0.0/notes.txt"),
        QStringLiteral("version2.0.0") + QString(240, u'n') + QStringLiteral(".txt"),
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.left(30).toStdString());
        FtpServer listing({QStringLiteral("--list-extra"), name});
        ASSERT_TRUE(listing.started());
        listing.put(QStringLiteral("Velk/assets/Velk.zip"), "archive");
        prefsModule::myUpdateServerHost = QStringLiteral("127.0.0.1:%1").arg(listing.port());
        const auto saidSo = [](const QList<velk::Message> &shown) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QStringLiteral("Update info is not available."));
            EXPECT_EQ(shown[0].detail,
                      QStringLiteral("The server offers it under a name that cannot be a file "
                                     "name."));
            EXPECT_FALSE(checkingForUpdates::exists());
            EXPECT_FALSE(updateProgress::exists());
            EXPECT_EQ(shownErrorWindow(), nullptr);
        };
        saidSo(runManualCheck());

        prefsModule::myAutoCheckForUpdates = true;
        autoCheckForUpdates();
        ASSERT_TRUE(waitUntil([] { return !updateProgress::exists(); }));
        EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
        EXPECT_EQ(shownErrorWindow(), nullptr);
        application.helpCheckForUpdates_Action();
        EXPECT_TRUE(checkingForUpdates::exists());
        QList<velk::Message> shown;
        ASSERT_TRUE(waitUntil([&] {
            shown += velk::Messages::takeShown();
            return !shown.isEmpty();
        }));
        saidSo(shown);
    }
}

// The update unpacks to no more than a download may bring, and Cancel
// stops it while it unpacks, closing the window at once.
TEST_F(UpdateCheckTest, TheUpdateUnpacksNoLargerThanADownloadAndCancelStopsIt)
{
    server.put(QStringLiteral("Velk/assets/version2.0.0.txt"), "New\n");
    const QString unpacked = velk::dataRoot() + QStringLiteral("/temp/Velk.app/velk");
    const struct
    {
        qint64 limit;
        qint64 zeros;
        bool cancel;
        const char *message;
        bool installed;
    } cases[] = {
        {qint64(1) << 20, qint64(1) << 20, false, "The new version has been unpacked into \"",
         true},
        {qint64(1) << 20, (qint64(1) << 20) + 1, false,
         "Downloaded file appears to be corrupt. Please try to download again.", false},
        {qint64(256) << 20, qint64(200) << 20, true, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zeros);
        // The folder an earlier case gave up is gone before "temp" is (one
        // that found "temp" gone would stay, keeping the old one set aside).
        velk::waitForDiscardedFolders();
        QDir(velk::dataRoot() + QStringLiteral("/temp")).removeRecursively();
        VelkGlobals::newDownload.clear();
        prefsModule::myDownloadSizeLimit = c.limit;
        QString why;
        server.put(QStringLiteral("Velk/assets/Velk.zip"),
                   ToolZip::zipOf({}, QStringLiteral("Velk.app/velk"), c.zeros, why));
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        ASSERT_TRUE(runManualCheck().isEmpty());
        QPointer<updateProgress> w = updateProgress::instance();
        QTest::mouseClick(w->downloadPushbutton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([w] { return w && w->installButton->isVisible(); }));
        // Cancel is pressed once the unpacking is under way.
        bool hiddenAtOnce = false;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (c.cancel && w && !w->installButton->isEnabled()) {
                press.stop();
                QTest::mouseClick(w->cancelButton, Qt::LeftButton);
                hiddenAtOnce = w && !w->isVisible();
            }
        });
        press.start(10);
        QTest::mouseClick(w->installButton, Qt::LeftButton);
        press.stop();

        EXPECT_FALSE(updateProgress::exists());
        const QList<velk::Message> shown = velk::Messages::takeShown();
        if (c.cancel) {
            EXPECT_TRUE(hiddenAtOnce);
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_TRUE(VelkGlobals::newDownload.isEmpty());
            EXPECT_FALSE(QFile::exists(unpacked));
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.startsWith(QString::fromLatin1(c.message)))
            << shown[0].text.toStdString();
        EXPECT_EQ(QFileInfo(unpacked).size(), c.installed ? c.zeros : 0);
    }
}

// Cancel pressed as late as it can come, once the update is unpacked whole
// and before the window hears so, leaves the "temp" folder of an earlier
// update byte for byte; without it the update takes the place of the
// earlier one whole, beside what else "temp" holds.
TEST_F(UpdateCheckTest, CancelAfterTheUpdateIsUnpackedWholeLeavesTheEarlierOne)
{
    const QString temp = velk::dataRoot() + QStringLiteral("/temp");
    const auto contents = [temp] {
        QStringList out;
        QDirIterator it(temp, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            out.append(path.mid(temp.size() + 1) + QLatin1Char('=') +
                       QString::fromLatin1(velktest::readFile(path)));
        }
        out.sort();
        return out;
    };
    server.put(QStringLiteral("Velk/assets/version2.0.0.txt"), "New\n");
    QString why;
    server.put(QStringLiteral("Velk/assets/Velk.zip"),
               ToolZip::zipOf({{QStringLiteral("Velk.app/velk"), "new program"},
                               {QStringLiteral("Velk.app/Info"), "new info"}},
                              why));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    const struct
    {
        bool cancel;
        QStringList after;
    } cases[] = {
        {true, {"Velk.app/velk=old program", "Velk.app/was=old only", "notes.txt=kept"}},
        {false, {"Velk.app/Info=new info", "Velk.app/velk=new program", "notes.txt=kept"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cancel);
        QDir(temp).removeRecursively();
        VelkGlobals::newDownload.clear();
        velktest::writeFile(temp + QStringLiteral("/Velk.app/velk"), "old program");
        velktest::writeFile(temp + QStringLiteral("/Velk.app/was"), "old only");
        velktest::writeFile(temp + QStringLiteral("/notes.txt"), "kept");
        ASSERT_TRUE(runManualCheck().isEmpty());
        QPointer<updateProgress> w = updateProgress::instance();
        QTest::mouseClick(w->downloadPushbutton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([w] { return w && w->installButton->isVisible(); }));
        bool hiddenAtOnce = false;
        const velktest::AtArchiveUnpacked cancel(1, [&] {
            if (!c.cancel)
                return;
            QTest::mouseClick(w->cancelButton, Qt::LeftButton);
            hiddenAtOnce = w && !w->isVisible();
        });

        QTest::mouseClick(w->installButton, Qt::LeftButton);

        ASSERT_TRUE(cancel.pressed());
        EXPECT_FALSE(updateProgress::exists());
        EXPECT_EQ(contents(), c.after);
        velk::waitForDiscardedFolders();
        QStringList left = QDir(velk::dataRoot())
                               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The lock file that downloads share stays once made.
        EXPECT_TRUE(left.removeOne(QStringLiteral(".velk-download.lock")));
        EXPECT_TRUE(left.filter(QStringLiteral(".velk-")).isEmpty())
            << left.join(u' ').toStdString();
        const QList<velk::Message> shown = velk::Messages::takeShown();
        if (c.cancel) {
            EXPECT_TRUE(hiddenAtOnce);
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_TRUE(VelkGlobals::newDownload.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].text.startsWith(
                QStringLiteral("The new version has been unpacked into \"")));
            EXPECT_EQ(VelkGlobals::newDownload, temp + QStringLiteral("/Velk.app"));
        }
    }
}

// A folder of the pilot's in "temp" that cannot join the new "temp" (one he
// made read-only cannot move into another folder) is not hidden in the
// download's folder: the old "temp" stays where he sees it, and he is told
// where.
TEST_F(UpdateCheckTest, AnItemThatCannotJoinTheNewTempStaysInSightAndThePilotIsTold)
{
    const QString root = velk::dataRoot();
    const QString temp = root + QStringLiteral("/temp");
    offerANewProgramOver(temp);
    velktest::writeFile(temp + QStringLiteral("/notes.txt"), "kept");
    velktest::writeFile(temp + QStringLiteral("/mine/log.txt"), "his");
    if (!velktest::setImmutable(temp + QStringLiteral("/mine"), true))
        GTEST_SKIP() << "no folder that cannot move can be made here (it takes root and a disk "
                        "that keeps the immutable flag)";
    // Wherever the update left it, it can be removed again at the end.
    const auto release = qScopeGuard([&] {
        QDirIterator it(root, {QStringLiteral("mine")}, QDir::Dirs | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            velktest::setImmutable(it.next(), false);
    });

    downloadAndInstall();

    const QStringList kept =
        QDir(root).entryList({QStringLiteral("temp (not joined *)")}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1);
    const QString keptFolder = root + u'/' + kept[0];
    EXPECT_EQ(velktest::readFile(keptFolder + QStringLiteral("/mine/log.txt")), QByteArray("his"));
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^temp \\(not joined \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\)$"))
            .match(kept[0])
            .hasMatch())
        << kept[0].toStdString();
    // The new "temp", with what else the old one held.
    EXPECT_EQ(velktest::filesUnder(temp),
              (QStringList{"Velk.app/velk=new program", "notes.txt=kept"}));
    QStringList left = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeOne(QStringLiteral(".velk-download.lock"));
    EXPECT_TRUE(left.filter(QStringLiteral(".velk-")).isEmpty()) << left.join(u' ').toStdString();

    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("The new version has been unpacked into \"") + temp +
                                 QStringLiteral("\". Install it from there; Velk keeps running."));
    EXPECT_EQ(shown[0].detail,
              QStringLiteral("Items of the old \"temp\" folder could not join the new one. They "
                             "are kept in \"") +
                  keptFolder + QStringLiteral("\"."));
    velktest::setImmutable(keptFolder + QStringLiteral("/mine"), false);
    QDir(keptFolder).removeRecursively();
}

// A "temp" that the disk will not let Velk move aside (the pilot locked
// it) is named with the disk's words, and it stays as it was.
TEST_F(UpdateCheckTest, ATempThatCannotBeReplacedIsNamedWithTheDisksWords)
{
    const QString temp = velk::dataRoot() + QStringLiteral("/temp");
    offerANewProgramOver(temp);
    if (!velktest::setImmutable(temp, true))
        GTEST_SKIP() << "no folder that cannot move can be made here (it takes root and a disk "
                        "that keeps the immutable flag)";
    const auto release = qScopeGuard([&temp] { velktest::setImmutable(temp, false); });

    downloadAndInstall();

    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("The new version could not be put into \"") + temp +
                                 QStringLiteral("\": Operation not permitted."));
    EXPECT_EQ(shown[0].detail, QStringLiteral("The folder there was kept as it was."));
    EXPECT_EQ(velktest::filesUnder(temp), QStringList{"Velk.app/velk=old program"});
}

// A download of the new version that the disk here refuses (the Velk
// folder locked by the pilot) is the disk's failure, with its words and
// the file, never a protocol error; the update set aside before stays.
TEST_F(UpdateCheckTest, ADownloadTheDiskRefusesIsToldAsTheDisksFailure)
{
    const QString root = velk::dataRoot();
    const QString temp = root + QStringLiteral("/temp");
    offerANewProgramOver(temp);
    // An archive an earlier download left.
    QFile::remove(root + QStringLiteral("/Velk.zip"));
    if (!velktest::setImmutable(root, true))
        GTEST_SKIP() << "no folder that takes no file can be made here (it takes root and a disk "
                        "that keeps the immutable flag)";
    const auto release = qScopeGuard([&root] { velktest::setImmutable(root, false); });
    ASSERT_TRUE(runManualCheck().isEmpty());
    QPointer<updateProgress> w = updateProgress::instance();
    QTest::mouseClick(w->downloadPushbutton, Qt::LeftButton);
    QList<velk::Message> shown;
    ASSERT_TRUE(waitUntil([&] {
        shown += velk::Messages::takeShown();
        return !shown.isEmpty();
    }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("The downloaded file \"Velk.zip\" could not be written "
                                            "in \"") +
                                 root + QStringLiteral("\": Operation not permitted."));
    EXPECT_EQ(shown[0].detail, QStringLiteral("Please try to download again."));
    EXPECT_TRUE(shown[0].caution);
    EXPECT_EQ(shownErrorWindow(), nullptr);
    EXPECT_FALSE(updateProgress::exists());
    velktest::setImmutable(root, false);
    EXPECT_EQ(velktest::filesUnder(temp), QStringList{"Velk.app/velk=old program"});
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Velk.zip")));
}

// A server that sends its listing a few bytes a second.
class UpdateCheckSlowTest : public UpdateCheckTest
{
protected:
    UpdateCheckSlowTest() : UpdateCheckTest({QStringLiteral("--slow"), QStringLiteral("4")}) {}
    void SetUp() override
    {
        UpdateCheckTest::SetUp();
        for (int i = 0; i < 8; ++i)
            server.put(QStringLiteral("Velk/assets/notes%1.txt").arg(i), "x");
        server.put(QStringLiteral("Velk/assets/version168.txt"), "Notes\n");
    }
};

TEST_F(UpdateCheckSlowTest, AManualCheckRunsOutOfTimeAndSaysSo)
{
    // Time enough for the listing to begin on a busy machine.
    prefsModule::myTransferTimeLimit = 2;
    updateProgress::instance()->startManualCheck();
    FTPErrorWindow *error = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (error = shownErrorWindow()) != nullptr; }));
    EXPECT_EQ(error->windowTitle(), QStringLiteral("Connection closed"));
    // The listing keeps coming: its limit, not a silent server, ended it.
    EXPECT_EQ(error->messageField->text(), QStringLiteral("The transfer did not finish in time."));
    EXPECT_FALSE(updateProgress::exists());
    EXPECT_FALSE(checkingForUpdates::exists());
}

TEST_F(UpdateCheckSlowTest, TheWaitingWindowsCancelEndsTheCheckAtOnce)
{
    updateProgress::instance()->startManualCheck();
    ASSERT_TRUE(waitUntil([] {
        return updateProgress::exists() && updateProgress::instance()->updateFTP1->isBusy() &&
               updateProgress::instance()->updateFTP1->LoggedIn();
    }));
    ASSERT_TRUE(checkingForUpdates::exists());
    QTest::mouseClick(checkingForUpdates::instance()->cancelPushButton1, Qt::LeftButton);
    EXPECT_FALSE(checkingForUpdates::exists());
    EXPECT_FALSE(updateProgress::exists());
    // A new check starts at once.
    updateProgress::instance()->startManualCheck();
    EXPECT_TRUE(checkingForUpdates::exists());
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
}

} // namespace
