// The demo's web bid service (velk-webbid --demo-profile): New Bid brings
// packages whose layovers the demo's hotel data covers, the demo's own month
// from the hotel data the profile holds, any other month and domicile from
// the hotel data the demo's FTP server then offers.
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "disk/files.h"
#include "model/bidmonth.h"
#include "model/hotelfile.h"
#include "model/packagenames.h"
#include "pairingview/hoteltext.h"
#include "servicefixture.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "settings/zipextract.h"
#include "support/testsupport.h"
#include "webbid/connectwindow.h"
#include "webbid/webbid.h"

namespace {

// The month of the demo profile made here.
constexpr int kMonth = 3;

// The nights of a package folder's lines for which a hotel file names no
// hotel in its hotel list ("A012 0314 night 2"), or why none could be
// looked at.
QStringList nightsWithoutHotel(const QString &packageFolder, const QByteArray &hotelFile)
{
    BidMonth month;
    month.readTripsFile(QDir(packageFolder).filePath(QStringLiteral("TRIPS")));
    month.readPSFile(QDir(packageFolder).filePath(QStringLiteral("PS")));
    const HotelFile::Dictionaries hotels = HotelFile::read(QString::fromLatin1(hotelFile));
    QStringList missing;
    int nights = 0;
    for (const auto &line : month.AllLines) {
        for (qsizetype i = 0; i < line->myPairings.size(); ++i) {
            const TripsRef trip = month.AllTrips.lookup(line->myPairings[i]);
            // The hotel key: the pairing, the month and the start day.
            const QString key = line->myPairings[i] + QStringLiteral("03") +
                                QString::number(line->myPairDays[i]).rightJustified(2, u'0');
            for (qint32 night = 1; trip && night < trip->myTripLength; ++night) {
                ++nights;
                if (!hotels.hotelData.hasKey(key) ||
                    !hotels.hotelList.hasKey(
                        hoteltext::findHotelIndex(hotels.hotelData.value(key), night)))
                    missing.append(QStringLiteral("%1 night %2").arg(key).arg(night));
            }
        }
    }
    if (nights == 0)
        missing.append(QStringLiteral("no layovers in %1").arg(packageFolder));
    return missing;
}

class DemoServiceTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The demo profile as scripts/run --demo makes it, then the service
        // as it starts it.
        QProcess make;
        make.start(QStringLiteral(VELK_PACKAGEGEN),
                   {QStringLiteral("--demo-profile"), profile.path(), QStringLiteral("--month"),
                    QString::number(kMonth)});
        ASSERT_TRUE(make.waitForFinished(60000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
        server->stop();
        server = std::make_unique<WebBidService::Server>(serviceFolder.path());
        server->setDemoProfile(profile.path());
        const std::optional<QString> failed = server->start();
        ASSERT_FALSE(failed) << failed->toStdString();
        prefsModule::myWebBidHost = server->host();
        prefsModule::myWebBidCAFile = server->certificateFile();
        openPackageHere = WebBid::hooks().openDownloadedPackage;
        WebBid::hooks().openDownloadedPackage = [](bool) {};
        year = QString::number(PackageNames::bidYearFor(kMonth, QDate::currentDate()));
    }
    void TearDown() override
    {
        WebBid::hooks().openDownloadedPackage = openPackageHere;
        ServiceTest::TearDown();
    }

    // New Bid of a package, run to its end; its folder.
    QString newBid(const QString &id, const QString &textPacket)
    {
        VelkGlobals::newBidFolderName = id;
        VelkGlobals::textPacketZip = textPacket;
        prefsModule::myNewBidMonthly = true;
        WebBid::setJob(WebBid::Job::NewBid);
        connectWindow::instance();
        EXPECT_TRUE(waitUntil([] { return connectWindow::openInstance() == nullptr; }));
        EXPECT_TRUE(shownTexts().isEmpty());
        return QDir(velk::dataRoot()).filePath(id);
    }

    // A hotel file of the month's archive on the demo's FTP server.
    QByteArray offeredHotelFile(const QString &id, const QString &name)
    {
        const QString archive =
            profile.filePath(QStringLiteral("ftp/Velk/assets/") +
                             DownloadNames::datFolderName(id, year) + QStringLiteral(".zip"));
        QTemporaryDir unpacked;
        EXPECT_EQ(velk::extractZip(archive, unpacked.path()).status,
                  velk::ZipExtraction::Status::Done);
        return velktest::readFile(QDir(unpacked.path()).filePath(name));
    }

    QTemporaryDir profile;
    QString year;
    std::function<void(bool)> openPackageHere;
};

} // namespace

TEST_F(DemoServiceTest, NewBidBringsPackagesWhoseLayoversTheDemosHotelDataCovers)
{
    // The demo's own month: the hotel data the profile already holds.
    const QString atl = QStringLiteral("CDATL3.737");
    const QString own = newBid(atl, QStringLiteral("ATLCPA.ZIP"));
    const QByteArray profileHotels = velktest::readFile(
        profile.filePath(QStringLiteral("data/Velk/") + DownloadNames::datFolderName(atl, year) +
                         QStringLiteral("/PATL03.dat")));
    EXPECT_EQ(nightsWithoutHotel(own, profileHotels), QStringList());

    // Another domicile of that month: its hotel file joins the month's on
    // the FTP server, beside the one the profile was made with.
    const QString other = newBid(QStringLiteral("FDDAL3.737"), QStringLiteral("DALFOA.ZIP"));
    EXPECT_EQ(nightsWithoutHotel(other, offeredHotelFile(atl, QStringLiteral("PDAL03.dat"))),
              QStringList());
    EXPECT_EQ(offeredHotelFile(atl, QStringLiteral("PATL03.dat")), profileHotels);
}

// The demo's own month holds what New Bid brings for it: the same package
// files and the same texts of its kind (cover sheet, seniority list, lines
// and pairings), so that every View item shows something on it.
TEST_F(DemoServiceTest, TheDemosMonthHoldsTheFilesNewBidBringsForIt)
{
    const QString atl = QStringLiteral("CDATL3.737");
    const QString demo = profile.filePath(QStringLiteral("data/Velk/") + atl);
    const QString downloaded = newBid(atl, QStringLiteral("ATLCPA.ZIP"));
    const QStringList names{"ATLCPC.TXT", "ATLCPL.TXT", "ATLCPP.TXT", "ATLCPS.TXT", "PS", "TRIPS"};
    EXPECT_EQ(filesOf(demo), names);
    EXPECT_EQ(filesOf(downloaded), names);
    for (const QString &name : names) {
        const QByteArray bytes = velktest::readFile(QDir(demo).filePath(name));
        EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
        EXPECT_TRUE(bytes == velktest::readFile(QDir(downloaded).filePath(name)))
            << name.toStdString() << " differs";
    }
}
