// The three jobs of the connection window against the local web bid service.
#include <atomic>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include "app/viewtextwindow.h"
#include "disk/files.h"
#include "disk/staging.h"
#include "servicefixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/diskevents.h"
#include "support/otheruser.h"
#include "support/rootheld.h"
#include "support/testsupport.h"
#include "webbid/connectwindow.h"
#include "webbid/webbid.h"
#include "webbid/webbidrules.h"
#include "widgets/messages.h"

using WebBidService::Fault;

namespace {

const QString kId = QStringLiteral("CDATL3.737");

} // namespace

TEST_F(DownloadTest, ANewPackageIsUnpackedIntoItsFolderAndOpened)
{
    download();
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(filesOf(QDir(velk::dataRoot()).filePath(kId)),
              (QStringList{"ATLCPC.TXT", "ATLCPL.TXT", "ATLCPP.TXT", "ATLCPS.TXT", "PS", "TRIPS"}));
    EXPECT_EQ(prefsModule::myLastBidFileOpened, kId);
    EXPECT_EQ(opened, QList<bool>{true});
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON", "ZIPPACKET", "TXTPACKET"}));
    const QList<WebBidService::Received> received = server->received();
    ASSERT_EQ(received.size(), 4);
    EXPECT_EQ(received[2].fields,
              (QList<std::pair<QString, QString>>{{"REQUEST", "ZIPPACKET"},
                                                  {"CREDENTIALS", received[2].field("CREDENTIALS")},
                                                  {"NAME", kId}}));
    EXPECT_FALSE(received[2].field("CREDENTIALS").isEmpty());
    EXPECT_EQ(received[3].field("NAME"), QStringLiteral("ATLCPA.ZIP"));
}

// On NFS or CIFS, which lock only a file open for writing, on a disk that
// locks nothing, and beside a lock file Velk cannot open for writing (left
// by a Velk run as root, or made read-only by a restore), a new package is
// unpacked and installed all the same; that lock file is left as it was.
TEST_F(DownloadTest, ANewPackageIsInstalledWhateverFilesTheDiskLocks)
{
    const QString lockFile = QDir(velk::dataRoot()).filePath(QStringLiteral(".velk-download.lock"));
    for (const velktest::LockCase &c : velktest::kLockCases) {
        SCOPED_TRACE(c.name);
        QDir(velk::dataRoot()).removeRecursively();
        opened.clear();
        const velktest::LockDisk disk(c, lockFile);
        if (!disk.playable())
            continue;
        download();
        EXPECT_TRUE(shownTexts().isEmpty());
        EXPECT_EQ(dataRootEntries(), QStringList{kId});
        EXPECT_EQ(
            filesOf(QDir(velk::dataRoot()).filePath(kId)),
            (QStringList{"ATLCPC.TXT", "ATLCPL.TXT", "ATLCPP.TXT", "ATLCPS.TXT", "PS", "TRIPS"}));
        EXPECT_EQ(opened, QList<bool>{true});
        if (c.unwritableLockFile) {
            EXPECT_EQ(velktest::readFile(lockFile), QByteArray("left by root"));
        }
    }
}

// The earlier package goes to the Trash whole, and the pilot is told; its
// bid order is named only when it has one (a package another Velk has just
// downloaded has none).
TEST_F(DownloadTest, ASuccessfulDownloadPutsTheEarlierPackageInTheTrashAndSaysSo)
{
    const struct
    {
        const char *name;
        QStringList files;
        QString said;
    } cases[] = {
        {"with a bid order",
         {"TRIPS", "Sort Order", "Overlap Data"},
         "The earlier package CDATL3.737, with its bid order, was moved to the Trash."},
        {"just downloaded",
         {"TRIPS", "PS", "ATLCPC.TXT"},
         "The earlier package CDATL3.737 was moved to the Trash."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        removeTrash();
        QDir(velk::dataRoot()).removeRecursively();
        const QString folder = makePackageFolder(kId, c.files);
        download();
        EXPECT_EQ(dataRootEntries(), QStringList{kId});
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath("Sort Order")));
        EXPECT_NE(velktest::readFile(QDir(folder).filePath("TRIPS")),
                  QByteArray("TRIPS of before"));
        // The earlier package is in the Trash, whole.
        const QStringList trashed = trashedEntries();
        ASSERT_EQ(trashed.size(), 1);
        EXPECT_TRUE(trashed[0].startsWith(kId + QStringLiteral(" (replaced ")))
            << trashed[0].toStdString();
        for (const QString &name : c.files)
            EXPECT_EQ(velktest::readFile(trashFiles() + u'/' + trashed[0] + u'/' + name),
                      name.toUtf8() + " of before");
        // Its note names a free place in the Velk folder, where a restore
        // puts it back, never the download's own folder it left from.
        const QByteArray note =
            velktest::readFile(QFileInfo(trashFiles()).path() + QStringLiteral("/info/") +
                               trashed[0] + QStringLiteral(".trashinfo"));
        EXPECT_TRUE(note.contains(
            "\nPath=" + QUrl::toPercentEncoding(QDir(velk::dataRoot()).filePath(trashed[0]), "/") +
            '\n'))
            << note.toStdString();
        EXPECT_EQ(shownTexts(), QStringList{c.said});
    }
}

