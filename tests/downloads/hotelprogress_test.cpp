#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "disk/files.h"
#include "disk/staging.h"
#include "downloads/downloadcommands.h"
#include "downloads/hotelprogress.h"
#include "downloads/transferwindows.h"
#include "ftpserver.h"
#include "hotelwindows.h"
#include "net/ftpclient.h"
#include "net/network.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/hisfolder.h"
#include "support/otheruser.h"
#include "support/rootheld.h"
#include "support/testsupport.h"
#include "widgets/messages.h"
#include "ziparchive.h"

using velktest::errorWindow;
using velktest::FtpServer;
using velktest::waitUntil;

namespace {

const QString kMonth = QStringLiteral("Mar11DrevDatFiles");

QString monthFolder()
{
    return velk::dataRoot() + QLatin1Char('/') + kMonth;
}

// What a download left in the data root beside the month's hotel data: a
// folder it was downloaded or unpacked in, the month's data set aside; once
// the folders handed to workers for removal are gone.
QStringList leftBeside()
{
    velk::waitForDiscardedFolders();
    QStringList left;
    const QStringList names =
        QDir(velk::dataRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if ((name.startsWith(kMonth) && name != kMonth) ||
            (name.startsWith(QLatin1String(".velk-download")) &&
             name != QLatin1String(".velk-download.lock")))
            left.append(name);
    }
    return left;
}

// Whether a download is unpacking the archive's folder "Hotels".
bool unpackingHotels()
{
    const QStringList staging = QDir(velk::dataRoot())
                                    .entryList({QStringLiteral(".velk-download-*")},
                                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : staging) {
        QDirIterator it(velk::dataRoot() + QLatin1Char('/') + name, {QStringLiteral("Hotels")},
                        QDir::Dirs, QDirIterator::Subdirectories);
        if (it.hasNext())
            return true;
    }
    return false;
}

class HotelDownloadTest : public testing::Test
{
protected:
    explicit HotelDownloadTest(const QStringList &serverArguments = {}) : server(serverArguments) {}

    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        prefsModule::myUpdateServerHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
        prefsModule::myUpdateServerAccount = QString::fromLatin1(FtpServer::kUser);
        prefsModule::myUpdateServerPassword = QString::fromLatin1(FtpServer::kPassword);
        prefsModule::myBidDataFolder = QStringLiteral("CDATL3.737");
        VelkGlobals::datFolderName = kMonth;
        // The settings' transfer limits as they start.
        prefsModule::myTransferTimeLimit = 60;
        prefsModule::myDownloadTimeLimit = 600;
        prefsModule::myAnswerSizeLimit = qint64(1) << 20;
        prefsModule::myDownloadSizeLimit = qint64(256) << 20;
        velk::Network::setTest([](const QString &) { return true; });
        QDir(monthFolder()).removeRecursively();
        // The month's earlier hotel data, which a failed download must keep.
        velktest::writeFile(monthFolder() + QStringLiteral("/PATL03.dat"), "old data\n");
        arrived.clear();
        hotelProgress::hotelDataArrived = [this](const QString &file) { arrived << file; };
        velk::Messages::takeShown();
    }

    void TearDown() override
    {
        velktest::closeHotelWindows();
        hotelProgress::hotelDataArrived = nullptr;
        velk::Network::setTest({});
        QCoreApplication::processEvents();
    }

    void putArchive(const QString &name)
    {
        server.put(QStringLiteral("Velk/assets/") + name,
                   velktest::readFile(
                       velktest::fixturePath(QStringLiteral("downloads/Mar11DrevDatFiles.zip"))));
    }

    bool oldDataKept() const
    {
        return velktest::readFile(monthFolder() + QStringLiteral("/PATL03.dat")) ==
               QByteArray("old data\n");
    }

    FtpServer server;
    QStringList arrived;
};

