/*
 * Checks how a line's pairings are recorded where they touch the start or end of April 2010. The
 * fixture fills the shared overlap dates, builds a one-line package and runs pairingOverlap before
 * pairingConflict; the tests then read the results from the line. Pairings late in the month yield
 * overlap dates, credits and a release, and those early in the month yield conflict dates and a
 * report time. The line type decides how much is recorded: flying and reserve lines get credits
 * and times, other types only dates.
 */
#include <gtest/gtest.h>

#include "model/bidmonth.h"
#include "model/lines.h"
#include "packagefixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/testsupport.h"

using namespace velktest;
using velk::Date;

namespace {

// A pairing of `length` days with one leg a day from 07:00; day j flies
// 60 + 10j minutes, so its block texts are 110, 120, 130, ...
TripSpec pairing(const QString &name, int length, int ampm = 1)
{
    // Leg times are minutes from the start of the pairing's first day, not of each day. The third
    // day departs at 2 × 1440 + 420 = 3300 and arrives 90 minutes later at 3390. The last value of
    // a leg is true from the second day on.
    TripSpec trip;
    trip.name = name;
    trip.length = length;
    trip.ampm = ampm;
    for (int day = 0; day < length; ++day)
        trip.legs.append({1440 * day + 420, 1440 * day + 420 + 60 + 10 * (day + 1), day > 0});
    return trip;
}

// The overlap dates around the end of April 2010: 25-30 April and 1-3 May.
void fillOverlapDates()
{
    // The list is shared by the whole process, so it is emptied before filling; the dates are then
    // added in ascending order, nine in all.
    prefsModule::myOverlapDates.clear();
    for (int back = 5; back >= 0; --back)
        prefsModule::myOverlapDates.append(Date(2010, 4, 30).addDays(-back));
    for (int day = 1; day <= 3; ++day)
        prefsModule::myOverlapDates.append(Date(2010, 5, day));
}

// Fills the shared dates before each test and clears them afterwards, so no other test sees them.
class MonthBoundary : public ::testing::Test
{
protected:
    void SetUp() override { fillOverlapDates(); }
    void TearDown() override { prefsModule::myOverlapDates.clear(); }

    // The returned reference points into the package member. Another call in the same test
    // replaces that package, so a reference from an earlier call must not be used afterwards.
    Lines &run(const QList<TripSpec> &trips, const LineSpec &line)
    {
        package = std::make_unique<PackageFixture>(trips, QList<LineSpec>{line}, 2010, 4);
        Lines &read = *package->month.AllLines[0];
        read.pairingOverlap(package->month);
        read.pairingConflict(package->month);
        return read;
    }

    // Keeps the month alive while a test reads its line, and lets a test pass the same month to a
    // second run.
    std::unique_ptr<PackageFixture> package;
};

} // namespace

// F301 covers 8 to 10 April and F501 covers 28 April to 2 May, so one line meets both ends of the
// month.
TEST_F(MonthBoundary, FlyingLineAtBothEndsOfTheMonth)
{
    LineSpec line;
    line.pairings = {{QStringLiteral("F301"), 8}, {QStringLiteral("F501"), 28}};
    // A value from an earlier run; pairingOverlap or pairingConflict has to empty it, which is
    // checked below.
    VelkGlobals::overlapReleaseTime = {QStringLiteral("left over")};
    Lines &read =
        run({pairing(QStringLiteral("F301"), 3), pairing(QStringLiteral("F501"), 5)}, line);

    const QList<Date> overlap = {Date(2010, 4, 28), Date(2010, 4, 29), Date(2010, 4, 30),
                                 Date(2010, 5, 1), Date(2010, 5, 2)};
    // One text per day in hours and minutes without a separator: 70 minutes is 110 and 110 minutes
    // is 150.
    const QStringList credits = {QStringLiteral("110"), QStringLiteral("120"),
                                 QStringLiteral("130"), QStringLiteral("140"),
                                 QStringLiteral("150")};
    EXPECT_EQ(read.myPairingOverlapDates, overlap);
    EXPECT_EQ(read.myPairingOverlapFlighttime, credits);
    ASSERT_EQ(read.myPairingOverlap.size(), 5);
    EXPECT_EQ(read.myPairingOverlap.value(Date(2010, 5, 2)), QStringLiteral("150"));
    // Day 5 lands at 4 × 1440 + 420 + 110 minutes; the debrief adds 30: 09:20.
    EXPECT_EQ(read.myOverlapReleaseTime, QStringLiteral("0920"));
    EXPECT_EQ(read.myOverlapReleaseDate, Date(2010, 5, 2));
    EXPECT_TRUE(VelkGlobals::overlapReleaseTime.isEmpty());

    // The pairing from the 8th gives the 8th and 9th, never the 10th.
    EXPECT_EQ(read.pairingConflictDates, (QList<Date>{Date(2010, 4, 8), Date(2010, 4, 9)}));
    EXPECT_EQ(read.pairingConflictFlighttime,
              (QStringList{QStringLiteral("110"), QStringLiteral("120")}));
    EXPECT_EQ(read.pairingConflictDict.value(Date(2010, 4, 9)), QStringLiteral("120"));
    // The report date is the first day of the pairing that gave the conflict dates.
    EXPECT_EQ(read.overlapReportDate, Date(2010, 4, 8));
    // 07:00 less the one-hour brief.
    EXPECT_EQ(read.conflictReportTime, QStringLiteral("0600"));

    // A second run rebuilds rather than adds.
    read.pairingOverlap(package->month);
    read.pairingConflict(package->month);
    EXPECT_EQ(read.myPairingOverlapDates, overlap);
    EXPECT_EQ(read.myPairingOverlapFlighttime, credits);
    EXPECT_EQ(read.pairingConflictDates.size(), 2);
}

