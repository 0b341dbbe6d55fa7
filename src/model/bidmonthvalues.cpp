// The values a pilot ranks lines by, computed over the whole month in the
// order each needs the one before.
#include "framework/date.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "scoring/points.h"
#include "scoring/pointsbydate.h"
#include "scoring/vacation.h"

void BidMonth::computeLineValues()
{
    computeVacationDates();
    loadProperties();
    // The grid's dates carry the time of day the month was opened.
    const velk::Date now = velk::Date::now();
    pointsDaysOfMonthDays(
        velk::Date(bidYear, folderMonthNumber, 1, now.hour(), now.minute(), now.second()));
    computePoints();
    computeVacationPay();
    computeTotalLinePay();
}

void BidMonth::recomputeLineValues()
{
    computeVacationDates();
    loadProperties();
    computeVacationPay();
    computeTotalLinePay();
}

void BidMonth::loadProperties()
{
    // The methods run in their order on one line before the next line: each
    // reads only its own line and its pairings' fixed values, so the values
    // are those of running each method over every line in turn, while a line
    // and its pairings are read from memory once instead of seventeen times
    // (a month of thousands of lines does not stay in the processor's cache).
    for (const auto &line : std::as_const(AllLines)) {
        line->datesOfMonth(*this);
        line->pairingConflict(*this);
        line->payPerDay(*this);
        line->payPerHour();
        line->payPerDutyDay(*this);
        line->daysOff(*this);
        line->aircraftChanges();
        line->payPerTAFB();
        line->ampm();
        line->T234();
        line->carryOutPay();
        line->legs();
        line->datePay();
        line->maxLegs();
        line->deadHeads();
        line->daysOffVacation();
        line->TAFB();
    }
}

void BidMonth::computeTotalLinePay()
{
    scoring::computeTotalLinePay(AllLines);
}

void BidMonth::computeVacationDates()
{
    scoring::computeVacationDates(AllLines, scoring::vacationBlocks(), folderMonthNumber, bidYear);
}

void BidMonth::computeVacationPay()
{
    scoring::computeVacationPay(AllLines, scoring::vacationBlocks(), folderMonthNumber, bidYear,
                                lineAdjustment);
}

void BidMonth::pointsDaysOfMonthDays(const velk::Date &firstOfMonth)
{
    scoring::pointsDaysOfMonthDays(firstOfMonth);
}

void BidMonth::computePoints()
{
    scoring::computePoints(AllLines, scoring::PointsSources::fromSettings());
}