TEST_F(HotelDownloadTest, GoodDownloadReplacesFolderAndHandsOverHotelFile)
{
    // The server's own case for the archive's name is the one asked for.
    putArchive(QStringLiteral("mar11drevdatfiles.ZIP"));
    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "%PDF new");
    velktest::writeFile(monthFolder() + QStringLiteral("/stale.dat"), "stale");
    const velktest::StagingRemovals removals;
    FileDownloadHotel(true);
    ASSERT_TRUE(hotelProgress::exists());
    EXPECT_EQ(hotelProgress::instance()->windowTitle(),
              QStringLiteral("Hotel Download Progress..."));
    ASSERT_TRUE(waitUntil([this] { return !arrived.isEmpty(); }));
    EXPECT_FALSE(hotelProgress::exists());
    ASSERT_TRUE(messageWindow::exists());
    EXPECT_EQ(messageWindow::instance()->messageText->text(),
              QStringLiteral("Hotel files have been downloaded."));
    EXPECT_EQ(arrived, QStringList{monthFolder() + QStringLiteral("/PATL03.dat")});
    EXPECT_TRUE(velktest::readFile(arrived[0]).contains("Grand Hotel"));
    EXPECT_FALSE(QFile::exists(monthFolder() + QStringLiteral("/stale.dat")));
    EXPECT_EQ(velktest::readFile(velk::dataRoot() + QStringLiteral("/Hotlist.pdf")),
              QByteArray("%PDF new"));
    EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
    // The folder it was downloaded in went on a worker: the window never
    // waits for a slow disk.
    EXPECT_EQ(removals.onGuiThread(), 0);
    EXPECT_EQ(removals.onWorkers(), 1);
}

TEST_F(HotelDownloadTest, ListingWithoutTheMonthsArchiveSaysSoAndKeepsData)
{
    putArchive(QStringLiteral("Feb11DrevDatFiles.zip"));
    FileDownloadHotel(true);
    QList<velk::Message> shown;
    ASSERT_TRUE(waitUntil([&] {
        shown += velk::Messages::takeShown();
        return !shown.isEmpty();
    }));
    EXPECT_EQ(shown[0].text, QStringLiteral("Hotel files not available at this time."));
    EXPECT_FALSE(hotelProgress::exists());
    EXPECT_TRUE(oldDataKept());
}

TEST_F(HotelDownloadTest, RefusedLogOnShowsReplyAndKeepsData)
{
    prefsModule::myUpdateServerPassword = QStringLiteral("wrong");
    FileDownloadHotel(true);
    ASSERT_TRUE(waitUntil([] { return errorWindow() != nullptr; }));
    EXPECT_EQ(errorWindow()->windowTitle(), QStringLiteral("Login Failure"));
    EXPECT_TRUE(errorWindow()->messageField->text().startsWith(QStringLiteral("530")));
    EXPECT_FALSE(hotelProgress::exists());
    EXPECT_TRUE(oldDataKept());
}

TEST_F(HotelDownloadTest, CancelAtEachStageKeepsData)
{
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    // Before the log-on has completed.
    FileDownloadHotel(true);
    hotelProgress::instance()->cancelButon->click();
    EXPECT_FALSE(hotelProgress::exists());
    // After it, while the listing or the transfer runs.
    FileDownloadHotel(true);
    ASSERT_TRUE(waitUntil([] { return hotelProgress::instance()->hotelFTP->LoggedIn(); }));
    hotelProgress::instance()->cancelButon->click();
    EXPECT_FALSE(hotelProgress::exists());
    QCoreApplication::processEvents();
    EXPECT_TRUE(oldDataKept());
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
}

TEST_F(HotelDownloadTest, AutomaticDownloadAsksFirstAndNoKeepsData)
{
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    // An empty month folder is no hotel data.
    QDir(monthFolder()).removeRecursively();
    QDir().mkpath(monthFolder());
    prefsModule::myAutoCheckHotelData = true;
    EXPECT_FALSE(checkForHotelData(true));
    velk::Messages::setNextAnswer(1); // "No"
    autoDownloadHotelFiles(true);
    ASSERT_TRUE(hotelProgress::exists());
    EXPECT_FALSE(hotelProgress::instance()->isVisible());
    QList<velk::Message> shown;
    ASSERT_TRUE(waitUntil([&] {
        shown += velk::Messages::takeShown();
        return !shown.isEmpty();
    }));
    EXPECT_EQ(shown[0].text,
              QStringLiteral("New hotel data is available. Would you like to download it now?"));
    EXPECT_TRUE(waitUntil([] { return !hotelProgress::exists(); }));
    EXPECT_TRUE(arrived.isEmpty());
    prefsModule::myAutoCheckHotelData = false;
}