// The pilot, as himself under a umask that takes the owner's write (0277),
// with no Velk folder and no Trash yet: New Bid stores the package, and
// again, when the earlier package goes to the Trash it makes; the package's
// files stay his to read and write (0600), so that every later save goes
// in, and its folder, that Trash, its "files" and its "info" his to read,
// write and search (0700).
TEST_F(DownloadTest, UnderAUmaskThatTakesTheOwnersWriteNewBidStoresThePackage)
{
    QDir(velk::dataRoot()).removeRecursively();
    // The service's certificate, which the pilot's Velk trusts, is one he
    // can read.
    ASSERT_EQ(::chmod(QFile::encodeName(serviceFolder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(server->certificateFile()).constData(), 0644), 0);
    const QString trash = QFileInfo(trashFiles()).absolutePath();
    {
        const velktest::AsThePilotWithUmask pilot(0277);
        if (!pilot.whyNot().isEmpty())
            GTEST_SKIP() << pilot.whyNot().toStdString();
        const QStringList said[] = {
            {}, {QStringLiteral("The earlier package CDATL3.737 was moved to the Trash.")}};
        for (const QStringList &told : said) {
            SCOPED_TRACE(told.isEmpty() ? "the first package" : "the package again");
            download();
            EXPECT_EQ(shownTexts(), told);
            EXPECT_EQ(dataRootEntries(), QStringList{kId});
            const QString package = QDir(velk::dataRoot()).filePath(kId);
            EXPECT_EQ(filesOf(package), (QStringList{"ATLCPC.TXT", "ATLCPL.TXT", "ATLCPP.TXT",
                                                     "ATLCPS.TXT", "PS", "TRIPS"}));
            EXPECT_EQ(velktest::modeOf(package), 0700);
            for (const QString &file : filesOf(package))
                EXPECT_EQ(velktest::modeOf(package + u'/' + file), 0600) << file.toStdString();
        }
        EXPECT_EQ(opened, (QList<bool>{true, true}));
    }
    EXPECT_EQ(trashedEntries().size(), 1);
    for (const QString &folder :
         {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")})
        EXPECT_EQ(velktest::modeOf(folder), 0700) << folder.toStdString();
}

// A Velk folder the pilot made read-only: New Bid says the package cannot be
// stored there, and why.
TEST_F(DownloadTest, AVelkFolderThatTakesNothingIsSaidWithTheDisksReason)
{
    const QString folder = makePackageFolder(kId, {"TRIPS", "Sort Order"});
    ASSERT_EQ(::chmod(QFile::encodeName(serviceFolder.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(server->certificateFile()).constData(), 0644), 0);
    {
        const velktest::AsThePilotWithUmask pilot(022);
        if (!pilot.whyNot().isEmpty())
            GTEST_SKIP() << pilot.whyNot().toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(velk::dataRoot()).constData(), 0555), 0);
        download();
        EXPECT_EQ(shownTexts(),
                  QStringList{QStringLiteral("The bid package cannot be stored in ") +
                              velk::dataRoot() + QStringLiteral(": Permission denied.")});
        ::chmod(QFile::encodeName(velk::dataRoot()).constData(), 0755);
    }
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(velktest::readFile(QDir(folder).filePath("Sort Order")),
              QByteArray("Sort Order of before"));
    EXPECT_TRUE(opened.isEmpty());
}

// While another Velk holds the Velk folder, before the package's folder is
// made or as the package would take its place, New Bid says so and stores
// nothing; the earlier package stays as it was.
TEST_F(DownloadTest, WhileAnotherVelkIsAtWorkInTheVelkFolderNewBidSaysSo)
{
    const QString said = QStringLiteral("The bid package cannot be stored in ") + velk::dataRoot() +
                         QStringLiteral(" now: another Velk is at work in the Velk folder. Please "
                                        "try again in a moment.");
    for (const bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart ? "from the start" : "as the package takes its place");
        QDir(velk::dataRoot()).removeRecursively();
        const QString folder = makePackageFolder(kId, {"TRIPS", "Sort Order"});
        ASSERT_TRUE(velktest::whileAnotherVelkIsAtWork(velk::dataRoot(), fromTheStart,
                                                       [this] { download(); }));
        EXPECT_EQ(shownTexts(), QStringList{said});
        EXPECT_EQ(dataRootEntries(), QStringList{kId});
        EXPECT_EQ(velktest::readFile(QDir(folder).filePath("Sort Order")),
                  QByteArray("Sort Order of before"));
        EXPECT_TRUE(opened.isEmpty());
    }
}

struct FailedDownload
{
    const char *request;
    Fault fault;
    const char *message;
    const char *detail = "";
};

void PrintTo(const FailedDownload &c, std::ostream *os)
{
    *os << c.request << ": " << c.message;
}

class FailedDownloadTest : public DownloadTest, public ::testing::WithParamInterface<FailedDownload>
{
};

TEST_P(FailedDownloadTest, LeavesThePackageOnDiskAndItsBidOrderUntouched)
{
    const FailedDownload &c = GetParam();
    const QString folder = makePackageFolder(kId, {"TRIPS", "PS", "Sort Order"});
    prefsModule::myLastBidFileOpened = QStringLiteral("FDDAL1.737");
    server->setRefusal(QStringLiteral("ERROR No such packet"));
    server->setFault(QString::fromLatin1(c.request), c.fault);
    const velktest::StagingRemovals removals;
    download();

    // One message, which says what happened.
    const velk::Message shown = theOneMessage();
    EXPECT_TRUE(shown.text.startsWith(QString::fromUtf8(c.message))) << shown.text.toStdString();
    EXPECT_EQ(shown.detail, QString::fromUtf8(c.detail));
    // What had arrived went, on a worker: the window never waits for a slow
    // disk.
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(removals.onGuiThread(), 0);
    EXPECT_EQ(removals.onWorkers(), std::strcmp(c.request, "LOGON") == 0 ? 0 : 1);
    EXPECT_EQ(filesOf(folder), (QStringList{"PS", "Sort Order", "TRIPS"}));
    EXPECT_EQ(velktest::readFile(QDir(folder).filePath("Sort Order")),
              QByteArray("Sort Order of before"));
    EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("FDDAL1.737"));
    EXPECT_TRUE(opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedDownloadTest,
    ::testing::Values(
        FailedDownload{"ZIPPACKET", Fault::CutShort,
                       "Download of data files failed. Try the download again.",
                       "The connection was lost before the answer was complete."},
        FailedDownload{"ZIPPACKET", Fault::Refuse, "ERROR No such packet"},
        FailedDownload{"ZIPPACKET", Fault::ErrorPage, "Unable to extract zip file."},
        FailedDownload{"ZIPPACKET", Fault::ServerError,
                       "Download of data files failed. Try the download again.",
                       "The service answered with an error (HTTP status 500)."},
        FailedDownload{"ZIPPACKET", Fault::Empty,
                       "The service sent nothing in place of the bid package. Try the download "
                       "again."},
        FailedDownload{"ZIPPACKET", Fault::Page,
                       "The service answered with a web page in place of the bid package.",
                       "Web Bid\nDown for maintenance\nBidding opens again at 0600Z."},
        FailedDownload{"ZIPPACKET", Fault::EmptyArchive,
                       "The bid package from the service is incomplete. The package on disk was "
                       "not changed.",
                       "It holds neither a pairings file (TRIPS) nor a lines file (PS)."},
        FailedDownload{"ZIPPACKET", Fault::EscapingArchive,
                       "Extraction of \"../escape.txt\" failed: its path leads outside the "
                       "folder"},
        FailedDownload{"ZIPPACKET", Fault::DamagedArchive, "Unable to extract zip file."},
        FailedDownload{"ZIPPACKET", Fault::TwiceNamed,
                       "Extraction of \"TRIPS\" failed: the archive holds two entries of this "
                       "name"},
        FailedDownload{"TXTPACKET", Fault::CutShort,
                       "Download of support files failed. Try the download again.",
                       "The connection was lost before the answer was complete."},
        FailedDownload{"TXTPACKET", Fault::Refuse, "ERROR No such packet"},
        FailedDownload{"LOGON", Fault::Empty, "Logon Failed!",
                       "The service sent an empty answer."}));

TEST_F(DownloadTest, ARefusalMarkedAsGarbledIsTakenForACorruptDownload)
{
    // The byte 0xF0, the Apple logo in Mac Roman, is never in a refusal.
    server->setRefusal(QByteArray("ERROR \xF0\xF0 packet"));
    server->setFault(QStringLiteral("ZIPPACKET"), Fault::Refuse);
    download();
    const QStringList shown = shownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(u"Unable to extract zip file.")) << shown[0].toStdString();
    EXPECT_TRUE(dataRootEntries().isEmpty());
}

