#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "demoprofile.h"
#include "model/hotelfile.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/downloadnames.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"

namespace {

PackageGen::Package sampleMonth()
{
    PackageGen::Options options;
    options.pairings = 120;
    options.lines = 60;
    options.month = 11;
    options.year = 2011;
    return PackageGen::generate(options);
}

} // namespace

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
            const int nights = days.value(line.pairings[i]) - 1;
            const QString key = line.pairings[i] + QStringLiteral("11") +
                                QString::number(line.startDays[i]).rightJustified(2, u'0');
            if (nights < 1) {
                EXPECT_FALSE(d.hotelData.hasKey(key)) << key.toStdString();
                continue;
            }
            ASSERT_TRUE(d.hotelData.hasKey(key)) << key.toStdString();
            const QStringList hotels = d.hotelData.value(key).split(u',');
            EXPECT_EQ(hotels.size(), nights) << key.toStdString();
            for (const QString &h : hotels)
                EXPECT_TRUE(d.hotelList.hasKey(h)) << key.toStdString() << ' ' << h.toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(DemoProfile, TheProfileOpensTheMonthWithItsHotelsAndARankingOfSortKeysConstraintsAndPoints)
{
    QTemporaryDir profile;
    const PackageGen::Package package = sampleMonth();
    ASSERT_FALSE(DemoProfile::write(package, 2011, 11, profile.path()).has_value());

    const QString dataRoot = profile.path() + QStringLiteral("/data/Velk");
    EXPECT_TRUE(QFileInfo::exists(dataRoot + u'/' + package.packageId + QStringLiteral("/TRIPS")));
    EXPECT_TRUE(QFileInfo::exists(dataRoot + QStringLiteral("/Nov11DrevDatFiles/PATL11.dat")));

    velk::plist prefs(profile.path() + QStringLiteral("/config/Velk.plist"));
    ASSERT_FALSE(prefs.error) << prefs.errorMessage.toStdString();
    prefsModule::resetToInitialValues();
    prefsModule::loadPrefsFromPlist(prefs.root());
    EXPECT_EQ(prefsModule::myLastBidFileOpened, package.packageId);
    EXPECT_EQ(
        VelkGlobals::sortSortItems,
        (QStringList{QStringLiteral("Points"), QStringLiteral("Days Off"), QStringLiteral("Pay")}));
    EXPECT_FALSE(VelkGlobals::sortListItems.contains(QStringLiteral("Points")));
    EXPECT_EQ(prefsModule::myDaysOffPopupMenu, QStringLiteral("11"));
    EXPECT_EQ(prefsModule::myacChangesPopupMenu, QStringLiteral("4"));
    EXPECT_EQ(prefsModule::myPointsDaysOff, QStringLiteral("10"));
    EXPECT_EQ(prefsModule::myPointsAM, QStringLiteral("25"));
    prefsModule::resetToInitialValues();
    VelkGlobals::resetToInitialValues();
}