// A large archive unpacks while the window answers: Cancel stops it, the
// window closes at once and the month's hotel data stays as it was.
TEST_F(HotelDownloadTest, CancelWhileTheArchiveUnpacksKeepsTheOldData)
{
    QString why;
    server.put(QStringLiteral("Velk/assets/Mar11DrevDatFiles.zip"),
               ToolZip::zipOf({{QStringLiteral("PATL03.dat"), "new data\n"}},
                              QStringLiteral("Hotels/large.bin"), qint64(200) << 20, why));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    FileDownloadHotel(true);
    // The archive's folder is made as its first entry in it is unpacked.
    bool hiddenAtOnce = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (hotelProgress::exists() && unpackingHotels()) {
            press.stop();
            hotelProgress *window = hotelProgress::instance();
            QTest::mouseClick(window->cancelButon, Qt::LeftButton);
            hiddenAtOnce = !window->isVisible();
        }
    });
    press.start(10);
    ASSERT_TRUE(waitUntil([] { return !hotelProgress::exists(); }));
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
    EXPECT_FALSE(messageWindow::exists());
    EXPECT_TRUE(oldDataKept());
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
}

// Cancel pressed as late as it can come, once the archive is unpacked whole
// and before the window hears so: the month's hotel data and the hotel list
// stay as they were, and nothing says they arrived.
TEST_F(HotelDownloadTest, CancelAfterTheArchiveIsUnpackedWholeKeepsTheOldData)
{
    QString why;
    server.put(QStringLiteral("Velk/assets/Mar11DrevDatFiles.zip"),
               ToolZip::zipOf({{QStringLiteral("PATL03.dat"), "new data\n"}}, why));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "new list");
    const QString hotlist = velk::dataRoot() + QStringLiteral("/Hotlist.pdf");
    velktest::writeFile(hotlist, "old list");
    const velktest::StagingRemovals removals;
    bool hiddenAtOnce = false;
    const velktest::AtArchiveUnpacked cancel(1, [&hiddenAtOnce] {
        hotelProgress *window = hotelProgress::instance();
        QTest::mouseClick(window->cancelButon, Qt::LeftButton);
        hiddenAtOnce = !window->isVisible();
    });

    FileDownloadHotel(true);

    ASSERT_TRUE(waitUntil([] { return !hotelProgress::exists(); }));
    ASSERT_TRUE(cancel.pressed());
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
    EXPECT_FALSE(messageWindow::exists());
    EXPECT_TRUE(oldDataKept());
    EXPECT_EQ(QDir(monthFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("PATL03.dat")});
    EXPECT_EQ(velktest::readFile(hotlist), QByteArray("old list"));
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
    // What was unpacked whole went on a worker.
    EXPECT_EQ(removals.onGuiThread(), 0);
    EXPECT_EQ(removals.onWorkers(), 1);
    QFile::remove(hotlist);
}

class HotelFaultTest : public HotelDownloadTest
{
protected:
    HotelFaultTest()
        : HotelDownloadTest({QStringLiteral("--truncate"), QStringLiteral("Mar11DrevDatFiles.zip")})
    {
    }
};

TEST_F(HotelFaultTest, TransferCutOffHalfWayKeepsOldDataAndUnpacksNothing)
{
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    FileDownloadHotel(true);
    ASSERT_TRUE(waitUntil([] { return errorWindow() != nullptr; }));
    EXPECT_EQ(errorWindow()->windowTitle(), QStringLiteral("Protocol Error"));
    // What happened, not the server's last line ("226 Transfer complete").
    EXPECT_EQ(errorWindow()->messageField->text(),
              QStringLiteral("The connection was lost before the answer was complete."));
    EXPECT_FALSE(hotelProgress::exists());
    EXPECT_TRUE(oldDataKept());
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
}

class HotelStallTest : public HotelDownloadTest
{
protected:
    HotelStallTest()
        : HotelDownloadTest({QStringLiteral("--stall"), QStringLiteral("Mar11DrevDatFiles.zip")})
    {
    }
};

