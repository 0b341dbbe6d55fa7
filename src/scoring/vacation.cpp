/*
 * Expands vacation periods into days and works out what they change in each line's pay. Blocks may
 * reach outside the bid month, so the date and pay computations filter by month and year
 * themselves. computeTotalLinePay reads the myVacationLinePay that computeVacationPay sets, so it
 * has to run after it.
 */
#include "scoring/vacation.h"

#include "model/lines.h"
#include "settings/velkglobals.h"
#include "text/date.h"

namespace scoring {

namespace {

bool inMonth(const velk::Date &day, int month, int year)
{
    const QDate date = day.date();
    return date.month() == month && date.year() == year;
}

} // namespace

bool vacationPeriodTooLong(const velk::Date &from, const velk::Date &to)
{
    // daysTo leaves out the first day, hence the 1: 1 January to 31 December of a leap year is 366
    // days and just fits. A reversed period counts zero or less, so it is not too long and expands
    // to nothing.
    return from.date().daysTo(to.date()) + 1 > kMaxVacationPeriodDays;
}

VacationBlock expandVacationPeriod(const velk::Date &from, const velk::Date &to)
{
    VacationBlock block;
    if (vacationPeriodTooLong(from, to))
        return block;
    const QDate first = from.date();
    const QDate last = to.date();
    const QTime time = from.time();
    for (QDate day = first; day <= last; day = day.addDays(1))
        block.append(velk::Date(day, time));
    return block;
}

QList<VacationBlock> vacationBlocks()
{
    return {VelkGlobals::vacationBlock1, VelkGlobals::vacationBlock2, VelkGlobals::vacationBlock3,
            VelkGlobals::vacationBlock4, VelkGlobals::vacationBlock5};
}

void computeVacationDates(const LineList &lines, const QList<VacationBlock> &blocks, int month,
                          int year)
{
    VacationBlock inBidMonth;
    for (const VacationBlock &block : blocks) {
        for (const velk::Date &day : block) {
            if (inMonth(day, month, year))
                inBidMonth.append(day);
        }
    }
    for (const auto &line : lines)
        line->myVacationDates = inBidMonth;
}

double computeVacationBlock(const VacationBlock &block, const Lines &line, int month, int year,
                            double &lineAdjustment)
{
    qint32 days = 0;
    double pay = 0;
    for (const velk::Date &day : block) {
        if (!inMonth(day, month, year))
            continue;
        ++days;
        // A day without an entry pays 0 but still raises the guarantee.
        if (line.myDatePay)
            pay += line.myDatePay->value(day.date(), 0.0);
    }
    if (days == 0)
        return 0;
    // Four days guarantee 15 hours: with 11 hours of pay the adjustment grows by 4 and the result
    // is -4. A block paid above its guarantee gives 0, so its surplus never offsets another
    // block's shortfall.
    const double guarantee = static_cast<double>(days) * kVacationDayGuarantee;
    if (pay < guarantee) {
        lineAdjustment += guarantee - pay;
        return pay - guarantee;
    }
    return 0;
}

void computeVacationPay(const LineList &lines, const QList<VacationBlock> &blocks, int month,
                        int year, double &lineAdjustment)
{
    for (const auto &line : lines)
        computeVacationPay(*line, blocks, month, year, lineAdjustment);
}

void computeVacationPay(Lines &line, const QList<VacationBlock> &blocks, int month, int year,
                        double &lineAdjustment)
{
    // Reset for each line, or the shortfalls of the line before would be added to this one's pay.
    lineAdjustment = 0;
    double vacationPay = 0;
    line.myVacationPay = 0;
    line.myVacationLinePay = 0;
    for (const VacationBlock &block : blocks) {
        if (!block.isEmpty())
            vacationPay += computeVacationBlock(block, line, month, year, lineAdjustment);
    }
    // With a credit of 80 and shortfalls of 4, myVacationPay becomes -4 and myVacationLinePay 84.
    if (line.myPay != 0) {
        line.myVacationPay = vacationPay;
        line.myVacationLinePay = line.myPay + lineAdjustment;
    }
}

void computeTotalLinePay(const LineList &lines)
{
    for (const auto &line : lines)
        computeTotalLinePay(*line);
}

void computeTotalLinePay(Lines &line)
{
    line.myTotalLinePay = line.myVacationLinePay + line.myCarryOutPay;
}

} // namespace scoring
