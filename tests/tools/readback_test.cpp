/*
 * Checks the package generator and the program's readers against each other. Packages generated
 * from fixed seeds are written to a temporary folder and loaded into a BidMonth, and the loaded
 * data is compared with the generator's records still in memory. One test covers the pairings
 * alone, under two line endings. The other loads pairings and then lines, runs the line
 * computations, and only then compares the leg totals.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "model/bidmonth.h"
#include "model/linepass.h"
#include "model/lines.h"
#include "packagegen.h"
#include "support/testsupport.h"

// A generated package reads back through the program's own pairings reader
// with every pairing, leg and paid day the generator meant to write.
TEST(GeneratedPackage, PairingsReadBackThroughTheReader)
{
    // Each pass has its own package, folder and month, so nothing carries over. A failed ASSERT
    // leaves the whole test, so the second line ending is then not tried.
    for (const QByteArray &lineEnd : {QByteArray("\r"), QByteArray("\r\n")}) {
        PackageGen::Options options;
        options.seed = 11;
        options.lineEnd = lineEnd;
        const PackageGen::Package package = PackageGen::generate(options);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // An empty optional means the package was written.
        ASSERT_FALSE(PackageGen::writePackage(package, dir.path()).has_value());

        BidMonth month;
        int refills = 0;
        month.pairingNumberInComboBox = [&refills] { ++refills; };
        month.readTripsFile(dir.filePath(package.packageId + QStringLiteral("/TRIPS")));
        EXPECT_EQ(refills, 1);
        // Fatal, because the loop below uses the generator's positions to index AllTrips.
        ASSERT_EQ(month.AllTrips.count(), package.pairings.size());

        qsizetype legs = 0;
        for (qsizetype i = 0; i < package.pairings.size(); ++i) {
            const PackageGen::Pairing &want = package.pairings.at(i);
            SCOPED_TRACE(want.name.toStdString());
            // Position i must hold the same pairing on both sides, or the remaining checks would
            // compare unrelated trips.
            ASSERT_EQ(month.AllTrips.keyAt(i), want.name);
            const Trips &got = *month.AllTrips.valueAt(i);
            legs += got.legCount();
            EXPECT_EQ(got.myTripLength, want.days);
            EXPECT_EQ(got.isReserve(), want.reserve);
            EXPECT_EQ(got.myAMPM, want.amPm);
            EXPECT_EQ(got.myDepartTime, want.departClock);
            EXPECT_EQ(got.myArriveTime, want.arriveClock);
            // The flight time keeps hours and minutes as decimal digits: 1345 is 13 * 60 + 45 =
            // 825 minutes.
            EXPECT_EQ(got.myTripFlightTime / 100 * 60 + got.myTripFlightTime % 100,
                      want.flightMinutes);
            EXPECT_EQ(got.myBriefTime, want.briefTime);
            EXPECT_EQ(got.myDebriefTime, want.debriefTime);
            EXPECT_EQ(got.myOvernightCitys, want.overnightCities);
            ASSERT_EQ(got.myDayPay.size(), want.dayPayMinutes.size());
            // Pay is read in hours but generated in minutes, so 330 minutes must come back as 5.5.
            for (qsizetype d = 0; d < got.myDayPay.size(); ++d)
                EXPECT_DOUBLE_EQ(got.myDayPay.at(d), want.dayPayMinutes.at(d) / 60.0) << d;

            ASSERT_EQ(got.myLegs.size(), want.legs.size());
            for (qsizetype k = 0; k < want.legs.size(); ++k) {
                const Legs &leg = got.myLegs.at(k);
                const PackageGen::Leg &w = want.legs.at(k);
                EXPECT_EQ(leg.myDepartMinutes, w.departMinutes) << k;
                EXPECT_EQ(leg.myArriveMinutes, w.arriveMinutes) << k;
                EXPECT_EQ(leg.departCity(), w.departCity) << k;
                EXPECT_EQ(leg.arriveCity(), w.arriveCity) << k;
                // The reader keeps these marks as text and the generator as flags; any text other
                // than the expected mark counts as false.
                EXPECT_EQ(leg.deadHead() == QStringLiteral("DH"), w.deadhead) << k;
                EXPECT_EQ(leg.aircraftChange() == QStringLiteral("C"), w.aircraftChange) << k;
                EXPECT_EQ(leg.newDay() == QStringLiteral("9"), w.newDay) << k;
                EXPECT_EQ(leg.flightNumber().toInt(), w.flightNumber) << k;
                EXPECT_EQ(leg.aircraftType(), QString(w.aircraftType)) << k;
            }
            // Time away from base runs from an hour before the first departure
            // to half an hour after the last arrival.
            const float tafb = want.legs.isEmpty()
                                   ? 1.5F
                                   : static_cast<float>(want.legs.last().arriveMinutes + 30 -
                                                        (want.legs.first().departMinutes - 60)) /
                                         60.0F;
            // With a first departure at minute 480 and a last arrival at 900, this is (930 - 420)
            // / 60 = 8.5 hours. A pairing without legs has just the hour and the half hour, 1.5.
            EXPECT_FLOAT_EQ(got.myTAFB, tafb);
        }
        EXPECT_EQ(legs, package.legCount());
    }
}

// The lines file reads back with every line, its pairings and start days,
// credit and block, and the whole month goes through the line computations
// without running off any list.
TEST(GeneratedPackage, LinesReadBackAndCompute)
{
    PackageGen::Options options;
    options.seed = 12;
    options.blankLines = 2;
    options.lineEnd = QByteArray("\r");
    const PackageGen::Package package = PackageGen::generate(options);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_FALSE(PackageGen::writePackage(package, dir.path()).has_value());

    BidMonth month;
    month.bidYear = options.year;
    month.folderMonthNumber = options.month;
    // TRIPS goes first, so the pairings are loaded before the lines that name them.
    month.readTripsFile(dir.filePath(package.packageId + QStringLiteral("/TRIPS")));
    month.readPSFile(dir.filePath(package.packageId + QStringLiteral("/PS")));
    ASSERT_EQ(month.AllLines.size(), package.lines.size());

    // The pointers lead into package.pairings, which is const and outlives the hash.
    QHash<QString, const PackageGen::Pairing *> byName;
    for (const PackageGen::Pairing &p : package.pairings)
        byName.insert(p.name, &p);

    for (qsizetype i = 0; i < package.lines.size(); ++i) {
        const PackageGen::Line &want = package.lines.at(i);
        Lines &got = *month.AllLines.at(i);
        SCOPED_TRACE(want.number);
        EXPECT_EQ(got.myLineNumber, want.number);
        EXPECT_EQ(got.myLineType, QString(want.type));
        EXPECT_EQ(got.myPairings, want.pairings);
        EXPECT_EQ(got.myPairDays, want.startDays);
        EXPECT_EQ(got.myTripsReference.size(), want.pairings.size());
        // Credit is compared in hours, so 4530 minutes is 75.5, while block stays in whole
        // minutes.
        EXPECT_NEAR(got.myPay, want.creditMinutes / 60.0, 1e-9);
        EXPECT_EQ(got.myFlightMinutes, want.blockMinutes);
    }

    // Must run before the totals are compared in the last loop.
    ASSERT_NO_THROW(velktest::runLineMethods(month));
    for (const auto &line : std::as_const(month.AllLines))
        ASSERT_NO_THROW(line->pairingOverlap(month)) << line->myLineNumber;

    for (qsizetype i = 0; i < package.lines.size(); ++i) {
        const PackageGen::Line &want = package.lines.at(i);
        const Lines &got = *month.AllLines.at(i);
        SCOPED_TRACE(want.number);
        int legs = 0, deadheads = 0, changes = 0;
        // A pairing that a line holds twice is counted twice: three legs flown on two start days
        // give six.
        for (const QString &name : want.pairings) {
            // Each name must be in byName, since value() gives a null pointer for an unknown one.
            for (const PackageGen::Leg &leg : byName.value(name)->legs) {
                ++legs;
                deadheads += leg.deadhead;
                changes += leg.aircraftChange;
            }
        }
        // Deadhead legs are included in this total as well as in their own.
        EXPECT_EQ(got.myLegs, legs);
        EXPECT_EQ(got.myDeadheads, deadheads);
        EXPECT_EQ(got.myAircraftChanges, changes);
    }
}
