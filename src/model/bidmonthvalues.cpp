// The values a pilot ranks lines by, computed over the whole month in the
// order each needs the one before.
#include <algorithm>
#include <memory>

#include "model/bidmonth.h"
#include "model/lines.h"
#include "scoring/points.h"
#include "scoring/pointsbydate.h"
#include "scoring/vacation.h"
#include "sorting/lineprefetch.h"
#include "text/date.h"

namespace {

// The line value pass: the seventeen methods in their order.
using LineStep = void (*)(Lines &, const BidMonth &);
constexpr LineStep kLineValueSteps[] = {
    [](Lines &l, const BidMonth &m) { l.datesOfMonth(m); },
    [](Lines &l, const BidMonth &m) { l.pairingConflict(m); },
    [](Lines &l, const BidMonth &m) { l.payPerDay(m); },
    [](Lines &l, const BidMonth &) { l.payPerHour(); },
    [](Lines &l, const BidMonth &m) { l.payPerDutyDay(m); },
    [](Lines &l, const BidMonth &m) { l.daysOff(m); },
    [](Lines &l, const BidMonth &) { l.aircraftChanges(); },
    [](Lines &l, const BidMonth &) { l.payPerTAFB(); },
    [](Lines &l, const BidMonth &) { l.ampm(); },
    [](Lines &l, const BidMonth &) { l.T234(); },
    [](Lines &l, const BidMonth &) { l.carryOutPay(); },
    [](Lines &l, const BidMonth &) { l.legs(); },
    [](Lines &l, const BidMonth &) { l.datePay(); },
    [](Lines &l, const BidMonth &) { l.maxLegs(); },
    [](Lines &l, const BidMonth &) { l.deadHeads(); },
    [](Lines &l, const BidMonth &) { l.daysOffVacation(); },
    [](Lines &l, const BidMonth &) { l.TAFB(); },
};

// Each step reads only its own line, its pairings' fixed values and the
// settings, so the lines can be taken in runs: every step over one run
// before the next run. The values are those of one step over every line
// after another, while a run's lines and pairings stay in the processor's
// cache from step to step (a month of thousands of lines does not).
constexpr qsizetype kRun = 64;

// The first step over a run reaches its lines and pairings first, asking for
// those of the lines ahead of it as it goes (on into the next run).
template <typename Run> void inRuns(const QList<std::shared_ptr<Lines>> &lines, Run run)
{
    for (qsizetype first = 0; first < lines.size(); first += kRun) {
        const qsizetype last = std::min(first + kRun, lines.size());
        bool reached = false;
        run([&](auto step) {
            if (!reached) {
                reached = true;
                sorting::forEachLineAhead(lines, first, last, lines.size(), step);
                return;
            }
            for (qsizetype i = first; i < last; ++i)
                step(*lines[i]);
        });
    }
}

} // namespace

void BidMonth::computeLineValues()
{
    computeVacationDates();
    // The grid's dates carry the time of day the month was opened.
    const velk::Date now = velk::Date::now();
    pointsDaysOfMonthDays(
        velk::Date(bidYear, folderMonthNumber, 1, now.hour(), now.minute(), now.second()));
    const scoring::PointsScorer scorer(scoring::PointsSources::fromSettings());
    const QList<scoring::VacationBlock> blocks = scoring::vacationBlocks();
    inRuns(AllLines, [&](auto each) {
        for (const LineStep step : kLineValueSteps)
            each([&](Lines &l) { step(l, *this); });
        each([&](Lines &l) { l.myPoints = static_cast<float>(scorer.points(l)); });
        each([&](Lines &l) {
            scoring::computeVacationPay(l, blocks, folderMonthNumber, bidYear, lineAdjustment);
        });
        each([](Lines &l) { scoring::computeTotalLinePay(l); });
    });
}

void BidMonth::recomputeLineValues()
{
    computeVacationDates();
    const QList<scoring::VacationBlock> blocks = scoring::vacationBlocks();
    inRuns(AllLines, [&](auto each) {
        for (const LineStep step : kLineValueSteps)
            each([&](Lines &l) { step(l, *this); });
        each([&](Lines &l) {
            scoring::computeVacationPay(l, blocks, folderMonthNumber, bidYear, lineAdjustment);
        });
        each([](Lines &l) { scoring::computeTotalLinePay(l); });
    });
}

void BidMonth::loadProperties()
{
    inRuns(AllLines, [&](auto each) {
        for (const LineStep step : kLineValueSteps)
            each([&](Lines &l) { step(l, *this); });
    });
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