// A server that never answers the download ends it when nothing has come
// for the socket's time-out, or for a request's limit when that is shorter.
TEST_F(HotelStallTest, TimeOutShowsMessageAndKeepsOldData)
{
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    const struct
    {
        int timeout; // 0: the window's own, 30 seconds
        qint32 transferTimeLimit;
    } cases[] = {{1, 60}, {0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timeout);
        prefsModule::myTransferTimeLimit = c.transferTimeLimit;
        FileDownloadHotel(true);
        ASSERT_TRUE(hotelProgress::exists());
        // A short limit keeps the test quick; the message names the limit in force.
        if (c.timeout > 0)
            hotelProgress::instance()->hotelFTP->Timeout = c.timeout;
        ASSERT_TRUE(waitUntil([] { return errorWindow() != nullptr; }));
        EXPECT_EQ(errorWindow()->windowTitle(), QStringLiteral("Connection closed"));
        EXPECT_EQ(errorWindow()->messageField->text(),
                  QStringLiteral("The server exceeded the 1 second timeout."));
        EXPECT_FALSE(hotelProgress::exists());
        EXPECT_TRUE(oldDataKept());
        EXPECT_TRUE(arrived.isEmpty());
        errorWindow()->close();
    }
}

TEST_F(HotelDownloadTest, AnArchiveWithoutTheMonthsHotelFileIsRefusedAndTheOldDataKept)
{
    // The archive holds the Atlanta file; the open package is Boston's.
    prefsModule::myBidDataFolder = QStringLiteral("CDBOS3.737");
    velktest::writeFile(monthFolder() + QStringLiteral("/PBOS03.dat"), "old data\n");
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    FileDownloadHotel(true);
    QList<velk::Message> shown;
    ASSERT_TRUE(waitUntil([&] {
        shown += velk::Messages::takeShown();
        return !shown.isEmpty();
    }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("The hotel data from the server has no hotel file for "
                                            "this month. The hotel data on disk was kept."));
    EXPECT_EQ(shown[0].detail, QStringLiteral("The file PBOS03.dat is not in the archive."));
    EXPECT_FALSE(hotelProgress::exists());
    EXPECT_FALSE(messageWindow::exists());
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_EQ(velktest::readFile(monthFolder() + QStringLiteral("/PBOS03.dat")),
              QByteArray("old data\n"));
    EXPECT_TRUE(oldDataKept());
    EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
}

// The pilot keeps his hotel data elsewhere, the month's hotel folder a link
// to it: Velk does not replace the link, says so, and puts nothing of the
// download in place, the hotel list neither.
TEST_F(HotelDownloadTest, AHotelFolderThatIsALinkIsNamedAndNothingIsPutInPlace)
{
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "%PDF new");
    velktest::writeFile(velk::dataRoot() + QStringLiteral("/Hotlist.pdf"), "%PDF old");
    QTemporaryDir elsewhere;
    velktest::writeFile(elsewhere.filePath(QStringLiteral("PATL03.dat")), "his own data\n");
    QDir(monthFolder()).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.path(), monthFolder()));
    FileDownloadHotel(true);
    QList<velk::Message> shown;
    ASSERT_TRUE(waitUntil([&] {
        shown += velk::Messages::takeShown();
        return !shown.isEmpty() && !hotelProgress::exists();
    }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("The hotel data folder \"") + monthFolder() +
                                 QStringLiteral("\" is a link, which Velk does not replace."));
    EXPECT_EQ(shown[0].detail, QStringLiteral("Nothing of this download was put in place. The "
                                              "hotel data there were kept."));
    EXPECT_FALSE(messageWindow::exists());
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_EQ(QFileInfo(monthFolder()).symLinkTarget(), elsewhere.path());
    EXPECT_EQ(velktest::filesUnder(elsewhere.path()), QStringList{"PATL03.dat=his own data\n"});
    EXPECT_EQ(velktest::readFile(velk::dataRoot() + QStringLiteral("/Hotlist.pdf")),
              QByteArray("%PDF old"));
    EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
    QFile::remove(monthFolder());
}

