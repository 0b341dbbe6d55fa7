/*
 * Checks how vacation periods become lists of days and how those days change a line's pay. The
 * helpers build blocks, which are plain lists of dates; computeVacationDates and
 * computeVacationPay take the same blocks, month and year and leave their results on the lines of
 * a PackageFixture. Tests that compute pay call loadProperties first, while the one that merely
 * lists dates does not. The expected sums rest on 3.75 hours for a vacation day, so a block of
 * four days is worth 15.0.
 */
#include <gtest/gtest.h>

#include "model/lines.h"
#include "scoring/vacation.h"
#include "scoringfixture.h"

namespace {

using scoring::VacationBlock;

// The first day carries 09:15 and the last one midnight, so when both are the same day the end
// lies before the start by the clock, and the block must still hold that day.
VacationBlock days(int year, int month, int from, int to)
{
    return scoring::expandVacationPeriod(velk::Date(year, month, from, 9, 15),
                                         velk::Date(year, month, to));
}

// Puts b's days after a's without sorting or dropping duplicates, so one block can span two
// months.
VacationBlock join(const VacationBlock &a, const VacationBlock &b)
{
    return a + b;
}

TEST(ExpandVacationPeriod, StepsOneCalendarDayAtATime)
{
    // Daylight-saving time began on March 14th and ended on November 7th,
    // 2010, in much of North America.
    for (const QDate first : {QDate(2010, 3, 13), QDate(2010, 11, 6), QDate(2010, 12, 30)}) {
        // Start and end are 24 and a half hours apart by the clock but touch three dates. Counting
        // elapsed time would lose the third day.
        const VacationBlock block = scoring::expandVacationPeriod(
            velk::Date(first, QTime(23, 30)), velk::Date(first.addDays(2), QTime(0, 0)));
        ASSERT_EQ(block.size(), 3) << first.toString().toStdString();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(block[k].date(), first.addDays(k));
            EXPECT_EQ(block[k].time(), QTime(23, 30));
        }
    }
    EXPECT_TRUE(days(2010, 3, 5, 4).isEmpty());
    EXPECT_EQ(days(2010, 3, 5, 5).size(), 1);
}

// A period is listed whole up to a year, and a longer one not at all.
TEST(ExpandVacationPeriod, AYearIsTheLongestPeriod)
{
    // Both ends count. November 20th, 2010 to the same day of 2011 is 366 days and is still
    // listed; one day more makes 367 and gives an empty block.
    const struct
    {
        QDate from, to;
        qsizetype days;
    } cases[] = {
        {QDate(2010, 11, 20), QDate(2010, 12, 31), 42},
        {QDate(2012, 1, 1), QDate(2012, 12, 31), 366},
        {QDate(2010, 11, 20), QDate(2011, 11, 20), 366},
        {QDate(2010, 11, 20), QDate(2011, 11, 21), 0},
        {QDate(2012, 1, 1), QDate(2013, 1, 1), 0},
        {QDate(1905, 1, 1), QDate(9999, 12, 31), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " to " +
                     c.to.toString(Qt::ISODate).toStdString());
        const VacationBlock block =
            scoring::expandVacationPeriod(velk::Date(c.from), velk::Date(c.to));
        EXPECT_EQ(block.size(), c.days);
        // The rows with 0 days are too long rather than reversed, so here an empty block and
        // vacationPeriodTooLong must agree.
        EXPECT_EQ(scoring::vacationPeriodTooLong(velk::Date(c.from), velk::Date(c.to)),
                  c.days == 0);
        if (!block.isEmpty()) {
            EXPECT_EQ(block.last().date(), c.to);
        }
    }
}

// Days of one month, from and to; the dates themselves are made when a test
// runs, not while the tables are built.
struct Period
{
    // Both days belong to the period.
    int year, month, from, to;
};

QList<VacationBlock> blocksOf(const QList<QList<Period>> &periods)
{
    QList<VacationBlock> blocks;
    for (const QList<Period> &block : periods) {
        // The block is appended before its periods are read, so an empty inner list keeps its
        // place among the blocks.
        blocks.append(VacationBlock());
        for (const Period &p : block)
            blocks.last() += days(p.year, p.month, p.from, p.to);
    }
    return blocks;
}

struct VacationCase
{
    const char *name;
    QStringList dayPay; // of a pairing from March 10th, one entry a day
    QString credit;     // HHHMM
    QList<QList<Period>> blocks;
    // A day shared by two blocks counts once for each of them.
    qsizetype vacationDays;
    // Zero or negative: the hours by which the blocks' days pay less than 3.75 each.
    double vacationPay;
    double vacationLinePay;
};

