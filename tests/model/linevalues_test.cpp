/*
 * Checks the values that the line pass works out for a bid month: duty dates, days off, trip mix,
 * leg counts, pay rates and pay per date. The tests describe pairings and lines as TripSpec and
 * LineSpec, PackageFixture writes them to files and reads them back, and runLineMethods fills the
 * fields that are then compared. The LineValues tests share one March 2010 package with a flying
 * and an empty line. The LineValuesEdges tests build their own data for short pay lists, zero
 * divisors, long counts and a full month. Vacation dates have to be set before the pass runs.
 */
#include <gtest/gtest.h>

#include "linepass.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "model/trips.h"
#include "packagefixture.h"
#include "support/testsupport.h"

using namespace velktest;
using velk::Date;

namespace {

// A pairing of `length` duty days with one leg a day, 07:00 to 09:30: day 1
// is 4 duty hours (60 minutes before, 30 after), each later day 3.5 (30
// before); time away from base is 28 hours for two days, 52 for three and
// 76 for four.
TripSpec dailyTrip(const QString &name, int length, const QStringList &pay, int ampm = 1)
{
    TripSpec trip;
    trip.name = name;
    trip.length = length;
    trip.ampm = ampm;
    trip.dayPay = pay;
    // Leg times count on from 00:00 of day 1, so the leg of day 2 leaves at 1440 + 420 = 1860. The
    // leg of day 1 carries no new-day flag.
    for (int day = 0; day < length; ++day)
        trip.legs.append({1440 * day + 420, 1440 * day + 570, day > 0});
    return trip;
}

QDate key(int year, int month, int day)
{
    return QDate(year, month, day);
}

class LineValues : public ::testing::Test
{
protected:
    // March 2010 has 31 days. Line 1 flies a 2-day pairing from the 3rd, a
    // 3-day one from the 10th (its second day has a deadhead and a leg with
    // an aircraft change) and a 4-day one from the 30th that ends on 2 April.
    // Line 2 has no pairings.
    static QList<TripSpec> trips()
    {
        TripSpec three =
            dailyTrip(QStringLiteral("A301"), 3,
                      {QStringLiteral("0500"), QStringLiteral("0600"), QStringLiteral("0700")});
        // The two legs together still span 07:00 to 09:30, so day 2 keeps its 3.5 duty hours and
        // the pairing its 52 hours away. Only the first of them has the new-day flag, and
        // inserting the second at index 2 keeps the legs in time order, ahead of the leg of day 3.
        three.legs[1] = {1440 + 420, 1440 + 500, true, true, false};
        three.legs.insert(2, {1440 + 530, 1440 + 570, false, false, true});
        return {dailyTrip(QStringLiteral("A201"), 2,
                          {QStringLiteral("0500"), QStringLiteral("0500")}, 2),
                three,
                dailyTrip(QStringLiteral("A401"), 4,
                          {QStringLiteral("0530"), QStringLiteral("0600"), QStringLiteral("0630"),
                           QStringLiteral("0700")})};
    }
    static QList<LineSpec> lines()
    {
        LineSpec flying;
        flying.number = 1;
        // Credit 75:00 and block 10:00 feed the pay rates. The credit is set by hand and is not
        // the sum of the day pay, which comes to 53 hours.
        flying.credit = QStringLiteral("07500");
        flying.block = QStringLiteral("1000");
        flying.pairings = {{QStringLiteral("A201"), 3},
                           {QStringLiteral("A301"), 10},
                           {QStringLiteral("A401"), 30}};
        LineSpec blank;
        blank.number = 2;
        blank.type = u' ';
        blank.credit = QStringLiteral("07500");
        return {flying, blank};
    }

    void SetUp() override
    {
        package.month.AllLines[0]->myVacationDates = {Date(2010, 3, 4), Date(2010, 3, 20)};
        // The vacation dates go in first because the pass uses them for myDaysOffVacation.
        runLineMethods(package.month);
    }

    PackageFixture package{trips(), lines(), 2010, 3};
    // Both references are bound once to lines held by the month, so package must be declared above
    // them. They would not follow a package.reload(), which replaces the month.
    const Lines &flying = *package.month.AllLines[0];
    const Lines &blank = *package.month.AllLines[1];
};

} // namespace

