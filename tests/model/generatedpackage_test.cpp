/*
 * Generates a month of pairings and lines, writes it to a temporary folder as a package, and reads
 * it back through BidMonth. The generator's own data then serves as the expected answer for the
 * line values, worked out separately in the test. The other tests save the bid order and load it
 * into a second month, and feed cut or noisy files through the line methods. Pairings are read
 * before lines throughout, because lines refer to pairings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "linepass.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/trips.h"
#include "packagegen.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"
#include "text/checked.h"

// A whole generated month: the month's dates, trip mix and carried pay as the
// generated pairings make them, and its bid order kept on disk.
class GeneratedMonth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PackageGen::Options options;
        options.pairings = 300;
        options.lines = 200;
        options.blankLines = 4;
        options.year = 2010;
        options.month = 4;
        options.lineEnd = QByteArrayLiteral("\r");
        generated = PackageGen::generate(options);
        // An empty optional means the package was written. On failure the assertion leaves SetUp()
        // here, before anything tries to read the folder.
        ASSERT_FALSE(PackageGen::writePackage(generated, dir.path()).has_value());
        folder = QDir(dir.path()).filePath(generated.packageId);
        read(month);
    }

    void read(BidMonth &into) const
    {
        // The folders, year and month are set before the files are read. A bid order saved in the
        // folder is picked up along the way and replaces the year given here, which the save and
        // load test relies on.
        into.sortOrderFolder = folder;
        into.selectedBidDataFolder = folder;
        into.bidYear = 2010;
        into.folderMonthNumber = 4;
        into.readTripsFile(QDir(folder).filePath(QStringLiteral("TRIPS")));
        into.readPSFile(QDir(folder).filePath(QStringLiteral("PS")));
    }

    const PackageGen::Pairing &pairing(const QString &name) const
    {
        // The result is used without comparing it with the end, so the name must be one that the
        // generated lines list.
        return *std::find_if(generated.pairings.cbegin(), generated.pairings.cend(),
                             [&](const PackageGen::Pairing &p) { return p.name == name; });
    }

    QTemporaryDir dir;
    PackageGen::Package generated;
    QString folder;
    BidMonth month;
};

TEST_F(GeneratedMonth, LineValuesFollowThePairingsAsGenerated)
{
    // Has to come first: it computes the line values compared below.
    velktest::runLineMethods(month);
    for (qsizetype i = 0; i < generated.lines.size(); ++i) {
        const PackageGen::Line &want = generated.lines[i];
        const Lines &got = *month.AllLines[i];
        SCOPED_TRACE(want.number);
        int dutyDates = 0, worked = 0;
        int mix[4] = {0, 0, 0, 0};
        double carried = 0;
        for (qsizetype k = 0; k < want.pairings.size(); ++k) {
            const PackageGen::Pairing &p = pairing(want.pairings[k]);
            // A pairing counts here with its full length, even the days past April 30. Worked days
            // stop at the month's end: a 4-day pairing starting on the 29th adds 4 to dutyDates
            // but min(4, 30 - 29 + 1) = 2 to worked.
            dutyDates += p.days;
            worked += std::min(p.days, 30 - want.startDays[k] + 1);
            // Slot 0 counts 1-day pairings and slot 3 counts 4-day ones; other lengths are left
            // out. One 2-day and three 4-day pairings give the text "0103".
            if (p.days >= 1 && p.days <= 4)
                ++mix[p.days - 1];
            // Only the line's last pairing adds carried pay. For a 4-day pairing starting on the
            // 29th the loop takes day indexes 2 and 3, the days in May, and turns their minutes
            // into hours; a day without a pay entry counts as 0.
            if (k + 1 == want.pairings.size()) {
                for (int d = 30 - want.startDays[k] + 1; d < p.days; ++d)
                    carried += d < p.dayPayMinutes.size() ? p.dayPayMinutes[d] / 60.0 : 0.0;
            }
        }
        EXPECT_EQ(got.myDatesOfMonth.size(), dutyDates);
        // A line without pairings is expected to answer 30, the length of the month, not 0.
        EXPECT_EQ(got.workDays(month), want.pairings.isEmpty() ? 30 : worked);
        EXPECT_EQ(got.myT234,
                  QStringLiteral("%1%2%3%4").arg(mix[0]).arg(mix[1]).arg(mix[2]).arg(mix[3]));
        EXPECT_NEAR(got.myCarryOutPay, carried, 1e-9);
    }
}

TEST_F(GeneratedMonth, BidOrderAndMarksSurviveSaveAndLoad)
{
    QList<qint32> order;
    for (qsizetype i = month.AllLines.size() - 1; i >= 0; --i)
        order.append(static_cast<qint32>(i));
    // With 200 lines the order becomes 182 down to 0, then 199 down to 183. That is neither the
    // file's order nor its plain reverse, so a load that fell back to either would fail.
    std::rotate(order.begin(), order.begin() + 17, order.end());
    for (qsizetype i = 0; i < month.AllLines.size(); ++i) {
        Lines &line = *month.AllLines[i];
        line.myCellTag = static_cast<qint32>(i);
        line.myLock = i < 5 ? QStringLiteral("L") : i > 195 ? QStringLiteral("B") : QString();
        line.myConstraintString = i % 3 ? QString() : QStringLiteral("C");
    }
    month.storeSortOrder(order);
    // Differs from the 2010 that read() sets, so 2009 can only come back from the saved file.
    month.bidYear = 2009;
    VelkGlobals::receiptNumber = 321;
    ASSERT_TRUE(month.saveSortOrder());

    // Cleared so that 321 must come from disk. The number is global, hence the second reset at the
    // end of the test.
    VelkGlobals::receiptNumber = 0;
    BidMonth again;
    read(again);
    EXPECT_EQ(again.sortOrder, order);
    EXPECT_EQ(again.bidYear, 2009);
    EXPECT_EQ(VelkGlobals::receiptNumber, 321);
    for (qsizetype i = 0; i < again.AllLines.size(); ++i) {
        EXPECT_EQ(again.AllLines[i]->myLock, month.AllLines[i]->myLock) << i;
        EXPECT_EQ(again.AllLines[i]->myConstraintString, month.AllLines[i]->myConstraintString)
            << i;
        EXPECT_EQ(again.AllLines[i]->myCellTag, i);
    }
    VelkGlobals::receiptNumber = 0;
}

// Damaged package files: a lines file cut anywhere or laced with noise, read
// against the whole pairings file, and a pairings file cut anywhere under the
// whole lines file. Every line method and the month-end overlap run over the
// result without raising (a pairing cut before its legs answers as one
// without duty days), and the sanitizers watch for anything read out of
// range.
TEST_F(GeneratedMonth, DamagedFilesRunThroughEveryLineMethod)
{
    // The overlap dates are shared by the whole program, so any left from elsewhere are dropped
    // before April 25 to 30 and May 1 to 3 go in.
    prefsModule::myOverlapDates.clear();
    for (int day = 25; day <= 30; ++day)
        prefsModule::myOverlapDates.append(velk::Date(2010, 4, day));
    for (int day = 1; day <= 3; ++day)
        prefsModule::myOverlapDates.append(velk::Date(2010, 5, day));

    const QByteArray trips = generated.trips.left(40000);
    const QByteArray ps = generated.ps.left(6000);
    QList<std::pair<QByteArray, QByteArray>> packages;
    // With 6000 bytes of lines this gives 114 cuts, from 0 to 5989, and 40000 bytes of pairings
    // give 100 more below. The steps of 53 and 401 move the cut through different columns.
    for (qsizetype cut = 0; cut < ps.size(); cut += 53)
        packages.append({trips, ps.left(cut)});
    for (qsizetype cut = 0; cut < trips.size(); cut += 401)
        packages.append({trips.left(cut), ps});
    QRandomGenerator noise(2010);
    for (int i = 0; i < 40; ++i) {
        // Each round starts again from the undamaged bytes, so damage does not pile up; at most 60
        // bytes of each file change.
        QByteArray damagedPs = ps;
        QByteArray damagedTrips = trips;
        for (int k = 0; k < 60; ++k) {
            damagedPs[noise.bounded(static_cast<int>(damagedPs.size()))] =
                static_cast<char>(noise.bounded(256));
            damagedTrips[noise.bounded(static_cast<int>(damagedTrips.size()))] =
                static_cast<char>(noise.bounded(256));
        }
        packages.append({damagedTrips, damagedPs});
    }

    QTemporaryDir damaged;
    const QString tripsPath = damaged.filePath(QStringLiteral("TRIPS"));
    const QString psPath = damaged.filePath(QStringLiteral("PS"));
    qsizetype linesSeen = 0;
    qsizetype damagedSeen = 0;
    for (const auto &[tripsBytes, psBytes] : packages) {
        velktest::writeFile(tripsPath, tripsBytes);
        velktest::writeFile(psPath, psBytes);
        // A new month for each package keeps pairings and lines of the previous one from filling
        // gaps in this one.
        BidMonth m;
        m.bidYear = 2010;
        m.folderMonthNumber = 4;
        ASSERT_NO_THROW(m.readTripsFile(tripsPath));
        ASSERT_NO_THROW(m.readPSFile(psPath));
        for (const auto &line : std::as_const(m.AllLines)) {
            // A line's pairing names, days and references are parallel lists. Even a pairing that
            // is damaged or not found must leave them equally long, or one index would no longer
            // fit all three.
            ASSERT_EQ(line->myPairings.size(), line->myTripsReference.size());
            ASSERT_EQ(line->myPairDays.size(), line->myTripsReference.size());
        }
        linesSeen += m.AllLines.size();
        damagedSeen += m.damagedPairings.size();
        ASSERT_NO_THROW(velktest::runLineMethods(m));
        for (const auto &line : std::as_const(m.AllLines))
            ASSERT_NO_THROW(line->pairingOverlap(m));
    }
    // The cuts leave whole lines to compute, and some cut a pairing before
    // its flight records.
    EXPECT_GT(linesSeen, 500);
    // Without this and the count of lines, the test could pass on files that yielded nothing to
    // compute.
    EXPECT_GT(damagedSeen, 0);
}
