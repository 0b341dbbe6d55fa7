// Downloads on a disk that fills at any byte of any file they write, and on
// one whose syncs fail (a full NFS server tells it only then): the month's
// hotel data and the hotel list, or the update set aside before, stay as
// they were or are replaced whole, and the pilot hears why; the next start
// opens the month with its hotel data.
#include "support/testsupport.h"

// GoogleTest comes after the test support, which teaches it to print Qt texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "app/app.h"
#include "disk/files.h"
#include "disk/staging.h"
#include "downloads/downloadcommands.h"
#include "downloads/hotelprogress.h"
#include "downloads/transferwindows.h"
#include "downloads/updateprogress.h"
#include "ftpserver.h"
#include "hotelwindows.h"
#include "net/network.h"
#include "packagegen.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/datahome.h"
#include "support/fusedisk.h"
#include "support/nextstart.h"
#include "text/clock.h"
#include "widgets/messages.h"
#include "ziparchive.h"

using velktest::DataHomeOnDisk;
using velktest::errorWindow;
using velktest::FtpServer;
using velktest::FuseDisk;

namespace {

const QString kId = QStringLiteral("CDATL3.737");
const QString kMonth = QStringLiteral("Mar11DrevDatFiles");
const QByteArray kOldHotels("header\nwhich=old\n");
const QByteArray kOldList("%PDF old hotel list");
const QByteArray kNewHotels("header\nwhich=new\nnum=0\n\nH1=Grand Hotel (downtown) trans van\n");
const QByteArray kOtherHotels("header\nwhich=Boston\n");
const QByteArray kNewList("%PDF-1.4 the hotel list of March, new");
// What the pilot reads when the disk refused a file the download writes,
// in the Velk folder (ROOT until inRoot names it): the disk's failure,
// never the server's.
QString diskFailed(const QString &file)
{
    return QStringLiteral("The downloaded file \"") + file +
           QStringLiteral("\" could not be written in \"ROOT\": No space left on device. | The "
                          "hotel data there were kept. Please try to download again.");
}

QStringList inRoot(QStringList texts)
{
    texts.replaceInStrings(QStringLiteral("\"ROOT\""), u'"' + velk::dataRoot() + u'"');
    return texts;
}

QString file(const QString &name, const QByteArray &bytes)
{
    return name + u'=' + QString::fromLatin1(bytes);
}

class HotelFullDiskTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        // March's bid year is 2011: its hotel data folder is kMonth.
        velk::Clock::setSource([] { return QDateTime(QDate(2011, 2, 15), QTime(9, 0)); });
        PackageGen::Options options;
        options.year = 2011;
        options.month = 3;
        options.pairings = 12;
        options.lines = 6;
        package = PackageGen::generate(options);
        ASSERT_EQ(package.packageId, kId);
        QString why;
        archive = ToolZip::zipOf({{QStringLiteral("PATL03.dat"), kNewHotels},
                                  {QStringLiteral("PBOS03.dat"), kOtherHotels}},
                                 why);
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        server.put(QStringLiteral("Velk/assets/") + kMonth + QStringLiteral(".zip"), archive);
        server.put(QStringLiteral("Velk/assets/Hotlist.pdf"), kNewList);
        application = std::make_unique<app>();
        velk::Messages::takeShown();
    }

    void TearDown() override
    {
        velktest::closeHotelWindows();
        QCoreApplication::processEvents();
        application.reset();
        velk::Network::setTest({});
        velk::Clock::setSource({});
    }

    QString root() const { return velk::dataRoot(); }
    QString monthFolder() const { return root() + u'/' + kMonth; }

    // The month on the disk: its package, hotel data and hotel list, written
    // without a sync (a disk whose syncs fail takes them).
    void layOut()
    {
        velktest::writeFile(root() + u'/' + kId + QStringLiteral("/TRIPS"), package.trips);
        velktest::writeFile(root() + u'/' + kId + QStringLiteral("/PS"), package.ps);
        velktest::writeFile(monthFolder() + QStringLiteral("/PATL03.dat"), kOldHotels);
        velktest::writeFile(root() + QStringLiteral("/Hotlist.pdf"), kOldList);
    }

    // File > Download Hotel Data of the open month, to its end.
    void download()
    {
        prefsModule::myUpdateServerHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
        prefsModule::myUpdateServerAccount = QString::fromLatin1(FtpServer::kUser);
        prefsModule::myUpdateServerPassword = QString::fromLatin1(FtpServer::kPassword);
        prefsModule::myTransferTimeLimit = 60;
        prefsModule::myDownloadTimeLimit = 600;
        prefsModule::myAnswerSizeLimit = qint64(1) << 20;
        prefsModule::myDownloadSizeLimit = qint64(256) << 20;
        prefsModule::myBidDataFolder = kId;
        VelkGlobals::datFolderName = kMonth;
        velk::Network::setTest([](const QString &) { return true; });
        FileDownloadHotel(true);
        ASSERT_TRUE(velktest::waitUntil([] { return !hotelProgress::exists(); }));
        velk::waitForDiscardedFolders();
    }

    // What the pilot was told: the error window's words, the messages, the
    // message window's.
    QStringList told()
    {
        QStringList texts;
        if (FTPErrorWindow *e = errorWindow()) {
            texts.append(e->windowTitle() + QStringLiteral(": ") + e->messageField->text());
            e->close();
        }
        for (const velk::Message &m : velk::Messages::takeShown())
            texts.append(m.detail.isEmpty() ? m.text : m.text + QStringLiteral(" | ") + m.detail);
        if (messageWindow::exists()) {
            texts.append(messageWindow::instance()->messageText->text());
            messageWindow::instance()->close();
        }
        return texts;
    }

    // Checks the month on the disk after a download that failed (old) or
    // succeeded, and that the next start opens it with its hotel data.
    void expectTheMonth(bool replaced)
    {
        QStringList names =
            QDir(root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeOne(QLatin1String(velk::kDownloadsLock));
        // Nothing of the download is left beside the month.
        EXPECT_EQ(names, (QStringList{kId, QStringLiteral("Hotlist.pdf"), kMonth}));
        const QStringList newData{file(QStringLiteral("PATL03.dat"), kNewHotels),
                                  file(QStringLiteral("PBOS03.dat"), kOtherHotels)};
        const QStringList oldData{file(QStringLiteral("PATL03.dat"), kOldHotels)};
        EXPECT_EQ(velktest::filesUnder(monthFolder()), replaced ? newData : oldData);
        EXPECT_EQ(velktest::readFile(root() + QStringLiteral("/Hotlist.pdf")),
                  replaced ? kNewList : kOldList);
        const velktest::NextStart start = velktest::startAgain(*application, kId);
        EXPECT_EQ(start.month, kId) << start.said.join(u'|').toStdString();
        EXPECT_EQ(start.lines, 6);
        EXPECT_TRUE(start.hotelHeader.contains(replaced ? QStringLiteral("which=new")
                                                        : QStringLiteral("which=old")))
            << start.hotelHeader.join(u'|').toStdString();
    }

    FtpServer server;
    PackageGen::Package package;
    QByteArray archive;
    std::unique_ptr<app> application;
};