TEST_F(DownloadTest, ARefusalIsShownWithTheCautionIcon)
{
    server->setRefusal(QStringLiteral("ERROR No such packet"));
    server->setFault(QStringLiteral("ZIPPACKET"), Fault::Refuse);
    download();
    EXPECT_TRUE(theOneMessage().caution);
}

// A package that keeps arriving runs to the download's limit and did not
// finish; one that the service accepted and then sends nothing of ends when
// nothing has come for as long as a request may take, whatever the
// download's limit, and was not answered.
TEST_F(DownloadTest, APackageThatNeverFinishesArrivingOrNeverStartsRunsOutOfTime)
{
    const QString folder = makePackageFolder(kId, {"TRIPS", "PS", "Sort Order"});
    const struct
    {
        Fault fault;
        qint32 transferTimeLimit;
        qint32 downloadTimeLimit;
        QString said;
    } cases[] = {{Fault::Drip, 60, 3, QStringLiteral("The transfer did not finish in time.")},
                 {Fault::Hold, 1, 600, QStringLiteral("The server did not answer in time.")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.fault));
        prefsModule::myTransferTimeLimit = c.transferTimeLimit;
        prefsModule::myDownloadTimeLimit = c.downloadTimeLimit;
        server->setFault(QStringLiteral("ZIPPACKET"), c.fault);
        const ServiceGuard guard(*server, 15000);
        download();
        EXPECT_FALSE(guard.fired());
        const velk::Message shown = theOneMessage();
        EXPECT_EQ(shown.text,
                  QStringLiteral("Download of data files failed. Try the download again."));
        EXPECT_EQ(shown.detail, c.said);
        EXPECT_EQ(filesOf(folder), (QStringList{"PS", "Sort Order", "TRIPS"}));
        server->release();
    }
}