// Root on root's own profile (these tests run as root), where the month's
// hotel folder in root's Velk folder is a folder of another user's: Download
// Hotel Data puts nothing in it and does not replace it, and names it and
// whose it is; his hotel file stays as it was, and nothing of root's is in
// his folder.
TEST_F(HotelDownloadTest, AsRootAHotelFolderAnotherUserMayChangeIsLeftAsItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give folders to another user";
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    velktest::HisFolder::makeHis(monthFolder());
    ::lchown(QFile::encodeName(monthFolder() + QStringLiteral("/PATL03.dat")).constData(),
             velktest::kOtherUser, velktest::kOtherGroup);
    FileDownloadHotel(true);
    QList<velk::Message> shown;
    ASSERT_TRUE(waitUntil([&] {
        shown += velk::Messages::takeShown();
        return !shown.isEmpty() && !hotelProgress::exists();
    }));
    velk::waitForDiscardedFolders();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("The hotel data folder \"") + monthFolder() +
                                 QStringLiteral("\" could not be replaced: ") +
                                 velktest::HisFolder::belongsToHim(monthFolder()));
    EXPECT_TRUE(arrived.isEmpty());
    EXPECT_TRUE(oldDataKept());
    EXPECT_EQ(velktest::HisFolder::notHisUnder(monthFolder()), QStringList());
    EXPECT_EQ(velktest::filesUnder(monthFolder()), QStringList{"PATL03.dat=old data\n"});
    EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
}

// Downloads the month's hotel data and answers, once the download has
// ended, what the pilot was told: the messages, each with its detail after
// " | ", and the message window's text.
QStringList downloadAndTell()
{
    FileDownloadHotel(true);
    QList<velk::Message> shown;
    EXPECT_TRUE(waitUntil([&] {
        shown += velk::Messages::takeShown();
        return !hotelProgress::exists();
    }));
    velk::waitForDiscardedFolders();
    shown += velk::Messages::takeShown();
    QStringList told;
    for (const velk::Message &m : shown)
        told.append(m.detail.isEmpty() ? m.text : m.text + QStringLiteral(" | ") + m.detail);
    if (messageWindow::exists()) {
        told.append(messageWindow::instance()->messageText->text());
        messageWindow::instance()->close();
    }
    return told;
}

// The pilot, as himself under a umask that takes the owner's write (0277):
// the hotel data are downloaded and put in place, into a new Velk folder
// and again over the month's hotel data; the hotel files, their folder and
// the hotel list are his to read and write (0600, 0700), as the umask leaves
// nothing to others.
TEST_F(HotelDownloadTest, UnderAUmaskThatTakesTheOwnersWriteTheHotelDataArrive)
{
    putArchive(kMonth + QStringLiteral(".zip"));
    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "%PDF new");
    QDir(velk::dataRoot()).removeRecursively();
    const velktest::AsThePilotWithUmask pilot(0277);
    if (!pilot.whyNot().isEmpty())
        GTEST_SKIP() << pilot.whyNot().toStdString();
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "the first download into a new Velk folder" : "a download again");
        arrived.clear();
        EXPECT_EQ(downloadAndTell(),
                  QStringList{QStringLiteral("Hotel files have been downloaded.")});
        EXPECT_EQ(arrived, QStringList{monthFolder() + QStringLiteral("/PATL03.dat")});
        EXPECT_TRUE(velktest::readFile(monthFolder() + QStringLiteral("/PATL03.dat"))
                        .contains("Grand Hotel"));
        EXPECT_EQ(velktest::readFile(velk::dataRoot() + QStringLiteral("/Hotlist.pdf")),
                  QByteArray("%PDF new"));
        EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
        EXPECT_EQ(velktest::modeOf(monthFolder()), 0700);
        EXPECT_EQ(velktest::modeOf(monthFolder() + QStringLiteral("/PATL03.dat")), 0600);
        EXPECT_EQ(velktest::modeOf(velk::dataRoot() + QStringLiteral("/Hotlist.pdf")), 0600);
    }
}

// A Velk folder the pilot made read-only: the download says the hotel data
// cannot be stored there, and why; the month's hotel data stay.
TEST_F(HotelDownloadTest, AVelkFolderThatTakesNothingIsSaidWithTheDisksReason)
{
    putArchive(kMonth + QStringLiteral(".zip"));
    const velktest::AsThePilotWithUmask pilot(022);
    if (!pilot.whyNot().isEmpty())
        GTEST_SKIP() << pilot.whyNot().toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(velk::dataRoot()).constData(), 0555), 0);
    const auto release =
        qScopeGuard([] { ::chmod(QFile::encodeName(velk::dataRoot()).constData(), 0755); });
    EXPECT_EQ(downloadAndTell(),
              QStringList{QStringLiteral("The hotel data cannot be stored in ") + velk::dataRoot() +
                          QStringLiteral(": Permission denied.")});
    EXPECT_TRUE(oldDataKept());
    EXPECT_TRUE(arrived.isEmpty());
}

