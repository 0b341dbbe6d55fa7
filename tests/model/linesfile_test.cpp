#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "linepass.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/trips.h"
#include "packagefixture.h"
#include "packagetext.h"
#include "settings/prefsmodule.h"
#include "support/testsupport.h"
#include "text/records.h"

using namespace velktest;

namespace {

TripSpec oneDayTrip(const QString &name)
{
    TripSpec trip;
    trip.name = name;
    trip.dayPay = {QStringLiteral("0530")};
    trip.legs = {{420, 530}};
    return trip;
}

} // namespace

TEST(LinesFile, LinesComeInFileOrderLinkedToTheSharedPairings)
{
    QList<LineSpec> lines(3);
    lines[0].number = 1;
    lines[0].pairings = {{QStringLiteral("A001"), 3}, {QStringLiteral("b002"), 9}};
    lines[1].number = 2;
    lines[1].type = u'R';
    for (int i = 0; i < 12; ++i)
        lines[1].pairings.append({i % 2 ? QStringLiteral("A001") : QStringLiteral("B002"), i + 1});
    lines[2].number = 3;
    lines[2].type = u' ';
    PackageFixture package({oneDayTrip(QStringLiteral("A001")), oneDayTrip(QStringLiteral("B002"))},
                           lines, 2010, 3);

    const auto &all = package.month.AllLines;
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0]->lineNumber(), 1);
    EXPECT_EQ(all[1]->lineNumber(), 2);
    EXPECT_EQ(all[2]->lineNumber(), 3);
    EXPECT_EQ(all[1]->pairCount(), 12);
    EXPECT_EQ(all[1]->lineType(), QStringLiteral("R"));
    EXPECT_EQ(all[2]->pairCount(), 0);

    // Names match without regard to case, a line keeps each name as it
    // spells it, and every line holding a pairing holds the one object of
    // AllTrips.
    EXPECT_EQ(all[0]->myPairings, (QStringList{QStringLiteral("A001"), QStringLiteral("b002")}));
    EXPECT_EQ(all[1]->myPairings.mid(0, 2),
              (QStringList{QStringLiteral("B002"), QStringLiteral("A001")}));
    const Trips *a = package.month.AllTrips.value(QStringLiteral("A001")).get();
    const Trips *b = package.month.AllTrips.value(QStringLiteral("B002")).get();
    ASSERT_EQ(all[0]->myTripsReference.size(), 2);
    EXPECT_EQ(all[0]->myTripsReference[0].get(), a);
    EXPECT_EQ(all[0]->myTripsReference[1].get(), b);
    ASSERT_EQ(all[1]->myTripsReference.size(), 12);
    for (qsizetype i = 0; i < 12; ++i)
        EXPECT_EQ(all[1]->myTripsReference[i].get(), i % 2 ? a : b);
}

TEST(LinesFile, PairingsTheTripsFileLacksLeaveTheLineAltogether)
{
    LineSpec line;
    line.pairings = {{QStringLiteral("GONE"), 2},
                     {QStringLiteral("A001"), 5},
                     {QStringLiteral("NONE"), 9},
                     {QStringLiteral("B002"), 12},
                     {QStringLiteral("LAST"), 28}};
    PackageFixture package({oneDayTrip(QStringLiteral("A001")), oneDayTrip(QStringLiteral("B002"))},
                           {line}, 2010, 4);

    ASSERT_EQ(package.month.AllLines.size(), 1);
    const Lines &read = *package.month.AllLines[0];
    EXPECT_EQ(read.myPairings, (QStringList{QStringLiteral("A001"), QStringLiteral("B002")}));
    EXPECT_EQ(read.myPairDays, (QList<qint32>{5, 12}));
    ASSERT_EQ(read.myTripsReference.size(), 2);
    EXPECT_EQ(read.myTripsReference[1]->myTrip, QStringLiteral("B002"));
}

TEST(LinesFile, EndMarkersAndUnfinishedLinesBuildNoLine)
{
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("PS"));
    LineSpec continued;
    continued.number = 4;
    for (int i = 0; i < 11; ++i)
        continued.pairings.append({QStringLiteral("A001"), i + 1});
    const QStringList longLine = lineRecords(continued);
    LineSpec one;
    one.number = 1;
    LineSpec two;
    two.number = 2;
    // A marker in the middle builds nothing and reading goes on; a line still
    // waiting for its continuation when the file ends is never built.
    const QStringList records = lineRecords(one) + QStringList{QStringLiteral("*e")} +
                                lineRecords(two) + QStringList{longLine[0]};
    writeFile(ps, (records.join(u'\n') + u'\n').toLatin1());

    BidMonth month;
    month.readPSFile(ps);
    ASSERT_EQ(month.AllLines.size(), 2);
    EXPECT_EQ(month.AllLines[0]->lineNumber(), 1);
    EXPECT_EQ(month.AllLines[1]->lineNumber(), 2);
}