// Neither the archive nor what it unpacks to may be larger than a download
// may be; the second is found before the large entry is written.
TEST_F(DownloadTest, AnArchiveLargerThanTheLimitOrUnpackingLargerIsRefused)
{
    const QString folder = makePackageFolder(kId, {"TRIPS", "PS", "Sort Order"});
    prefsModule::myDownloadSizeLimit = 1 << 20;
    server->setOversize(2 << 20, "PK");
    const FailedDownload cases[] = {
        {"ZIPPACKET", Fault::Unannounced, "Download of data files failed. Try the download again.",
         "The server's answer was larger than 1.0MB, so it was not accepted."},
        {"ZIPPACKET", Fault::LargeEntry,
         "Extraction of \"BIG\" failed: the archive holds more than 1.0MB"},
    };
    for (const FailedDownload &c : cases) {
        SCOPED_TRACE(c.message);
        server->setFault(QString::fromLatin1(c.request), c.fault);
        download();
        const velk::Message shown = theOneMessage();
        EXPECT_EQ(shown.text, QString::fromLatin1(c.message));
        EXPECT_EQ(shown.detail, QString::fromLatin1(c.detail));
        EXPECT_EQ(dataRootEntries(), QStringList{kId});
        EXPECT_EQ(filesOf(folder), (QStringList{"PS", "Sort Order", "TRIPS"}));
        EXPECT_TRUE(opened.isEmpty());
    }
}

// Cancel while a large package unpacks (after its download, before the
// support files are asked for) closes the window at once and keeps the
// package on disk.
TEST_F(DownloadTest, CancelWhileThePackageUnpacksClosesTheWindowAndKeepsTheOldPackage)
{
    const QString folder = makePackageFolder(kId, {"TRIPS", "PS", "Sort Order"});
    server->setOversize(qint64(200) << 20, {});
    server->setFault(QStringLiteral("ZIPPACKET"), Fault::LargeEntry);
    bool hiddenAtOnce = false;
    // Unpacking: the data files have arrived (their byte count is gone) and
    // the support files are not asked for yet.
    const PressWhen press(
        [] {
            const connectWindow *w = connectWindow::openInstance();
            return w->StaticText1()->text() == QStringLiteral("Downloading data files...") &&
                   w->progress()->text().isEmpty();
        },
        [&hiddenAtOnce](connectWindow *window) {
            QTest::mouseClick(window->cancelPushButton(), Qt::LeftButton);
            hiddenAtOnce = !window->isVisible();
        });
    WebBid::setJob(WebBid::Job::NewBid);
    connectWindow::instance();
    ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON", "ZIPPACKET"}));
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(filesOf(folder), (QStringList{"PS", "Sort Order", "TRIPS"}));
    EXPECT_EQ(velktest::readFile(QDir(folder).filePath("TRIPS")), QByteArray("TRIPS of before"));
    EXPECT_TRUE(opened.isEmpty());
}

// Cancel pressed as late as it can come: each archive has been unpacked
// whole and the window has not heard so yet. The window closes at once and
// nothing more happens out of sight: no support files asked for, the month
// on disk, its bid order and the Trash as they were, nothing opened.
TEST_F(DownloadTest, CancelAfterAnArchiveIsUnpackedWholeKeepsTheOldPackageByteForByte)
{
    const struct
    {
        int archive; // 1 the package, 2 the support files
        QStringList requests;
    } cases[] = {
        {1, {"GET", "LOGON", "ZIPPACKET"}},
        {2, {"GET", "LOGON", "ZIPPACKET", "TXTPACKET"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        QDir(velk::dataRoot()).removeRecursively();
        const QString folder = makePackageFolder(kId, {"TRIPS", "PS", "Sort Order"});
        prefsModule::myLastBidFileOpened = QStringLiteral("FDDAL1.737");
        const qsizetype requestsBefore = requestNames(*server).size();
        bool hiddenAtOnce = false;
        const velktest::AtArchiveUnpacked cancel(c.archive, [&hiddenAtOnce] {
            connectWindow *window = connectWindow::openInstance();
            ASSERT_NE(window, nullptr);
            QTest::mouseClick(window->cancelPushButton(), Qt::LeftButton);
            hiddenAtOnce = !window->isVisible();
        });

        download();

        ASSERT_TRUE(cancel.pressed());
        EXPECT_TRUE(hiddenAtOnce);
        EXPECT_TRUE(shownTexts().isEmpty());
        EXPECT_EQ(requestNames(*server).mid(requestsBefore), c.requests);
        EXPECT_EQ(dataRootEntries(), QStringList{kId});
        EXPECT_EQ(filesOf(folder), (QStringList{"PS", "Sort Order", "TRIPS"}));
        for (const char *name : {"TRIPS", "PS", "Sort Order"})
            EXPECT_EQ(velktest::readFile(QDir(folder).filePath(name)),
                      QByteArray(name) + " of before");
        EXPECT_TRUE(trashedEntries().isEmpty());
        EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("FDDAL1.737"));
        EXPECT_TRUE(opened.isEmpty());
    }
}

// Cancel pressed while the support files join the package, or the moment
// the last has joined, counts as any Cancel before the package is
// installed: the month on disk, its bid order and its receipt stay byte for
// byte, nothing new is installed or opened. The join stops at the next
// file: no more files join once Cancel is pressed, and what had joined goes
// on a worker.
TEST_F(DownloadTest, CancelWhileTheSupportFilesJoinKeepsTheOldPackageByteForByte)
{
    const QStringList before{"123456 Bid Receipt ", "PS", "Sort Order", "TRIPS"};
    // The support archive holds four files; Cancel comes after the first
    // has joined, or after the fourth.
    for (const int pressAfter : {1, 4}) {
        SCOPED_TRACE(pressAfter);
        QDir(velk::dataRoot()).removeRecursively();
        const QString folder = makePackageFolder(kId, before);
        prefsModule::myLastBidFileOpened = QStringLiteral("FDDAL1.737");
        std::atomic<int> joined = 0;
        bool pressed = false;
        const velktest::StagingRemovals removals;
        // The join waits until the click has been handled.
        std::optional<velktest::PlayedDiskEvents> events;
        events.emplace().onJoinedOne = [&] {
            if (++joined != pressAfter)
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&pressed] {
                    if (connectWindow *window = connectWindow::openInstance()) {
                        QTest::mouseClick(window->cancelPushButton(), Qt::LeftButton);
                        pressed = true;
                    }
                },
                Qt::BlockingQueuedConnection);
        };

        download();
        events.reset();

        EXPECT_EQ(joined, pressAfter);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(dataRootEntries(), QStringList{kId});
        EXPECT_EQ(removals.onGuiThread(), 0);
        EXPECT_EQ(removals.onWorkers(), 1);
        EXPECT_TRUE(shownTexts().isEmpty());
        EXPECT_EQ(filesOf(folder), before);
        for (const QString &name : before)
            EXPECT_EQ(velktest::readFile(QDir(folder).filePath(name)), name.toUtf8() + " of before")
                << name.toStdString();
        EXPECT_TRUE(trashedEntries().isEmpty());
        EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("FDDAL1.737"));
        EXPECT_TRUE(opened.isEmpty());
    }
}