// A hotel data folder the disk will not let Velk move aside (locked by the
// pilot: the immutable flag, or read-only for his user) is named with the
// disk's words, every time, and its data stay; a broken archive is still
// said as one that failed to unpack.
TEST_F(HotelDownloadTest, AHotelFolderThatCannotBeReplacedIsNamedWithTheDisksWords)
{
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "%PDF new");
    const QString hotlist = velk::dataRoot() + QStringLiteral("/Hotlist.pdf");
    velktest::writeFile(hotlist, "%PDF old");
    if (!velktest::setImmutable(monthFolder(), true))
        GTEST_SKIP() << "no folder that cannot move can be made here (it takes root and a disk "
                        "that keeps the immutable flag)";
    const auto release = qScopeGuard([] { velktest::setImmutable(monthFolder(), false); });
    const QString said = QStringLiteral("The hotel data folder \"") + monthFolder() +
                         QStringLiteral("\" could not be replaced: Operation not permitted. | The "
                                        "hotel data there were kept.");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(downloadAndTell(), QStringList{said});
        EXPECT_EQ(velktest::filesUnder(monthFolder()), QStringList{"PATL03.dat=old data\n"});
        EXPECT_EQ(velktest::readFile(hotlist), QByteArray("%PDF old"));
        EXPECT_TRUE(arrived.isEmpty());
        EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
    }
    velktest::setImmutable(monthFolder(), false);
    server.put(QStringLiteral("Velk/assets/Mar11DrevDatFiles.zip"), "PK\x03\x04 not an archive");
    const QStringList told = downloadAndTell();
    EXPECT_EQ(told.value(told.size() - 1),
              QStringLiteral("Downloaded file failed to unZip. Please try to download again."));
    EXPECT_TRUE(oldDataKept());
}

// The hotel list that cannot take its place (the pilot locked the one
// there; a folder of its name) is told with the disk's words, after the
// hotel data were put in place; the one there before stays.
TEST_F(HotelDownloadTest, AHotelListThatCannotTakeItsPlaceIsToldWithTheDisksWords)
{
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "%PDF new");
    const QString hotlist = velk::dataRoot() + QStringLiteral("/Hotlist.pdf");
    const QString placed = QStringLiteral("The hotel list could not be put in place as \"") +
                           hotlist + QStringLiteral("\": ");
    {
        SCOPED_TRACE("a hotel list the pilot locked");
        velktest::writeFile(hotlist, "%PDF old");
        if (!velktest::setImmutable(hotlist, true))
            GTEST_SKIP() << "no file that cannot be replaced can be made here (it takes root and "
                            "a disk that keeps the immutable flag)";
        const auto release = qScopeGuard([&hotlist] { velktest::setImmutable(hotlist, false); });
        EXPECT_EQ(downloadAndTell(),
                  QStringList{placed + QStringLiteral("Operation not permitted. | The hotel data "
                                                      "have been downloaded and are in place. The "
                                                      "hotel list there before was kept.")});
        EXPECT_EQ(velktest::readFile(hotlist), QByteArray("%PDF old"));
    }
    EXPECT_EQ(arrived, QStringList{monthFolder() + QStringLiteral("/PATL03.dat")});
    EXPECT_TRUE(
        velktest::readFile(monthFolder() + QStringLiteral("/PATL03.dat")).contains("Grand Hotel"));
    EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
    {
        SCOPED_TRACE("a folder of the hotel list's name");
        QFile::remove(hotlist);
        velktest::writeFile(hotlist + QStringLiteral("/his notes.txt"), "notes");
        EXPECT_EQ(downloadAndTell(),
                  QStringList{placed + QStringLiteral("Is a directory. | The hotel data have been "
                                                      "downloaded and are in place.")});
        EXPECT_EQ(velktest::filesUnder(hotlist), QStringList{"his notes.txt=notes"});
        QDir(hotlist).removeRecursively();
    }
    // Root on root's own profile (these tests run as root), where the hotel
    // list is another user's file: it is neither replaced nor the model of
    // root's new one, which would take his owner.
    if (::geteuid() == 0) {
        SCOPED_TRACE("another user's hotel list");
        velktest::writeFile(hotlist, "%PDF his");
        ASSERT_EQ(::chown(QFile::encodeName(hotlist).constData(), velktest::kOtherUser,
                          velktest::kOtherGroup),
                  0);
        EXPECT_EQ(downloadAndTell(),
                  QStringList{placed + QStringLiteral("The file ") + hotlist +
                              QStringLiteral(" belongs to nobody (user 65534): start Velk as him. "
                                             "| The hotel data have been downloaded and are in "
                                             "place. The hotel list there before was kept.")});
        EXPECT_EQ(velktest::readFile(hotlist), QByteArray("%PDF his"));
        EXPECT_EQ(
            velktest::HisFolder::notHisUnder(velk::dataRoot()).filter(QStringLiteral("Hotlist")),
            QStringList());
        EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
        QFile::remove(hotlist);
    }
}