TEST_F(LineValues, DutyDatesRunIntoTheNextMonth)
{
    const QList<Date> duty = {Date(2010, 3, 3),  Date(2010, 3, 4),  Date(2010, 3, 10),
                              Date(2010, 3, 11), Date(2010, 3, 12), Date(2010, 3, 30),
                              Date(2010, 3, 31), Date(2010, 4, 1),  Date(2010, 4, 2)};
    EXPECT_EQ(flying.myDatesOfMonth, duty);
    EXPECT_EQ(flying.myPairingStartDates,
              (QList<Date>{Date(2010, 3, 3), Date(2010, 3, 10), Date(2010, 3, 30)}));
    EXPECT_EQ(flying.myPairingEndDates,
              (QList<Date>{Date(2010, 3, 4), Date(2010, 3, 12), Date(2010, 4, 2)}));
    // Only the 30th and 31st of the last pairing count as work days.
    EXPECT_EQ(flying.workDays(package.month), 7);
    // 31 days of March less the 7 work days.
    EXPECT_EQ(flying.myDaysOffInteger, 24);
    // The vacation day on the 4th is a duty day; the one on the 20th is off already.
    EXPECT_EQ(flying.myDaysOffVacation, 25);
}

TEST_F(LineValues, TripMixLegsAndMarks)
{
    // The places count pairings of one, two, three and four days, here none, one, one and one.
    EXPECT_EQ(flying.myT234, QStringLiteral("0111"));
    // The first pairing decides the mark: A201 has code 2, although the two later ones have code
    // 1.
    EXPECT_EQ(flying.myAMPM, QStringLiteral("PM"));
    // A201 has 2 legs, A301 has 4 with the inserted one, and A401 has 4, of which the two in April
    // count as well.
    EXPECT_EQ(flying.myLegs, 10);
    EXPECT_EQ(flying.myMaxLegs, 2);
    EXPECT_EQ(flying.myDeadheads, 1);
    EXPECT_EQ(flying.myAircraftChanges, 1);
    EXPECT_FLOAT_EQ(flying.myLineTAFB, 28.0f + 52.0f + 76.0f);
}

TEST_F(LineValues, PayRates)
{
    EXPECT_FLOAT_EQ(flying.myPayPerDay, static_cast<float>(75.0 / 7));
    // 75 credit hours over 10 block hours.
    EXPECT_FLOAT_EQ(flying.myPayPerHour, 7.5f);
    // Two days of the last pairing fall in the month: 7.5 + 11 + 7.5 duty hours.
    EXPECT_FLOAT_EQ(flying.myPayPerDutyDay, static_cast<float>(75.0 / 26));
    // The numerator is the day pay and not the credit: 10 for A201, 18 for A301 and 25 for A401
    // make 53. Both sides take in the whole of A401, whereas the duty rate stops at the end of
    // March.
    EXPECT_FLOAT_EQ(flying.myPayPerTAFB, static_cast<float>(53.0 / 156));
    // Days 3 and 4 of the last pairing are carried out.
    EXPECT_DOUBLE_EQ(flying.myCarryOutPay, 6.5 + 7.0);
}

TEST_F(LineValues, EveryDutyDateHasItsDayPay)
{
    ASSERT_TRUE(flying.myDatePay.has_value());
    const auto &pay = *flying.myDatePay;
    // Nine entries for the nine dates checked below, so no date off duty has an entry.
    EXPECT_EQ(pay.count(), 9);
    const std::pair<QDate, double> expected[] = {
        {key(2010, 3, 3), 5.0},  {key(2010, 3, 4), 5.0},  {key(2010, 3, 10), 5.0},
        {key(2010, 3, 11), 6.0}, {key(2010, 3, 12), 7.0}, {key(2010, 3, 30), 5.5},
        {key(2010, 3, 31), 6.0}, {key(2010, 4, 1), 6.5},  {key(2010, 4, 2), 7.0}};
    for (const auto &[date, value] : expected)
        EXPECT_DOUBLE_EQ(pay.value(date, -1), value) << date.toString().toStdString();
}