class CancelledDownloadTest : public DownloadTest,
                              public ::testing::WithParamInterface<const char *>
{
};

TEST_P(CancelledDownloadTest, CancelDuringATransferLeavesTheOldPackage)
{
    const QString request = QString::fromLatin1(GetParam());
    const QString folder = makePackageFolder(kId, {"TRIPS", "Sort Order"});
    server->setFault(request, Fault::Hold);
    WebBid::setJob(WebBid::Job::NewBid);
    connectWindow *window = connectWindow::instance();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return server->isHolding(request); }));
    window->cancelPushButton_Action();
    server->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(connectWindow::openInstance(), nullptr);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(dataRootEntries(), QStringList{kId});
    EXPECT_EQ(filesOf(folder), (QStringList{"Sort Order", "TRIPS"}));
    EXPECT_TRUE(opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Requests, CancelledDownloadTest,
                         ::testing::Values("ZIPPACKET", "TXTPACKET"));

TEST_F(DownloadTest, WithoutAWellFormedPackageIdNothingIsRequestedOrDeleted)
{
    VelkGlobals::newBidFolderName = QStringLiteral("../CDATL3.737");
    download();
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON"}));
    EXPECT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(dataRootEntries().isEmpty());
}

// Runs `job` as the pilot's unprivileged user, whose package folder `folder`
// he made read-only (his own folder, mode 0555), with the web bid service's
// folder `service` in his reach; answers what he was told, each text with
// its detail after " | ", or nothing when that user cannot be had here
// (`skipped` then says why).
QStringList inAReadOnlyPackageFolder(const QString &folder, const QString &service,
                                     const std::function<void()> &job, QString &skipped)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::chown(native.constData(), 65534, 65534) != 0 || ::chmod(native.constData(), 0555) != 0) {
        skipped = QStringLiteral("the package folder cannot be given to user 65534 here");
        return {};
    }
    const auto restore = qScopeGuard([&native] {
        ::chmod(native.constData(), 0755);
        ::chown(native.constData(), ::getuid(), ::getgid());
    });
    velk::Messages::takeShown();
    {
        // The service's certificate, which the transfers read, stays in his
        // reach.
        const velktest::AsUnprivilegedUser pilot({velk::dataRoot(), service});
        skipped = pilot.whyNot();
        if (!skipped.isEmpty())
            return {};
        job();
    }
    QStringList told;
    for (const velk::Message &m : velk::Messages::takeShown())
        told.append(m.detail.isEmpty() ? m.text : m.text + QStringLiteral(" | ") + m.detail);
    return told;
}

// --- Bid upload ----------------------------------------------------------------

class UploadTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        prefsModule::myEmployeeNumber = QStringLiteral("123456");
        VelkGlobals::employeeNumberBid = QStringLiteral("123456");
        prefsModule::myBidChoices = QStringLiteral("12,3,45");
    }

    QString submit()
    {
        WebBid::setJob(WebBid::Job::SubmitBids);
        connectWindow::instance();
        EXPECT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
        return QDir(WebBid::openPackageFolder()).filePath(QStringLiteral("123456 Bid Receipt "));
    }
};

TEST_F(UploadTest, ACaptainsBidCarriesItsFieldsInOrderAndNoAvoidance)
{
    openPackage(QStringLiteral("CDXYZ3.737"));
    prefsModule::myAvoidance1 = QStringLiteral("111111");
    submit();
    ASSERT_FALSE(server->received().isEmpty());
    const WebBidService::Received upload = server->received().last();
    QStringList names;
    for (const auto &field : upload.fields)
        names.append(field.first);
    EXPECT_EQ(names, (QStringList{"REQUEST", "CREDENTIALS", "PACKETID", "BIDDER", "BASE", "SEAT",
                                  "BIDROUND", "VENDOR", "BID"}));
    EXPECT_EQ(upload.field("PACKETID"), QStringLiteral("XYZ2026034"));
    EXPECT_EQ(upload.field("BIDDER"), QStringLiteral("123456"));
    EXPECT_EQ(upload.field("BASE"), QStringLiteral("XYZ"));
    EXPECT_EQ(upload.field("SEAT"), QStringLiteral("CP"));
    EXPECT_EQ(upload.field("BIDROUND"), QStringLiteral("Round 1"));
    EXPECT_EQ(upload.field("VENDOR"), QStringLiteral("x6047"));
    EXPECT_TRUE(upload.body.endsWith("&BID=12%2C3%2C45"));
}

