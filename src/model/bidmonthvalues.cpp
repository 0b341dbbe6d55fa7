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
    // Each method runs over every line before the next starts.
    for (const auto &line : std::as_const(AllLines))
        line->datesOfMonth(*this);
    for (const auto &line : std::as_const(AllLines))
        line->pairingConflict(*this);
    for (const auto &line : std::as_const(AllLines))
        line->payPerDay(*this);
    for (const auto &line : std::as_const(AllLines))
        line->payPerHour();
    for (const auto &line : std::as_const(AllLines))
        line->payPerDutyDay(*this);
    for (const auto &line : std::as_const(AllLines))
        line->daysOff(*this);
    for (const auto &line : std::as_const(AllLines))
        line->aircraftChanges();
    for (const auto &line : std::as_const(AllLines))
        line->payPerTAFB();
    for (const auto &line : std::as_const(AllLines))
        line->ampm();
    for (const auto &line : std::as_const(AllLines))
        line->T234();
    for (const auto &line : std::as_const(AllLines))
        line->carryOutPay();
    for (const auto &line : std::as_const(AllLines))
        line->legs();
    for (const auto &line : std::as_const(AllLines))
        line->datePay();
    for (const auto &line : std::as_const(AllLines))
        line->maxLegs();
    for (const auto &line : std::as_const(AllLines))
        line->deadHeads();
    for (const auto &line : std::as_const(AllLines))
        line->daysOffVacation();
    for (const auto &line : std::as_const(AllLines))
        line->TAFB();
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