TEST_F(LineValues, ALineWithoutPairings)
{
    EXPECT_TRUE(blank.myDatesOfMonth.isEmpty());
    EXPECT_TRUE(blank.myPairingStartDates.isEmpty());
    EXPECT_TRUE(blank.myPairingEndDates.isEmpty());
    // Without pairings all 31 days come out as work days, which leaves no days off and makes 31
    // the divisor of the day rate.
    EXPECT_EQ(blank.workDays(package.month), 31);
    EXPECT_EQ(blank.myDaysOffInteger, 0);
    EXPECT_EQ(blank.myDaysOffVacation, 0);
    EXPECT_EQ(blank.myT234, QStringLiteral("0000"));
    EXPECT_EQ(blank.myAMPM, QString());
    EXPECT_EQ(blank.myLegs + blank.myMaxLegs + blank.myDeadheads + blank.myAircraftChanges, 0);
    EXPECT_FLOAT_EQ(blank.myLineTAFB, 0);
    EXPECT_FLOAT_EQ(blank.myPayPerDay, static_cast<float>(75.0 / 31));
    // Block, duty hours and time away are all zero on this line, and each of the three rates stays
    // 0 instead of dividing by it.
    EXPECT_FLOAT_EQ(blank.myPayPerHour, 0);
    EXPECT_FLOAT_EQ(blank.myPayPerDutyDay, 0);
    EXPECT_FLOAT_EQ(blank.myPayPerTAFB, 0);
    EXPECT_DOUBLE_EQ(blank.myCarryOutPay, 0);
    // There is no map at all rather than an empty one, so readers have to test has_value() first.
    EXPECT_FALSE(blank.myDatePay.has_value());
}

TEST_F(LineValues, RunningThePassAgainGivesTheSameValues)
{
    // This must be a copy: flying refers to the line inside the month and shows the values after
    // the second pass. Totals or lists that the pass added to without clearing would differ from
    // the copy.
    const Lines before = flying;
    runLineMethods(package.month);
    EXPECT_EQ(flying.myDatesOfMonth, before.myDatesOfMonth);
    EXPECT_EQ(flying.myPairingStartDates, before.myPairingStartDates);
    EXPECT_EQ(flying.myPairingEndDates, before.myPairingEndDates);
    EXPECT_EQ(flying.myDaysOffVacation, before.myDaysOffVacation);
    EXPECT_EQ(flying.myDeadheads, before.myDeadheads);
    EXPECT_EQ(flying.myDatePay->count(), before.myDatePay->count());
    EXPECT_FLOAT_EQ(flying.myPayPerDutyDay, before.myPayPerDutyDay);
}

TEST(LineValuesEdges, DaysWithoutAPayEntryPayNothing)
{
    // The 2-day pairing lists one paid day and the last pairing two of its
    // three days; the missing days pay 0 and the later days keep their own pay.
    const QList<TripSpec> trips = {
        dailyTrip(QStringLiteral("S201"), 2, {QStringLiteral("0500")}),
        dailyTrip(QStringLiteral("S301"), 3,
                  {QStringLiteral("0400"), QStringLiteral("0600"), QStringLiteral("0700")}),
        dailyTrip(QStringLiteral("S302"), 3, {QStringLiteral("0800"), QStringLiteral("0900")})};
    LineSpec line;
    line.pairings = {
        {QStringLiteral("S201"), 5}, {QStringLiteral("S301"), 20}, {QStringLiteral("S302"), 29}};
    PackageFixture package(trips, {line}, 2010, 4);
    ASSERT_NO_THROW(runLineMethods(package.month));

    const Lines &read = *package.month.AllLines[0];
    // The third day of S302 is 1 May and so is carried out, but it has no pay entry and adds 0.
    EXPECT_DOUBLE_EQ(read.myCarryOutPay, 0.0);
    ASSERT_TRUE(read.myDatePay.has_value());
    const std::pair<QDate, double> expected[] = {{key(2010, 4, 5), 5.0},  {key(2010, 4, 6), 0.0},
                                                 {key(2010, 4, 20), 4.0}, {key(2010, 4, 21), 6.0},
                                                 {key(2010, 4, 22), 7.0}, {key(2010, 4, 29), 8.0},
                                                 {key(2010, 4, 30), 9.0}, {key(2010, 5, 1), 0.0}};
    // The fallback of -1 tells a date that is missing from the map apart from one stored with a
    // pay of 0.
    for (const auto &[date, value] : expected)
        EXPECT_DOUBLE_EQ(read.myDatePay->value(date, -1), value) << date.toString().toStdString();
}