TEST_F(UploadTest, AFirstOfficersBidCarriesOnlyTheAvoidancePilotsHeHas)
{
    openPackage(QStringLiteral("FBXYZB.737"));
    VelkGlobals::submitBidSeat = QStringLiteral("fo");
    prefsModule::myAvoidance2 = QStringLiteral("222222");
    submit();
    ASSERT_FALSE(server->received().isEmpty());
    const WebBidService::Received upload = server->received().last();
    EXPECT_FALSE(upload.has("PILOT1"));
    EXPECT_EQ(upload.field("PILOT2"), QStringLiteral("222222"));
    EXPECT_FALSE(upload.has("PILOT3"));
    EXPECT_TRUE(upload.body.contains("&BIDDER=123456&PILOT2=222222&BASE=XYZ"));
}

TEST_F(UploadTest, AnAcceptedReceiptIsKeptAndShownInOurOwnViewer)
{
    openPackage(kId);
    velk::Messages::setNextAnswer(0);
    const QString receipt = submit();
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Bid submitted successfully and bid receipt received."));
    EXPECT_EQ(shown[0].detail, QStringLiteral("View bid receipt?"));
    EXPECT_EQ(shown[0].buttons, (QStringList{"OK", "Later"}));
    ASSERT_TRUE(QFile::exists(receipt));
    EXPECT_TRUE(velktest::readFile(receipt).startsWith("123456 BID RECEIPT"));
    viewTextWindow *viewer = viewTextWindow::openInstance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("123456 Bid Receipt "));
    EXPECT_TRUE(viewer->EditField1()->toPlainText().startsWith(u"123456 BID RECEIPT"));
    EXPECT_EQ(prefsModule::myBidReceipt, QStringLiteral("123456 Bid Receipt "));
}

