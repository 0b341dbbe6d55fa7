/*
 * Tests the demo month at three depths: the hotel file as bytes, the profile folder that
 * DemoProfile::prepare fills, and the package tool started twice as a process of its own. The
 * tests that need a package in process generate one fixed November 2011 month and pass the same
 * year and month along with it. Profiles live in temporary folders, but the preferences are
 * process-wide, so the test that loads them resets them before and after. Repeated starts show
 * what is kept, renewed or moved to the Trash.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include "demoprofile.h"
#include "model/hotelfile.h"
#include "model/sortorderfile.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "settings/zipextract.h"
#include "support/testsupport.h"

namespace {

// The month and year here have to agree with the 2011 and 11 that the tests pass by hand to
// hotelFile and prepare.
PackageGen::Package sampleMonth()
{
    PackageGen::Options options;
    options.pairings = 120;
    options.lines = 60;
    options.month = 11;
    options.year = 2011;
    return PackageGen::generate(options);
}

// The bytes depend on the year alone, so a test can call this again later and compare a file found
// on disk with the result.
QByteArray sortOrderOfYear(int year)
{
    velk::SortOrderContents contents;
    contents.order = {2, 0, 1};
    contents.records = {{0, {}, {}}, {1, QStringLiteral("L"), {}}, {2, {}, QStringLiteral("C")}};
    contents.bidYear = year;
    return *velk::encodeSortOrder(contents);
}

QString settingsOf(const QString &profile)
{
    return profile + QStringLiteral("/config/Velk.plist");
}

// Opens the settings file anew at each call, so it sees what another process has written since the
// last one.
QStringList sortKeysIn(const QString &profile)
{
    velk::plist prefs(settingsOf(profile));
    QStringList keys;
    prefs.root()
        .child(QStringLiteral("sortParameters"))
        .GetList(QStringLiteral("sortSort"), keys, 0);
    return keys;
}

} // namespace

// Goes from the bid lines to the hotel file: each pairing start gives a key of pairing name, month
// and two-digit day, so A000 starting on the 5th is looked up as A0001105.
TEST(DemoProfile, TheHotelFileNamesAHotelForEveryNightOfEveryPairingStartFlown)
{
    const PackageGen::Package package = sampleMonth();
    const HotelFile::Dictionaries d =
        HotelFile::read(QString::fromLatin1(DemoProfile::hotelFile(package, 2011, 11)));
    // The list runs from line 8 to line num + 9.
    EXPECT_EQ(d.hotelHeader.lookup(QStringLiteral("num")).toInt() + 2, d.hotelList.count());
    ASSERT_GT(d.hotelList.count(), 1);

    QMap<QString, int> days;
    for (const PackageGen::Pairing &p : package.pairings)
        days.insert(p.name, p.days);
    int checked = 0;
    for (const PackageGen::Line &line : package.lines) {
        for (qsizetype i = 0; i < line.pairings.size(); ++i) {
            // A pairing of three days has two nights away. A name missing from the map counts as 0
            // days and gives -1, which the next branch treats like a day trip.
            const int nights = days.value(line.pairings[i]) - 1;
            const QString key = line.pairings[i] + QStringLiteral("11") +
                                QString::number(line.startDays[i]).rightJustified(2, u'0');
            // One-day pairings need no hotel, and the file must not hold a key for them.
            if (nights < 1) {
                EXPECT_FALSE(d.hotelData.hasKey(key)) << key.toStdString();
                continue;
            }
            ASSERT_TRUE(d.hotelData.hasKey(key)) << key.toStdString();
            // The value is a comma-separated list with one hotel key per night, so its length is
            // the number of nights.
            const QStringList hotels = d.hotelData.value(key).split(u',');
            EXPECT_EQ(hotels.size(), nights) << key.toStdString();
            for (const QString &h : hotels)
                EXPECT_TRUE(d.hotelList.hasKey(h)) << key.toStdString() << ' ' << h.toStdString();
            ++checked;
        }
    }
    // If no pairing lasted longer than a day, the loop would pass without having compared a single
    // hotel.
    EXPECT_GT(checked, 0);
}

// The cases stand on both sides of the deadline: December 8th still gives January, December 9th
// gives February. They also cross the year by one month and by two (November 10th gives January
// 2027), and start from the last day of a short month.
TEST(DemoProfile, TheDemoMonthIsTheOneWhoseBiddingIsStillAhead)
{
    // Bids for next month close at noon on the 9th; the year is the one a
    // package of the month opened that day gets.
    struct Case
    {
        QDate today;
        int month;
        int year;
    };
    const Case cases[] = {
        {QDate(2026, 12, 3), 1, 2027},  {QDate(2026, 12, 8), 1, 2027},
        {QDate(2026, 12, 9), 2, 2027},  {QDate(2026, 12, 14), 2, 2027},
        {QDate(2026, 11, 1), 12, 2026}, {QDate(2026, 11, 10), 1, 2027},
        {QDate(2027, 1, 20), 3, 2027},  {QDate(2027, 2, 28), 4, 2027},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const DemoProfile::BidMonth m = DemoProfile::demoMonth(c.today);
        EXPECT_EQ(m.month, c.month);
        EXPECT_EQ(m.year, c.year);
    }
}

// Reads the settings through prefsModule, so the values checked are those the program would work
// with after loading, not just the text in the plist.
TEST(DemoProfile, TheProfileOpensTheMonthWithItsHotelsAndARankingOfSortKeysConstraintsAndPoints)
{
    QTemporaryDir profile;
    const PackageGen::Package package = sampleMonth();
    const DemoProfile::Outcome outcome =
        DemoProfile::prepare(package, 2011, 11, profile.path(), QStringLiteral("127.0.0.1:2121"));
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();

    const QString dataRoot = profile.path() + QStringLiteral("/data/Velk");
    EXPECT_TRUE(QFileInfo::exists(dataRoot + u'/' + package.packageId + QStringLiteral("/TRIPS")));
    // The two elevens differ in meaning: the folder's is the year and the file's is the month.
    // Prepared for 2012, the same month lies in Nov12DrevDatFiles/PATL11.dat.
    EXPECT_TRUE(QFileInfo::exists(dataRoot + QStringLiteral("/Nov11DrevDatFiles/PATL11.dat")));

    velk::plist prefs(profile.path() + QStringLiteral("/config/Velk.plist"));
    ASSERT_FALSE(prefs.error) << prefs.errorMessage.toStdString();
    // Starting from the initial values keeps a setting left by an earlier test from passing as one
    // that was loaded here.
    prefsModule::resetToInitialValues();
    prefsModule::loadPrefsFromPlist(prefs.root());
    EXPECT_EQ(prefsModule::myLastBidFileOpened, package.packageId);
    EXPECT_EQ(
        VelkGlobals::sortSortItems,
        (QStringList{QStringLiteral("Points"), QStringLiteral("Days Off"), QStringLiteral("Pay")}));
    // A key that takes part in the ranking must be gone from the other list, or it would appear in
    // both.
    EXPECT_FALSE(VelkGlobals::sortListItems.contains(QStringLiteral("Points")));
    EXPECT_EQ(prefsModule::myDaysOffPopupMenu, QStringLiteral("11"));
    EXPECT_EQ(prefsModule::myacChangesPopupMenu, QStringLiteral("4"));
    EXPECT_EQ(prefsModule::myPointsDaysOff, QStringLiteral("10"));
    EXPECT_EQ(prefsModule::myPointsAM, QStringLiteral("25"));
    // The maker's FTP server is the demo's own.
    EXPECT_EQ(prefsModule::myUpdateServerHost, QStringLiteral("127.0.0.1:2121"));
    EXPECT_EQ(prefsModule::myUpdateServerAccount, QStringLiteral("velkdemo"));
    EXPECT_EQ(prefsModule::myUpdateServerPassword, QStringLiteral("demo"));
    // Both sets of globals outlive the test, so later tests in this process would otherwise start
    // with the demo's settings.
    prefsModule::resetToInitialValues();
    VelkGlobals::resetToInitialValues();
}

// Follows the download by hand: find the archive under the expected name, unpack it, and compare
// the content with the generated file and with the copy already installed in the profile.
TEST(DemoProfile, TheFtpServerOffersTheMonthsOwnHotelDataUnderTheNameTheDownloadAsksFor)
{
    QTemporaryDir profile;
    const PackageGen::Package package = sampleMonth();
    ASSERT_TRUE(DemoProfile::prepare(package, 2011, 11, profile.path()).failure.isEmpty());

    // The hotel download lists /Velk/assets, fetches "<folder>.zip" and
    // unpacks it into the month's hotel-data folder.
    const QString assets = profile.path() + QStringLiteral("/ftp/Velk/assets");
    const QString archive = assets + QStringLiteral("/Nov11DrevDatFiles.zip");
    ASSERT_TRUE(QFileInfo::exists(archive));
    QTemporaryDir unpacked;
    ASSERT_EQ(velk::extractZip(archive, unpacked.path()).status, velk::ZipExtraction::Status::Done);
    // The .dat file has to lie at the top of the archive, because the archive is unpacked straight
    // into the month's folder and a folder inside it would put the file one level too deep.
    EXPECT_EQ(QDir(unpacked.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("PATL11.dat")});
    const QByteArray served = velktest::readFile(unpacked.path() + QStringLiteral("/PATL11.dat"));
    EXPECT_EQ(served, DemoProfile::hotelFile(package, 2011, 11));
    EXPECT_EQ(served,
              velktest::readFile(profile.path() +
                                 QStringLiteral("/data/Velk/Nov11DrevDatFiles/PATL11.dat")));

    // Release notes of a version newer than any the build gives.
    const QByteArray notes = velktest::readFile(assets + QStringLiteral("/version99.0.0.txt"));
    // The newline belongs to the prefix: the first line must end right after the version number.
    EXPECT_TRUE(notes.startsWith("Velk 99.0.0\n")) << notes.toStdString();
}

// Between two runs of the tool the test plays the user: it changes the sort keys in the settings
// and stores a bid order. The second run may replace only what belongs to the new start, here the
// server address.
TEST(DemoProfile, StartedTwiceTheDemoKeepsTheChangedSortKeysAndBidOrder)
{
    QTemporaryDir profile;
    QProcess tool;
    // True only when the process ended within the default wait and returned 0. The process object
    // is shared by both starts, so the error output read in a failure message is that of the
    // latest run.
    const auto start = [&](const QString &ftpServer) {
        tool.start(QStringLiteral(VELK_PACKAGEGEN),
                   {QStringLiteral("--demo-profile"), profile.path(), QStringLiteral("--pairings"),
                    QStringLiteral("40"), QStringLiteral("--lines"), QStringLiteral("20"),
                    QStringLiteral("--ftp-server"), ftpServer});
        return tool.waitForFinished() && tool.exitCode() == 0;
    };
    ASSERT_TRUE(start(QStringLiteral("127.0.0.1:4001")))
        << tool.readAllStandardError().toStdString();
    EXPECT_EQ(
        sortKeysIn(profile.path()),
        (QStringList{QStringLiteral("Points"), QStringLiteral("Days Off"), QStringLiteral("Pay")}));

    // The pilot ranks by pay alone, and Velk keeps his bid order on close.
    QString packageId;
    {
        // The block limits the life of this settings object, so it is gone before the second start
        // works on the same file.
        velk::plist prefs(settingsOf(profile.path()));
        packageId = prefs.root().GetString(QStringLiteral("lastBidFileOpened"));
        prefs.root()
            .child(QStringLiteral("sortParameters"))
            .SetList(QStringLiteral("sortSort"), {QStringLiteral("Pay")}, 0, 0);
        prefs.Save();
        ASSERT_FALSE(prefs.error) << prefs.errorMessage.toStdString();
    }
    const QString folder = profile.path() + QStringLiteral("/data/Velk/") + packageId;
    const QByteArray trips = velktest::readFile(folder + QStringLiteral("/TRIPS"));
    // Two empty arrays compare equal, so without this check the comparison after the second start
    // could pass with no pairings file there at all.
    ASSERT_FALSE(trips.isEmpty()) << packageId.toStdString();
    // Velk keeps the year it gave the month, the demo's year.
    const QByteArray bidOrder = sortOrderOfYear(DemoProfile::demoMonth(QDate::currentDate()).year);
    // The stored year decides whether the month counts as the same one. A different year would
    // send the folder to the Trash, as the next test shows, and the bid order with it.
    velktest::writeFile(folder + QStringLiteral("/Sort Order"), bidOrder);

    ASSERT_TRUE(start(QStringLiteral("127.0.0.1:4002")))
        << tool.readAllStandardError().toStdString();
    EXPECT_EQ(sortKeysIn(profile.path()), QStringList{QStringLiteral("Pay")});
    EXPECT_EQ(velktest::readFile(folder + QStringLiteral("/Sort Order")), bidOrder);
    EXPECT_EQ(velktest::readFile(folder + QStringLiteral("/TRIPS")), trips);
    velk::plist prefs(settingsOf(profile.path()));
    EXPECT_EQ(prefs.root().GetString(QStringLiteral("lastBidFileOpened")), packageId);
    // The FTP server of this start, which may listen on another port.
    EXPECT_EQ(prefs.root()
                  .child(QStringLiteral("makerServices"))
                  .GetString(QStringLiteral("updateServerHost")),
              QStringLiteral("127.0.0.1:4002"));
}

// The package id carries the month but no year, so November 2011 and November 2012 want the same
// folder. The year stored in "Sort Order" is what tells them apart.
TEST(DemoProfile, TheSameMonthLeftFromAnotherYearGoesToTheTrashAndIsMadeAfresh)
{
    QTemporaryDir profile;
    const PackageGen::Package package = sampleMonth();
    ASSERT_TRUE(DemoProfile::prepare(package, 2011, 11, profile.path()).failure.isEmpty());
    const QString folder = profile.path() + QStringLiteral("/data/Velk/") + package.packageId;
    velktest::writeFile(folder + QStringLiteral("/Sort Order"), sortOrderOfYear(2011));

    // The same year keeps the bid order.
    ASSERT_TRUE(DemoProfile::prepare(package, 2011, 11, profile.path()).failure.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Sort Order")));

    // A year later the month is another one: the old one is kept in the
    // Trash, and the pilot is told.
    const DemoProfile::Outcome later = DemoProfile::prepare(package, 2012, 11, profile.path());
    ASSERT_TRUE(later.failure.isEmpty()) << later.failure.toStdString();
    // The folder is back under its old name with fresh package files, so only the missing bid
    // order shows that it was replaced.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Sort Order")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/TRIPS")));
    EXPECT_TRUE(QFileInfo::exists(profile.path() +
                                  QStringLiteral("/data/Velk/Nov12DrevDatFiles/PATL11.dat")));
    EXPECT_TRUE(later.notes.join(u'\n').contains(QStringLiteral("to the Trash")))
        << later.notes.join(u'\n').toStdString();
    // Looks for the old bid order by content as well as by path, since the Trash may hold files of
    // the same name from other runs.
    bool trashed = false;
    // Where the Trash lies depends on the platform, so the whole home folder is searched. Hidden
    // entries are included because a Trash folder can sit below a directory whose name starts with
    // a dot.
    for (QDirIterator it(QDir::homePath(), {QStringLiteral("Sort Order")},
                         QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        trashed = trashed || (it.next().contains(QStringLiteral("Trash")) &&
                              velktest::readFile(it.filePath()) == sortOrderOfYear(2011));
    }
    EXPECT_TRUE(trashed) << "the old month's bid order is in the Trash";
}