// Each block is settled alone. In "two blocks settled apart" the 10th and 11th pay 10.0 against
// 7.5, and the spare 2.5 does not lower the 11.25 owed for the 20th to the 22nd, which pay
// nothing.
const VacationCase kCases[] = {
    {"no vacation", {"0500", "0430"}, "08000", {}, 0, 0, 80.0},
    {"one block short of its guarantee",
     {"0500", "0430"},
     "08000",
     {{{2010, 3, 10, 13}}},
     4,
     -5.5,
     85.5},
    {"one block paid exactly its guarantee",
     {"0730", "0730"},
     "08000",
     {{{2010, 3, 10, 13}}},
     4,
     0,
     80.0},
    {"one block paid more than its guarantee",
     {"0800", "0800"},
     "08000",
     {{{2010, 3, 10, 13}}},
     4,
     0,
     80.0},
    {"two blocks settled apart",
     {"0500", "0500"},
     "08000",
     {{{2010, 3, 10, 11}}, {{2010, 3, 20, 22}}},
     5,
     -11.25,
     91.25},
    {"overlapping blocks count their shared days twice",
     {"0500", "0500"},
     "08000",
     {{{2010, 3, 10, 14}}, {{2010, 3, 13, 16}}},
     9,
     -(18.75 - 10.0) - 15.0,
     80.0 + 23.75},
    {"a block in another month or year",
     {"0500"},
     "08000",
     {{{2010, 4, 1, 5}}, {{2011, 3, 10, 12}}},
     0,
     0,
     80.0},
    {"a block over the month end counts its days in the month",
     {"0500"},
     "08000",
     {{{2010, 3, 29, 31}, {2010, 4, 1, 2}}},
     3,
     -11.25,
     91.25},
    {"a line without credit", {"0100"}, "00000", {{{2010, 3, 10, 13}}}, 4, 0, 0},
    {"blocks 2 to 5 count after block 1",
     {"0100"},
     "08000",
     {{}, {}, {{2010, 3, 20, 20}}, {}, {{2010, 3, 10, 10}}},
     2,
     -(3.75 - 1.0) - 3.75,
     80.0 + 6.5},
};

class VacationPay : public ::testing::TestWithParam<VacationCase>
{
};

TEST_P(VacationPay, MakesUpEachBlockToItsGuarantee)
{
    const VacationCase &c = GetParam();
    velktest::TripSpec trip =
        velktest::commuteTrip(QStringLiteral("A001"), 900, 1800, static_cast<int>(c.dayPay.size()));
    trip.dayPay = c.dayPay;
    velktest::LineSpec line;
    line.pairings = {{QStringLiteral("A001"), 10}};
    line.credit = c.credit;
    velktest::PackageFixture fixture({trip}, {line}, 2010, 3);
    const auto &lines = fixture.month.AllLines;
    fixture.month.loadProperties();

    const QList<VacationBlock> blocks = blocksOf(c.blocks);
    scoring::computeVacationDates(lines, blocks, 3, 2010);
    // Starts at a value no case expects: without vacation the result must be 0, so the call has to
    // overwrite it rather than add to it.
    double adjustment = -1;
    scoring::computeVacationPay(lines, blocks, 3, 2010, adjustment);
    const Lines &l = *lines.first();
    EXPECT_EQ(l.myVacationDates.size(), c.vacationDays);
    EXPECT_DOUBLE_EQ(l.myVacationPay, c.vacationPay);
    EXPECT_DOUBLE_EQ(l.myVacationLinePay, c.vacationLinePay);
    // The line without credit has four vacation days but keeps 0 in both pay values, so the
    // difference is left unchecked there.
    if (l.myPay != 0) {
        EXPECT_DOUBLE_EQ(adjustment, l.myVacationLinePay - l.myPay) << "the line's shortfalls";
    }
}

INSTANTIATE_TEST_SUITE_P(OneLine, VacationPay, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::to_string(info.index); });