// While another Velk holds the Velk folder, before the download's folder is
// made or as the hotel data would take their place, the pilot is told so,
// and the month's hotel data stay.
TEST_F(HotelDownloadTest, WhileAnotherVelkIsAtWorkInTheVelkFolderTheDownloadSaysSo)
{
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), "%PDF new");
    QFile::remove(velk::dataRoot() + QStringLiteral("/Hotlist.pdf"));
    const QString said = QStringLiteral("The hotel data cannot be stored in ") + velk::dataRoot() +
                         QStringLiteral(" now: another Velk is at work in the Velk folder. Please "
                                        "try again in a moment.");
    for (const bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart ? "from the start" : "as the hotel data take their place");
        QList<velk::Message> shown;
        bool ended = false;
        ASSERT_TRUE(velktest::whileAnotherVelkIsAtWork(velk::dataRoot(), fromTheStart, [&] {
            FileDownloadHotel(true);
            ended = waitUntil([&] {
                shown += velk::Messages::takeShown();
                return !shown.isEmpty() && !hotelProgress::exists();
            });
        }));
        ASSERT_TRUE(ended);
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.value(0).text, said);
        EXPECT_TRUE(oldDataKept());
        EXPECT_TRUE(arrived.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(velk::dataRoot() + QStringLiteral("/Hotlist.pdf")));
        EXPECT_TRUE(leftBeside().isEmpty()) << leftBeside().join(u' ').toStdString();
    }
}

TEST_F(HotelDownloadTest, AConnectionThatCannotBeMadeIsExplained)
{
    // A port that nothing listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    prefsModule::myUpdateServerHost = QStringLiteral("127.0.0.1:%1").arg(port);
    FileDownloadHotel(true);
    ASSERT_TRUE(waitUntil([] { return errorWindow() != nullptr; }));
    EXPECT_EQ(errorWindow()->windowTitle(), QStringLiteral("Connection closed"));
    EXPECT_EQ(errorWindow()->messageField->text(),
              QStringLiteral("The server could not be reached. It may be down, or the internet "
                             "connection may be out."));
    EXPECT_FALSE(hotelProgress::exists());
    EXPECT_TRUE(oldDataKept());
}

TEST_F(HotelDownloadTest, AnArchiveLargerThanTheLimitIsRefused)
{
    // The fixture archive is 203 bytes.
    prefsModule::myDownloadSizeLimit = 100;
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    FileDownloadHotel(true);
    ASSERT_TRUE(waitUntil([] { return errorWindow() != nullptr; }));
    EXPECT_EQ(errorWindow()->windowTitle(), QStringLiteral("Protocol Error"));
    EXPECT_EQ(errorWindow()->messageField->text(),
              QStringLiteral("The server's answer was larger than 100B, so it was not "
                             "accepted."));
    EXPECT_TRUE(oldDataKept());
    EXPECT_TRUE(arrived.isEmpty());
}