// The pairing covers 12 to 14 April and touches neither end, yet its release is kept. Its third
// day lands at 420 + 90 minutes, 08:30, and the 30-minute debrief makes 09:00.
TEST_F(MonthBoundary, MidMonthLineStillRecordsItsRelease)
{
    LineSpec line;
    line.pairings = {{QStringLiteral("F301"), 12}};
    Lines &read = run({pairing(QStringLiteral("F301"), 3)}, line);
    EXPECT_TRUE(read.myPairingOverlapDates.isEmpty());
    EXPECT_TRUE(read.myPairingOverlap.isEmpty());
    EXPECT_TRUE(read.pairingConflictDates.isEmpty());
    EXPECT_TRUE(read.pairingConflictDict.isEmpty());
    EXPECT_EQ(read.myOverlapReleaseTime, QStringLiteral("0900"));
    EXPECT_EQ(read.myOverlapReleaseDate, Date(2010, 4, 14));
    EXPECT_FALSE(read.overlapReportDate.has_value());
    EXPECT_EQ(read.conflictReportTime, QString());
}

// Reserve pairings have no legs here, so credit and times cannot come from flights. The credit per
// day follows the length: 600 for two or three days, 500 for four. The release and report times
// follow ampm.
TEST_F(MonthBoundary, ReserveLinesCreditFixedHoursAndReleaseByTheirCode)
{
    struct Case
    {
        int length;
        int ampm;
        const char *credit;
        const char *release;
        Date releaseDate;
        const char *report;
    };
    // All start on 28 April. Three days end on 30 April: ampm 2 puts the 0230 release on the next
    // day, ampm 3 on the last day itself. Four days end on 1 May, which is also the release date
    // for ampm 1.
    const Case cases[] = {
        {3, 2, "600", "0230", Date(2010, 5, 1), "1130"},
        {4, 1, "500", "1900", Date(2010, 5, 1), "0400"},
        {3, 3, "600", "0230", Date(2010, 4, 30), "1130"},
    };
    for (const Case &c : cases) {
        LineSpec line;
        line.type = u'R';
        line.pairings = {{QStringLiteral("RX01"), 2}, {QStringLiteral("RW02"), 28}};
        TripSpec first = pairing(QStringLiteral("RX01"), 2, c.ampm);
        first.legs.clear();
        TripSpec last = pairing(QStringLiteral("RW02"), c.length, c.ampm);
        last.legs.clear();
        Lines &read = run({first, last}, line);
        // Joins both inputs in one number, so 32 in a failure means length 3 with ampm 2.
        SCOPED_TRACE(c.length * 10 + c.ampm);

        EXPECT_EQ(read.myPairingOverlapDates.size(), c.length);
        EXPECT_EQ(read.myPairingOverlapFlighttime,
                  QStringList(c.length, QString::fromLatin1(c.credit)));
        EXPECT_EQ(read.myOverlapReleaseTime, QString::fromLatin1(c.release));
        EXPECT_EQ(read.myOverlapReleaseDate, c.releaseDate);
        EXPECT_EQ(read.conflictReportTime, QString::fromLatin1(c.report));
        // The two-day RX01 from 2 April gives two conflict days, whatever the length of the second
        // pairing.
        EXPECT_EQ(read.pairingConflictFlighttime,
                  (QStringList{QStringLiteral("600"), QStringLiteral("600")}));
    }
}

// F501 from the 29th lies wholly within the overlap dates, and F301 covers 2 to 4 April. The days
// and the report date are kept, but credits, report time and release stay unset.
TEST_F(MonthBoundary, OtherLineTypesRecordDatesOnly)
{
    LineSpec line;
    line.type = u'X';
    line.pairings = {{QStringLiteral("F301"), 2}, {QStringLiteral("F501"), 29}};
    Lines &read =
        run({pairing(QStringLiteral("F301"), 3), pairing(QStringLiteral("F501"), 5)}, line);
    EXPECT_EQ(read.myPairingOverlapDates.size(), 5);
    EXPECT_TRUE(read.myPairingOverlapFlighttime.isEmpty());
    EXPECT_TRUE(read.myPairingOverlap.isEmpty());
    EXPECT_EQ(read.pairingConflictDates.size(), 3);
    EXPECT_TRUE(read.pairingConflictDict.isEmpty());
    EXPECT_EQ(read.overlapReportDate, Date(2010, 4, 2));
    EXPECT_EQ(read.conflictReportTime, QString());
    EXPECT_EQ(read.myOverlapReleaseTime, QString());
    EXPECT_FALSE(read.myOverlapReleaseDate.has_value());
}

// The package holds F301 but the line does not refer to it, so code that takes a first or last
// pairing without checking would fail here.
TEST_F(MonthBoundary, LinesWithoutPairingsDoNothing)
{
    for (const QChar type : {u' ', u'H', u'R'}) {
        LineSpec line;
        line.type = type;
        // A pointer, because a reference could not be bound inside the assertion and used after
        // it.
        Lines *read = nullptr;
        ASSERT_NO_THROW(read = &run({pairing(QStringLiteral("F301"), 3)}, line));
        EXPECT_TRUE(read->myPairingOverlapDates.isEmpty());
        EXPECT_TRUE(read->myPairingOverlap.isEmpty());
        EXPECT_TRUE(read->pairingConflictDates.isEmpty());
        EXPECT_TRUE(read->pairingConflictDict.isEmpty());
        EXPECT_EQ(read->myOverlapReleaseTime, QString());
        EXPECT_FALSE(read->myOverlapReleaseDate.has_value());
        EXPECT_FALSE(read->overlapReportDate.has_value());
    }
}