TEST(LineValuesEdges, RatesWithZeroDivisorsKeepTheirValues)
{
    struct Case
    {
        const char *credit;
        const char *block;
        float perHour;
    };
    // Minutes count as parts of an hour: 15:30 over 7:45 is 15.5 / 7.75 = 2, and 75:00 over 0:30
    // is 75 / 0.5 = 150. A block of 0000 leaves the rate at 0.
    const Case cases[] = {
        {"01530", "0745", 2.0f}, {"07500", "0000", 0.0f}, {"07500", "0030", 150.0f}};
    for (const Case &c : cases) {
        LineSpec spec;
        spec.credit = QString::fromLatin1(c.credit);
        spec.block = QString::fromLatin1(c.block);
        // The line is built straight from its record text; payPerHour() takes no month and needs
        // no earlier pass.
        Lines line(lineRecords(spec).join(QString()));
        line.payPerHour();
        EXPECT_FLOAT_EQ(line.myPayPerHour, c.perHour) << c.block;
    }

    // Reserve pairings have no duty hours: the duty rate stays 0. A first
    // pairing with an unknown AM/PM code leaves the mark empty.
    TripSpec reserve = dailyTrip(QStringLiteral("RW01"), 3, {QStringLiteral("0600")}, 3);
    LineSpec line;
    line.type = u'R';
    line.pairings = {{QStringLiteral("RW01"), 4}};
    PackageFixture package({reserve}, {line}, 2010, 4);
    runLineMethods(package.month);
    const Lines &read = *package.month.AllLines[0];
    // dailyTrip gives this pairing legs like any other, which would make 4 + 3.5 + 3.5 = 11 duty
    // hours, so a rate of 0 shows that they were not counted.
    EXPECT_FLOAT_EQ(read.myPayPerDutyDay, 0);
    EXPECT_EQ(read.myAMPM, QString());
    EXPECT_FLOAT_EQ(read.myPayPerDay, static_cast<float>(75.0 / 3));
}

TEST(LineValuesEdges, TripMixCountsTakeAsManyDigitsAsTheyNeed)
{
    QList<TripSpec> trips = {dailyTrip(QStringLiteral("D101"), 1, {QStringLiteral("0500")}),
                             dailyTrip(QStringLiteral("D501"), 5, {QStringLiteral("0500")})};
    LineSpec tenOnes;
    tenOnes.number = 1;
    for (int day = 1; day <= 10; ++day)
        tenOnes.pairings.append({QStringLiteral("D101"), day});
    LineSpec fiveDay;
    fiveDay.number = 2;
    fiveDay.pairings = {{QStringLiteral("D501"), 12}};
    PackageFixture package(trips, {tenOnes, fiveDay}, 2010, 4);
    runLineMethods(package.month);
    // Ten one-day pairings give "10", and the zeros for two, three and four days follow, so the
    // text grows to five characters.
    EXPECT_EQ(package.month.AllLines[0]->myT234, QStringLiteral("10000"));
    // A pairing of five days has no place in the mix and leaves all four counts at 0.
    EXPECT_EQ(package.month.AllLines[1]->myT234, QStringLiteral("0000"));
    EXPECT_EQ(package.month.AllLines[0]->myAMPM, QStringLiteral("AM"));
}

TEST(LineValuesEdges, ALineCoveringTheWholeMonthGetsNoVacationDaysOff)
{
    LineSpec line;
    for (int day = 1; day <= 30; ++day)
        line.pairings.append({QStringLiteral("D101"), day});
    PackageFixture package({dailyTrip(QStringLiteral("D101"), 1, {QStringLiteral("0500")})}, {line},
                           2010, 4);
    // Thirty pairings fill three records of ten, so the test stops here if the continuation
    // records were not read.
    ASSERT_EQ(package.month.AllLines[0]->pairCount(), 30);
    package.month.AllLines[0]->myVacationDates = {Date(2010, 4, 7), Date(2010, 4, 8)};
    runLineMethods(package.month);
    EXPECT_EQ(package.month.AllLines[0]->myDaysOffInteger, 0);
    // Both vacation dates are duty days and would add to the days off as 4 March does in the
    // shared package. On a line with no days off the result stays 0.
    EXPECT_EQ(package.month.AllLines[0]->myDaysOffVacation, 0);
}