TEST_F(HotelFullDiskTest,
       ADiskThatFillsAnywhereOrCannotSyncKeepsTheMonthsHotelDataOrReplacesItWhole)
{
    // With room for all, the download replaces the month's hotel data and
    // notes every file it writes, in order.
    QList<FuseDisk::Written> written;
    {
        const DataHomeOnDisk home;
        if (home.disk().path().isEmpty())
            GTEST_SKIP() << home.disk().whyNone().toStdString();
        layOut();
        download();
        EXPECT_EQ(told(), QStringList{QStringLiteral("Hotel files have been downloaded.")});
        expectTheMonth(true);
        written = home.written(
            [](const QString &path) { return path.startsWith(QStringLiteral("/Velk/.velk-")); });
    }
    // What the download writes: the hotel list and the archive as they
    // arrive, then each file of the archive.
    const struct
    {
        const char *name;
        qint64 bytes;
        QStringList said;
    } files[] = {
        {"the hotel list", kNewList.size(), {diskFailed(QStringLiteral("Hotlist.pdf"))}},
        {"the archive", archive.size(), {diskFailed(kMonth + QStringLiteral(".zip"))}},
        {"the month's hotel file",
         kNewHotels.size(),
         {QStringLiteral("Extraction of \"PATL03.dat\" failed: No space left on device"),
          QStringLiteral("Downloaded file failed to unZip. Please try to download again.")}},
        {"another domicile's hotel file",
         kOtherHotels.size(),
         {QStringLiteral("Extraction of \"PBOS03.dat\" failed: No space left on device"),
          QStringLiteral("Downloaded file failed to unZip. Please try to download again.")}},
    };
    ASSERT_EQ(written.size(), std::size(files));
    for (qsizetype i = 0; i < written.size(); ++i) {
        const auto &f = files[i];
        ASSERT_EQ(written[i].bytes, f.bytes) << f.name << ": " << written[i].path.toStdString();
        // The disk full at the file's first byte, in its middle and at its
        // last byte.
        for (const qint64 at : DataHomeOnDisk::fillPoints(f.bytes)) {
            const DataHomeOnDisk home(written[i], at, f.name);
            layOut();
            download();
            EXPECT_EQ(told(), inRoot(f.said));
            expectTheMonth(false);
        }
    }
    // A disk whose every sync fails refuses the first file the download
    // would keep: nothing is replaced.
    {
        SCOPED_TRACE("every sync fails");
        const DataHomeOnDisk home(FuseDisk::Sync::FailsAsFull);
        layOut();
        download();
        EXPECT_EQ(told(), inRoot(files[0].said));
        expectTheMonth(false);
    }
}