TEST(LinesFile, AbsentMissingAndMalformedFiles)
{
    BidMonth month;
    month.readPSFile(QString());
    EXPECT_TRUE(month.AllLines.isEmpty());

    QTemporaryDir dir;
    EXPECT_THROW(month.readPSFile(dir.filePath(QStringLiteral("PS"))), velk::FileError);

    // Empty, truncated and binary files give what they hold and never crash.
    LineSpec line;
    line.pairings = {{QStringLiteral("A001"), 3}};
    const QByteArray whole = psFile({line});
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 7919) % 256));
    const QByteArray inputs[] = {QByteArray(), whole.left(15),        whole.left(79),
                                 binary,       QByteArray(300, '\0'), QByteArray(2000, 'C')};
    for (const QByteArray &bytes : inputs) {
        const QString ps = dir.filePath(QStringLiteral("PS"));
        writeFile(ps, bytes);
        BidMonth m;
        m.readTripsFile(QString());
        ASSERT_NO_THROW(m.readPSFile(ps));
        for (const auto &l : m.AllLines)
            EXPECT_EQ(l->myPairings.size(), l->myTripsReference.size());
    }
}

// Blank or all-space records, between lines or after a line that waits for
// its continuation, never become a line numbered 0.
TEST(LinesFile, BlankRecordsAreNoLines)
{
    LineSpec one;
    one.number = 1;
    one.pairings = {{QStringLiteral("A001"), 2}};
    LineSpec continued;
    continued.number = 2;
    for (int i = 0; i < 11; ++i)
        continued.pairings.append({QStringLiteral("A001"), i + 1});
    LineSpec three;
    three.number = 3;
    const QStringList longLine = lineRecords(continued);
    ASSERT_EQ(longLine.size(), 2);

    const QString blanks[] = {QString(), QString(80, u' '), QStringLiteral("   \t ")};
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("PS"));
    for (const QString &blank : blanks) {
        SCOPED_TRACE(blank.size());
        // The blank after the first half of line 2 ends it with its first ten
        // pairings; line 3 stays a line of its own.
        const QStringList records = QStringList{blank} + lineRecords(one) + QStringList{blank} +
                                    QStringList{longLine[0], blank} + lineRecords(three) +
                                    QStringList{blank, QStringLiteral("*E"), blank};
        writeFile(ps, (records.join(u'\r') + u'\r').toLatin1());
        BidMonth month;
        month.AllTrips.setValue(QStringLiteral("A001"),
                                std::make_shared<Trips>(QStringLiteral("A001")));
        month.readPSFile(ps);
        ASSERT_EQ(month.AllLines.size(), 3);
        EXPECT_EQ(month.AllLines[0]->lineNumber(), 1);
        EXPECT_EQ(month.AllLines[1]->lineNumber(), 2);
        EXPECT_EQ(month.AllLines[1]->pairCount(), 10);
        EXPECT_EQ(month.AllLines[2]->lineNumber(), 3);
    }
}

// A pairing without flight records no longer stops the month: every line
// method runs over the lines that hold it, and the month lists it as damaged.
TEST(LinesFile, DamagedPairingsAreListedAndTheMonthStillOpens)
{
    TripSpec good = oneDayTrip(QStringLiteral("A001"));
    TripSpec damaged = oneDayTrip(QStringLiteral("B002"));
    damaged.legs.clear();
    TripSpec reserve = oneDayTrip(QStringLiteral("RW03"));
    reserve.legs.clear();
    TripSpec alsoDamaged = oneDayTrip(QStringLiteral("c004"));
    alsoDamaged.legs.clear();
    alsoDamaged.length = 3;

    QList<LineSpec> lines(3);
    lines[0].number = 1;
    lines[0].pairings = {{QStringLiteral("A001"), 3}, {QStringLiteral("B002"), 30}};
    lines[1].number = 2;
    lines[1].type = u'R';
    lines[1].pairings = {{QStringLiteral("RW03"), 5}, {QStringLiteral("C004"), 1}};
    lines[2].number = 3;
    lines[2].pairings = {{QStringLiteral("C004"), 29}};
    prefsModule::myOverlapDates = {velk::Date(2010, 5, 1), velk::Date(2010, 5, 2)};
    // A later group of a name replaces the earlier one, and so does its damage.
    TripSpec mendedLater = oneDayTrip(QStringLiteral("D005"));
    TripSpec damagedFirst = mendedLater;
    damagedFirst.legs.clear();
    TripSpec damagedLater = oneDayTrip(QStringLiteral("E006"));
    damagedLater.legs.clear();
    PackageFixture package({good, damaged, damagedFirst, oneDayTrip(QStringLiteral("e006")),
                            reserve, alsoDamaged, mendedLater, damagedLater},
                           lines, 2010, 4);

    EXPECT_EQ(
        package.month.damagedPairings,
        (QStringList{QStringLiteral("B002"), QStringLiteral("c004"), QStringLiteral("E006")}));
    ASSERT_EQ(package.month.AllLines.size(), 3);
    ASSERT_NO_THROW(runLineMethods(package.month));
    for (const auto &line : std::as_const(package.month.AllLines))
        ASSERT_NO_THROW(line->pairingOverlap(package.month));
    // The damaged pairing stays on its line; it adds no duty and no release.
    const Lines &first = *package.month.AllLines[0];
    EXPECT_EQ(first.myTripsReference.size(), 2);
    EXPECT_EQ(package.month.AllLines[2]->myOverlapReleaseTime, QString());

    // A sound package lists none, and reading again starts afresh.
    PackageFixture sound({good}, {lines[0]}, 2010, 4);
    EXPECT_TRUE(sound.month.damagedPairings.isEmpty());
    sound.month.damagedPairings = {QStringLiteral("OLD1")};
    sound.reload();
    EXPECT_TRUE(sound.month.damagedPairings.isEmpty());
}