// The hidden entries of a folder.
QStringList hiddenIn(const QString &folder)
{
    return QDir(folder).entryList(
        {QStringLiteral(".*")},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Submit Bid while the open month's package folder is read-only for the
// pilot: he hears that the receipt cannot be written there and why, not
// that no bid data are loaded; nothing is sent and the folder is as it was.
TEST_F(UploadTest, AReadOnlyPackageFolderIsNamedAndNothingIsSent)
{
    const QString folder = openPackage(kId);
    QString skipped;
    const QStringList told = inAReadOnlyPackageFolder(
        folder, serviceFolder.path(), [this] { submit(); }, skipped);
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
    EXPECT_EQ(told,
              QStringList{QStringLiteral("The bid receipt could not be written in \"") + folder +
                          QStringLiteral("\": Permission denied. | Your bid was not sent.")});
    EXPECT_FALSE(requestNames(*server).contains(QStringLiteral("UPLOAD_BID")))
        << requestNames(*server).join(u' ').toStdString();
    EXPECT_EQ(filesOf(folder), (QStringList{"PS", "TRIPS"}));
    EXPECT_TRUE(hiddenIn(folder).isEmpty()) << hiddenIn(folder).join(u' ').toStdString();
}

// The answer of Submit Bid or Retrieve Awards arrives in a hidden part file
// of the package folder. The next start removes the part files a Velk ended
// midway left there, never the one a running Velk is still writing, nor
// anything else of a name like theirs.
TEST_F(UploadTest, APartFileLeftByAVelkThatEndedGoesAtTheNextStartAndARunningOnesStays)
{
    const QString folder = openPackage(kId);
    VelkGlobals::bidAwards = QStringLiteral("ATLCPM.TXT");
    const QStringList left{".velk-part-Ab12Cd", ".velk-part-z9Y8x7"};
    const QStringList others{".velk-part-Ab12C", ".velk-part-Ab12Cd7", ".velk-part-Ab12Cd.txt",
                             ".velk-part-F0lder", ".velk-part-L1nk00"};
    const struct
    {
        WebBid::Job job;
        const char *request;
    } jobs[] = {{WebBid::Job::SubmitBids, "UPLOAD_BID"},
                {WebBid::Job::RetrieveBidAwards, "TXTPACKET"}};
    for (const auto &[job, request] : jobs) {
        SCOPED_TRACE(request);
        for (const QString &name :
             left + QStringList{"velk-part-Ab12Cd", ".velk-part-Ab12C", ".velk-part-Ab12Cd7",
                                ".velk-part-Ab12Cd.txt"})
            velktest::writeFile(QDir(folder).filePath(name), "cut short");
        QDir(folder).mkdir(QStringLiteral(".velk-part-F0lder"));
        QFile::link(QDir(folder).filePath("PS"), QDir(folder).filePath(".velk-part-L1nk00"));
        server->setFault(QString::fromLatin1(request), Fault::Hold);
        WebBid::setJob(job);
        connectWindow::instance();
        ASSERT_TRUE(waitUntil([&] { return server->isHolding(QString::fromLatin1(request)); }));
        // The running job's own part file, held while its answer arrives.
        QStringList running = hiddenIn(folder);
        for (const QString &name : left + others)
            running.removeOne(name);
        ASSERT_EQ(running.size(), 1) << running.join(u' ').toStdString();
        EXPECT_TRUE(running[0].startsWith(QStringLiteral(".velk-part-")));

        application->finishLeftWork();
        QStringList stayed = others + running;
        stayed.sort();
        EXPECT_EQ(hiddenIn(folder), stayed);
        EXPECT_TRUE(QFileInfo(QDir(folder).filePath("velk-part-Ab12Cd")).isFile());
        EXPECT_EQ(velktest::readFile(QDir(folder).filePath("PS")), QByteArray("PS of before"));

        server->release();
        ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
        shownTexts();
        for (const QString &name : others)
            QFile::remove(QDir(folder).filePath(name));
        QDir(folder).rmdir(QStringLiteral(".velk-part-F0lder"));
        // The job's own part file went with its end.
        EXPECT_TRUE(hiddenIn(folder).isEmpty()) << hiddenIn(folder).join(u' ').toStdString();
    }
}

struct RefusedReceipt
{
    Fault fault;
    const char *message;
    const char *detail;
};

void PrintTo(const RefusedReceipt &c, std::ostream *os)
{
    *os << "fault " << int(c.fault) << ": " << c.message;
}

class RefusedReceiptTest : public UploadTest, public ::testing::WithParamInterface<RefusedReceipt>
{
};

TEST_P(RefusedReceiptTest, IsReportedAndLeavesTheEarlierReceipt)
{
    const QString folder = openPackage(kId);
    velktest::writeFile(QDir(folder).filePath("123456 Bid Receipt "), "123456 earlier receipt");
    server->setRefusal(QStringLiteral("ERROR Bidding for this packet has closed."));
    server->setFault(QStringLiteral("UPLOAD_BID"), GetParam().fault);
    const QString receipt = submit();
    // One message, with the caution icon, that says what became of the bid.
    const velk::Message shown = theOneMessage();
    EXPECT_EQ(shown.text, QString::fromLatin1(GetParam().message));
    EXPECT_EQ(shown.detail, QString::fromLatin1(GetParam().detail));
    EXPECT_TRUE(shown.caution);
    EXPECT_EQ(velktest::readFile(receipt), QByteArray("123456 earlier receipt"));
    EXPECT_EQ(filesOf(folder), (QStringList{"123456 Bid Receipt ", "PS", "TRIPS"}));
}

const char kNotConfirmed[] = "Your bid was not confirmed. It may or may not have reached the "
                             "airline: submit it again to be sure of it.";
const char kNoValidReceipt[] = "Valid receipt not received. Please submit your bids again.";

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedReceiptTest,
    ::testing::Values(RefusedReceipt{Fault::OtherBidder, kNoValidReceipt, kNotConfirmed},
                      RefusedReceipt{Fault::Refuse, "ERROR Bidding for this packet has closed.",
                                     "Your bid was not accepted."},
                      RefusedReceipt{Fault::Empty, kNoValidReceipt, kNotConfirmed},
                      RefusedReceipt{Fault::ErrorPage, kNoValidReceipt, kNotConfirmed},
                      RefusedReceipt{Fault::ServerError, kNotConfirmed,
                                     "The service answered with an error (HTTP status 500)."},
                      RefusedReceipt{Fault::CutShort, kNotConfirmed,
                                     "The connection was lost before the answer was complete."}));

TEST_F(UploadTest, AnUploadThatIsNeverAnsweredRunsOutOfTimeAndIsNotConfirmed)
{
    const QString folder = openPackage(kId);
    const struct
    {
        Fault fault;
        qint32 transferTimeLimit;
        QString said;
    } cases[] = {// A receipt that keeps coming did not finish; none at all was not answered.
                 {Fault::Drip, 3, QStringLiteral("The transfer did not finish in time.")},
                 {Fault::Hold, 1, QStringLiteral("The server did not answer in time.")}};
    for (const auto &[fault, transferTimeLimit, said] : cases) {
        prefsModule::myTransferTimeLimit = transferTimeLimit;
        server->setFault(QStringLiteral("UPLOAD_BID"), fault);
        const ServiceGuard guard(*server, 15000);
        submit();
        ASSERT_FALSE(guard.fired());
        const velk::Message shown = theOneMessage();
        EXPECT_EQ(shown.text, QString::fromLatin1(kNotConfirmed));
        EXPECT_EQ(shown.detail, said);
        EXPECT_TRUE(shown.caution);
        EXPECT_EQ(filesOf(folder), (QStringList{"PS", "TRIPS"}));
        server->release();
    }
}

TEST_F(UploadTest, CancelWhileTheUploadWaitsClosesTheWindowAndSaysTheBidWasNotConfirmed)
{
    openPackage(kId);
    server->setFault(QStringLiteral("UPLOAD_BID"), Fault::Hold);
    WebBid::setJob(WebBid::Job::SubmitBids);
    connectWindow *window = connectWindow::instance();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return server->isHolding(QStringLiteral("UPLOAD_BID")); }));
    QTest::mouseClick(window->cancelPushButton(), Qt::LeftButton);
    EXPECT_EQ(connectWindow::openInstance(), nullptr);
    const velk::Message shown = theOneMessage();
    EXPECT_EQ(shown.text, QString::fromLatin1(kNotConfirmed));
    EXPECT_TRUE(shown.caution);
    server->release();
    EXPECT_EQ(filesOf(WebBid::openPackageFolder()), (QStringList{"PS", "TRIPS"}));
}

