// The demo's FTP server, as velk-packagegen --demo-profile fills it: Download
// Hotel Data puts the sample month's own hotels in place of the ones the
// profile was made with, so the pairings keep their hotels, and brings the
// hotel list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "demoprofile.h"
#include "disk/files.h"
#include "downloads/downloadcommands.h"
#include "downloads/hotelprogress.h"
#include "downloads/transferwindows.h"
#include "ftpserver.h"
#include "model/hotelfile.h"
#include "net/network.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/pdftext.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

TEST(DemoHotelData, DownloadHotelDataPutsTheSampleMonthsOwnHotelsInPlace)
{
    PackageGen::Options options;
    options.pairings = 60;
    options.lines = 30;
    options.month = 2;
    options.year = 2027;
    const PackageGen::Package package = PackageGen::generate(options);
    QTemporaryDir profile;
    ASSERT_TRUE(DemoProfile::prepare(package, 2027, 2, profile.path()).failure.isEmpty());
    const QString folder = DownloadNames::datFolderName(package.packageId, QStringLiteral("2027"));
    const QString sample =
        profile.path() + QStringLiteral("/data/Velk/") + folder + QStringLiteral("/PATL02.dat");

    // The demo's server files, served as scripts/run serves them.
    velktest::FtpServer server;
    ASSERT_TRUE(server.started());
    const QString assets = profile.path() + QStringLiteral("/ftp/Velk/assets");
    for (const QString &name : QDir(assets).entryList(QDir::Files))
        server.put(QStringLiteral("Velk/assets/") + name, velktest::readFile(assets + u'/' + name));
    prefsModule::myUpdateServerHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
    prefsModule::myUpdateServerAccount = QString::fromLatin1(velktest::FtpServer::kUser);
    prefsModule::myUpdateServerPassword = QString::fromLatin1(velktest::FtpServer::kPassword);
    prefsModule::myBidDataFolder = package.packageId;
    VelkGlobals::datFolderName = folder;
    velk::Network::setTest([](const QString &) { return true; });

    // The month's hotel data on disk is a stub until the download.
    const QString monthFolder = velk::dataRoot() + u'/' + folder;
    velktest::writeFile(monthFolder + QStringLiteral("/PATL02.dat"), "stub\r\n");
    QStringList arrived;
    hotelProgress::hotelDataArrived = [&arrived](const QString &file) { arrived << file; };
    // However the test ends, no later one hears of a download into its list.
    const auto forget = qScopeGuard([] { hotelProgress::hotelDataArrived = nullptr; });
    FileDownloadHotel(true);
    EXPECT_TRUE(velktest::waitUntil([&arrived] { return !arrived.isEmpty(); }))
        << velk::Messages::takeShown().value(0).text.toStdString();

    ASSERT_EQ(arrived, QStringList{monthFolder + QStringLiteral("/PATL02.dat")});
    EXPECT_EQ(velktest::readFile(arrived[0]), velktest::readFile(sample));
    EXPECT_EQ(velktest::readFile(arrived[0]), DemoProfile::hotelFile(package, 2027, 2));

    // The hotel list comes with it, a PDF that names every hotel of the
    // month's hotel data.
    const QString list = velk::dataRoot() + QStringLiteral("/Hotlist.pdf");
    EXPECT_TRUE(velktest::readFile(list).startsWith("%PDF-"));
    const QString listed = velktest::pdfText(list);
    const HotelFile::Dictionaries hotels =
        HotelFile::read(QString::fromLatin1(velktest::readFile(sample)));
    ASSERT_GT(hotels.hotelList.count(), 2);
    for (qsizetype i = 0; i < hotels.hotelList.count(); ++i) {
        const QString hotel = hotels.hotelList.valueAt(i);
        EXPECT_TRUE(listed.contains(hotel)) << hotel.toStdString();
    }

    if (messageWindow::exists())
        messageWindow::instance()->close();
    velk::Network::setTest({});
    prefsModule::resetToInitialValues();
    VelkGlobals::resetToInitialValues();
    QCoreApplication::processEvents();
}