// Install of an update on a disk that fills in any file of the update: the
// update set aside before ("temp") stays as it was, the archive (sound, and
// taking room) goes, nothing goes to the Trash, and the pilot hears the
// disk's reason, never that the archive is corrupt.
TEST(UpdateFullDiskTest, AnUpdateTheDiskCannotUnpackWholeLeavesTheEarlierOneAndSaysWhy)
{
    FtpServer server;
    ASSERT_TRUE(server.started());
    const QByteArray program(3000, 'x');
    const QByteArray info("<plist>the new version</plist>");
    const QByteArray earlier("the update set aside before");
    QString why;
    server.put(QStringLiteral("Velk/assets/Velk.zip"),
               ToolZip::zipOf({{QStringLiteral("Velk.app/velk"), program},
                               {QStringLiteral("Velk.app/Info.plist"), info}},
                              why));
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    server.put(QStringLiteral("Velk/assets/version9.0.0.txt"), "New\n");
    // Checks for the update, downloads it and installs it; answers what the
    // pilot is told.
    const auto install = [&server] {
        prefsModule::myUpdateServerHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
        prefsModule::myUpdateServerAccount = QString::fromLatin1(FtpServer::kUser);
        prefsModule::myUpdateServerPassword = QString::fromLatin1(FtpServer::kPassword);
        prefsModule::myTransferTimeLimit = 60;
        prefsModule::myAnswerSizeLimit = qint64(1) << 20;
        prefsModule::myDownloadSizeLimit = qint64(256) << 20;
        velk::Network::setTest([](const QString &) { return true; });
        velk::Messages::takeShown();
        updateProgress::instance()->startManualCheck();
        EXPECT_TRUE(velktest::waitUntil(
            [] { return updateProgress::exists() && updateProgress::instance()->isVisible(); }));
        updateProgress *w = updateProgress::instance();
        w->downloadPushbutton->click();
        EXPECT_TRUE(velktest::waitUntil([w] { return w->installButton->isVisible(); }));
        w->installButton->click();
        velk::waitForDiscardedFolders();
        velk::Network::setTest({});
        checkingForUpdates::closeInstance();
        return velk::Messages::takeShown();
    };
    const auto temp = [] { return velk::dataRoot() + QStringLiteral("/temp"); };
    const auto layOut = [&] {
        velktest::writeFile(temp() + QStringLiteral("/Velk.app/velk"), earlier);
    };
    // With room for all, the new version replaces the one set aside, and the
    // disk notes the files of the update as they are unpacked.
    QList<FuseDisk::Written> written;
    {
        const DataHomeOnDisk home;
        if (home.disk().path().isEmpty())
            GTEST_SKIP() << home.disk().whyNone().toStdString();
        layOut();
        const QList<velk::Message> shown = install();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("The new version has been unpacked")))
            << shown[0].text.toStdString();
        EXPECT_EQ(velktest::filesUnder(temp()),
                  (QStringList{file(QStringLiteral("Velk.app/Info.plist"), info),
                               file(QStringLiteral("Velk.app/velk"), program)}));
        written = home.written(
            [](const QString &path) { return path.contains(QStringLiteral(".velk-save-")); });
    }
    const struct
    {
        const char *entry;
        qint64 bytes;
    } entries[] = {{"Velk.app/velk", program.size()}, {"Velk.app/Info.plist", info.size()}};
    ASSERT_EQ(written.size(), std::size(entries));
    for (qsizetype i = 0; i < written.size(); ++i) {
        ASSERT_EQ(written[i].bytes, entries[i].bytes) << entries[i].entry;
        for (const qint64 at : DataHomeOnDisk::fillPoints(entries[i].bytes)) {
            const DataHomeOnDisk home(written[i], at, entries[i].entry);
            layOut();
            const QList<velk::Message> shown = install();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QStringLiteral("Extraction of \"%1\" failed: No space left "
                                                    "on device")
                                         .arg(QString::fromLatin1(entries[i].entry)));
            EXPECT_EQ(shown[0].detail,
                      QStringLiteral("The folder \"") + QDir::toNativeSeparators(temp()) +
                          QStringLiteral("\" was not changed. Please try to download again."));
            EXPECT_EQ(velktest::filesUnder(temp()),
                      QStringList{file(QStringLiteral("Velk.app/velk"), earlier)});
            QStringList names =
                QDir(velk::dataRoot())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            names.removeOne(QLatin1String(velk::kDownloadsLock));
            EXPECT_EQ(names, QStringList{QStringLiteral("temp")});
            EXPECT_FALSE(QFileInfo::exists(home.disk().path() + QStringLiteral("/Trash")));
        }
    }
}

} // namespace