TEST_F(UploadTest, ThePasswordIsInNoFileAndNoLog)
{
    QStringList logged;
    static QStringList *sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { sink->append(text); });
    prefsModule::myPassword = QStringLiteral("Zq7-secret-PW");
    const QString folder = openPackage(kId);
    velk::Messages::setNextAnswer(1);
    submit();
    server->setFault(QStringLiteral("UPLOAD_BID"), Fault::Refuse);
    submit();
    qInstallMessageHandler(previous);
    sink = nullptr;
    for (const QString &line : logged)
        EXPECT_FALSE(line.contains(u"Zq7-secret-PW")) << line.toStdString();
    // Nothing under the profile (settings, data root, Trash) holds it.
    const QString profile = QDir::homePath();
    QDirIterator files(profile, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int looked = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.startsWith(serviceFolder.path()))
            continue;
        ++looked;
        EXPECT_FALSE(velktest::readFile(file).contains("Zq7-secret-PW")) << file.toStdString();
    }
    EXPECT_GT(looked, 0);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("123456 Bid Receipt ")));
}

// --- Awards -------------------------------------------------------------------------

class AwardsTest : public ServiceTest
{
protected:
    void retrieve()
    {
        WebBid::setJob(WebBid::Job::RetrieveBidAwards);
        connectWindow::instance();
        ASSERT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
    }
};

TEST_F(AwardsTest, TheAwardFileIsStoredInTheOpenPackagesFolderAndShownInOurOwnViewer)
{
    const QString folder = openPackage(QStringLiteral("FBPHXB.737"));
    VelkGlobals::bidAwards = QStringLiteral("PHXFOW.TXT");
    velktest::writeFile(QDir(folder).filePath("PHXFOW.TXT"), "awards of an earlier retrieval");
    retrieve();
    EXPECT_TRUE(shownTexts().isEmpty());
    const QString awards = QDir(folder).filePath("PHXFOW.TXT");
    EXPECT_TRUE(velktest::readFile(awards).startsWith("BID AWARDS PHXFOW.TXT"));
    ASSERT_FALSE(server->received().isEmpty());
    EXPECT_EQ(server->received().last().field("NAME"), QStringLiteral("PHXFOW.TXT"));
    EXPECT_EQ(filesOf(folder), (QStringList{"PHXFOW.TXT", "PS", "TRIPS"}));
    // The pilot sees them in Velk's text viewer, in front.
    viewTextWindow *viewer = viewTextWindow::openInstance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("PHXFOW.TXT"));
    EXPECT_TRUE(viewer->EditField1()->toPlainText().startsWith(u"BID AWARDS PHXFOW.TXT"));
}

TEST_F(AwardsTest, AShortRefusedEmptyOrFailedAnswerLeavesTheEarlierAwards)
{
    const QString folder = openPackage(kId);
    VelkGlobals::bidAwards = QStringLiteral("ATLCPM.TXT");
    velktest::writeFile(QDir(folder).filePath("ATLCPM.TXT"), "awards of before");
    server->setRefusal(QStringLiteral("Error Awards are not out yet"));
    const std::pair<Fault, const char *> cases[] = {
        {Fault::CutShort, "Download of bid awards failed. Try the download again."},
        {Fault::Refuse, "Error Awards are not out yet"},
        {Fault::ServerError, "Download of bid awards failed. Try the download again."},
        {Fault::Empty,
         "The service sent nothing in place of the bid awards. Try the download again."},
        {Fault::Page, "The service answered with a web page in place of the bid awards."},
    };
    for (const auto &[fault, message] : cases) {
        server->setFault(QStringLiteral("TXTPACKET"), fault);
        retrieve();
        EXPECT_EQ(shownTexts(), QStringList{QString::fromLatin1(message)});
        EXPECT_EQ(filesOf(folder), (QStringList{"ATLCPM.TXT", "PS", "TRIPS"}));
        EXPECT_EQ(velktest::readFile(QDir(folder).filePath("ATLCPM.TXT")),
                  QByteArray("awards of before"));
    }
    EXPECT_EQ(viewTextWindow::openInstance(), nullptr);
}

// Retrieve Awards while the open month's package folder is read-only for
// the pilot: he hears that the awards cannot be written there and why; the
// awards he has stay as they were.
TEST_F(AwardsTest, AReadOnlyPackageFolderIsNamedAndTheEarlierAwardsStay)
{
    const QString folder = openPackage(kId);
    VelkGlobals::bidAwards = QStringLiteral("ATLCPM.TXT");
    velktest::writeFile(QDir(folder).filePath("ATLCPM.TXT"), "awards of before");
    QString skipped;
    const QStringList told = inAReadOnlyPackageFolder(
        folder, serviceFolder.path(), [this] { retrieve(); }, skipped);
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
    EXPECT_EQ(told,
              QStringList{QStringLiteral("The bid awards could not be written in \"") + folder +
                          QStringLiteral("\": Permission denied. | The bid awards were not "
                                         "retrieved.")});
    EXPECT_EQ(filesOf(folder), (QStringList{"ATLCPM.TXT", "PS", "TRIPS"}));
    EXPECT_EQ(velktest::readFile(QDir(folder).filePath("ATLCPM.TXT")),
              QByteArray("awards of before"));
}

TEST_F(AwardsTest, WithNoPackageOpenNothingIsWrittenIntoTheDataRoot)
{
    QDir().mkpath(velk::dataRoot());
    VelkGlobals::bidAwards = QStringLiteral("ATLCPM.TXT");
    retrieve();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral(
                                "There is no bid data loaded. Open the bid month of the awards "
                                "first.")});
    EXPECT_TRUE(dataRootEntries().isEmpty());
    EXPECT_EQ(requestNames(*server), (QStringList{"GET", "LOGON"}));
}