TEST(VacationDates, ListTheMonthsDaysBlockByBlock)
{
    velktest::PackageFixture fixture({}, {{1, u' ', {}}, {2, u' ', {}}}, 2010, 3);
    const auto &lines = fixture.month.AllLines;
    // For March 2010 the February days of the first block and the whole 2011 block drop out. March
    // 2nd stays twice, and the 20th precedes it, because the list follows the blocks and not the
    // calendar.
    const QList<VacationBlock> blocks = {join(days(2010, 2, 27, 28), days(2010, 3, 1, 2)),
                                         {},
                                         days(2010, 3, 20, 21),
                                         days(2011, 3, 5, 5),
                                         days(2010, 3, 2, 2)};
    // Old dates on a line must be replaced, not extended.
    lines[1]->myVacationDates = days(2010, 1, 1, 31);
    scoring::computeVacationDates(lines, blocks, 3, 2010);
    for (const auto &line : lines) {
        QList<QDate> listed;
        for (const velk::Date &day : line->myVacationDates)
            listed.append(day.date());
        EXPECT_EQ(listed, (QList<QDate>{QDate(2010, 3, 1), QDate(2010, 3, 2), QDate(2010, 3, 20),
                                        QDate(2010, 3, 21), QDate(2010, 3, 2)}));
    }
}

TEST(VacationPay, ALineWithoutDatePayGetsTheWholeGuarantee)
{
    velktest::LineSpec line;
    line.credit = QStringLiteral("07000");
    velktest::PackageFixture fixture({}, {line}, 2010, 3);
    const auto &lines = fixture.month.AllLines;
    fixture.month.loadProperties();
    // The case depends on this: without pairings the line has no date pay to set against the
    // guarantee.
    ASSERT_FALSE(lines.first()->myDatePay.has_value());
    const QList<VacationBlock> blocks = {days(2010, 3, 1, 2), days(2010, 3, 2, 4)};
    double adjustment = 0;
    scoring::computeVacationPay(lines, blocks, 3, 2010, adjustment);
    // Two days and three days make five, with March 2nd in both blocks: 18.75 hours on top of
    // 70.0.
    EXPECT_DOUBLE_EQ(lines.first()->myVacationLinePay, 70.0 + 3.75 * 5);
    EXPECT_DOUBLE_EQ(lines.first()->myVacationPay, -3.75 * 5);
}

TEST(TotalLinePay, AddsTheCarryOutPayToTheVacationLinePay)
{
    // Three days from March 30th: April 1st pays 4.5 hours into the next month.
    velktest::TripSpec trip = velktest::commuteTrip(QStringLiteral("A001"), 900, 1800, 3);
    trip.dayPay = {QStringLiteral("0500"), QStringLiteral("0500"), QStringLiteral("0430")};
    velktest::LineSpec flying;
    flying.pairings = {{QStringLiteral("A001"), 30}};
    flying.credit = QStringLiteral("08000");
    velktest::LineSpec idle;
    idle.number = 2;
    idle.credit = QStringLiteral("00000");
    velktest::PackageFixture fixture({trip}, {flying, idle}, 2010, 3);
    const auto &lines = fixture.month.AllLines;
    fixture.month.loadProperties();
    double adjustment = 0;
    const QList<VacationBlock> blocks = {days(2010, 3, 30, 30)};
    scoring::computeVacationPay(lines, blocks, 3, 2010, adjustment);
    scoring::computeTotalLinePay(lines);
    EXPECT_DOUBLE_EQ(lines[0]->myCarryOutPay, 4.5);
    EXPECT_DOUBLE_EQ(lines[0]->myTotalLinePay, 80.0 + 4.5) << "5.0 on the 30th covers 3.75";
    // Without credit or vacation nothing but the carry-out pay is left in the total.
    EXPECT_DOUBLE_EQ(lines[1]->myTotalLinePay, lines[1]->myCarryOutPay);
}

} // namespace

namespace {

// A damaged pairing of three days lists pay for its first day only: the
// other two pay 0 and nothing raises.
TEST(VacationPay, DaysWithoutAPayEntryPayNothing)
{
    velktest::TripSpec trip = velktest::commuteTrip(QStringLiteral("A001"), 900, 1800, 3);
    trip.dayPay = {QStringLiteral("0600")};
    velktest::LineSpec line;
    line.pairings = {{QStringLiteral("A001"), 10}};
    line.credit = QStringLiteral("08000");
    velktest::PackageFixture fixture({trip}, {line}, 2010, 3);
    const auto &lines = fixture.month.AllLines;
    fixture.month.loadProperties();
    double adjustment = 0;
    scoring::computeVacationPay(lines, {days(2010, 3, 10, 12)}, 3, 2010, adjustment);
    // Three days are guaranteed 11.25 and the single entry pays 6.0, so 5.25 is missing.
    EXPECT_DOUBLE_EQ(lines.first()->myVacationPay, 6.0 - 11.25);
    EXPECT_DOUBLE_EQ(lines.first()->myVacationLinePay, 80.0 + 5.25);
}

} // namespace