// A server that sends everything at a few bytes a second: the connection is
// never silent long enough for the time-out without data.
class HotelSlowTest : public HotelDownloadTest
{
protected:
    HotelSlowTest() : HotelDownloadTest({QStringLiteral("--slow"), QStringLiteral("4")}) {}
    void SetUp() override
    {
        HotelDownloadTest::SetUp();
        putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
        // A listing of some length, which takes long at that pace.
        for (const char *name : {"Jan11DrevDatFiles.zip", "Feb11DrevDatFiles.zip",
                                 "Apr11DrevDatFiles.zip", "May11DrevDatFiles.zip"})
            server.put(QStringLiteral("Velk/assets/") + QString::fromLatin1(name), "x");
        prefsModule::myTransferTimeLimit = 1;
    }
    void TearDown() override
    {
        prefsModule::myAutoCheckHotelData = false;
        HotelDownloadTest::TearDown();
    }
};

// The listing keeps coming, so its limit, not the server falling silent,
// ends it.
TEST_F(HotelSlowTest, AManualDownloadRunsOutOfTimeAndSaysSo)
{
    // Time enough for the listing to begin on a busy machine.
    prefsModule::myTransferTimeLimit = 2;
    FileDownloadHotel(true);
    ASSERT_TRUE(waitUntil([] { return errorWindow() != nullptr; }));
    EXPECT_EQ(errorWindow()->windowTitle(), QStringLiteral("Connection closed"));
    EXPECT_EQ(errorWindow()->messageField->text(),
              QStringLiteral("The transfer did not finish in time."));
    EXPECT_FALSE(hotelProgress::exists());
    EXPECT_TRUE(oldDataKept());
}

TEST_F(HotelSlowTest, CancelEndsTheListingAtOnce)
{
    prefsModule::myTransferTimeLimit = 60;
    FileDownloadHotel(true);
    ASSERT_TRUE(waitUntil([] {
        return hotelProgress::instance()->hotelFTP->isBusy() &&
               hotelProgress::instance()->hotelFTP->LoggedIn();
    }));
    QTest::mouseClick(hotelProgress::instance()->cancelButon, Qt::LeftButton);
    EXPECT_FALSE(hotelProgress::exists());
    // The command starts afresh at once.
    FileDownloadHotel(true);
    EXPECT_TRUE(hotelProgress::exists());
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
    EXPECT_TRUE(oldDataKept());
}

TEST_F(HotelSlowTest, AStartUpDownloadThatFailsUnseenFreesTheCommand)
{
    QDir(monthFolder()).removeRecursively();
    prefsModule::myAutoCheckHotelData = true;
    autoDownloadHotelFiles(true);
    ASSERT_TRUE(hotelProgress::exists());
    EXPECT_FALSE(hotelProgress::instance()->isVisible());
    // The hidden download runs out of time and lets go of its connection...
    ASSERT_TRUE(waitUntil([] { return !hotelProgress::exists(); }));
    // ... without a word, as it was never shown.
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
    EXPECT_EQ(errorWindow(), nullptr);
    // File > Download Hotel Data is no longer told "already checking".
    FileDownloadHotel(true);
    EXPECT_TRUE(velk::Messages::takeShown().isEmpty());
    EXPECT_TRUE(hotelProgress::exists());
}

class HotelHugeListingTest : public HotelDownloadTest
{
protected:
    HotelHugeListingTest()
        : HotelDownloadTest({QStringLiteral("--huge-list"), QStringLiteral("2000000")})
    {
    }
};

TEST_F(HotelHugeListingTest, AListingLargerThanTheLimitIsRefused)
{
    putArchive(QStringLiteral("Mar11DrevDatFiles.zip"));
    FileDownloadHotel(true);
    ASSERT_TRUE(waitUntil([] { return errorWindow() != nullptr; }));
    EXPECT_EQ(errorWindow()->windowTitle(), QStringLiteral("Protocol Error"));
    EXPECT_EQ(errorWindow()->messageField->text(),
              QStringLiteral("The server's answer was larger than 1.0MB, so it was not "
                             "accepted."));
    EXPECT_FALSE(hotelProgress::exists());
    EXPECT_TRUE(oldDataKept());
}

TEST(HotelCommandTest, RefusesWithoutPackageOrNetwork)
{
    velk::Messages::takeShown();
    FileDownloadHotel(false);
    velk::Network::setTest([](const QString &) { return false; });
    FileDownloadHotel(true);
    velk::Network::setTest({});
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("No bid data exists. You must download bid data first."));
    EXPECT_EQ(shown[1].text, QStringLiteral("You are not connected to the internet."));
    EXPECT_FALSE(hotelProgress::exists());
}

} // namespace
