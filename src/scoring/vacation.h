#pragma once

#include <memory>

#include <QList>

namespace velk {
class Date;
}
class Lines;

// Vacation days and vacation pay. Each of the pilot's five vacation periods
// is expanded into a block of days; a block is valued on its own: its
// guarantee is 3.75 credit hours for each of its days in the bid month, and
// when the line's pay on those days is less, the shortfall is added to the
// line's pay.
namespace scoring {

using VacationBlock = QList<velk::Date>;
using LineList = QList<std::shared_ptr<Lines>>;

// Credit hours guaranteed for one vacation day in the bid month.
inline constexpr double kVacationDayGuarantee = 3.75;

// The most days one vacation period holds: a year, far beyond any real
// vacation. The preferences window refuses a longer period when the pilot
// saves it, so only a damaged settings file can hold one.
inline constexpr qint32 kMaxVacationPeriodDays = 366;

// Whether a period from one date to another holds more days than a period may.
bool vacationPeriodTooLong(const velk::Date &from, const velk::Date &to);

// The days from one date to another, both included, one calendar day apart
// (a daylight-saving change never repeats or skips a day), each with the time
// of day of from. Empty when to lies before from, and for a period too long
// to be a vacation: a period is listed whole or not at all.
VacationBlock expandVacationPeriod(const velk::Date &from, const velk::Date &to);

// The five blocks VelkGlobals::vacationBlock1 to vacationBlock5, in order.
QList<VacationBlock> vacationBlocks();

// Sets every line's myVacationDates to the days of the blocks that fall in
// the month (1 to 12) of the year: block 1's first, each block in its own
// order; a day in two blocks is listed twice.
void computeVacationDates(const LineList &lines, const QList<VacationBlock> &blocks, int month,
                          int year);

// One block for one line: 0, or the negative of the block's shortfall, which
// is then also added to lineAdjustment. The line's pay on the block's days of
// the month comes from its date-pay table (none: 0).
double computeVacationBlock(const VacationBlock &block, const Lines &line, int month, int year,
                            double &lineAdjustment);

// Sets every line's myVacationPay (the blocks' results summed, 0 or less)
// and myVacationLinePay (its credit plus every shortfall); a line without
// credit keeps both at 0. lineAdjustment is left at the last line's sum of
// shortfalls.
void computeVacationPay(const LineList &lines, const QList<VacationBlock> &blocks, int month,
                        int year, double &lineAdjustment);

// The same for one line; lineAdjustment is left at its sum of shortfalls.
void computeVacationPay(Lines &line, const QList<VacationBlock> &blocks, int month, int year,
                        double &lineAdjustment);

// Sets every line's myTotalLinePay: its vacation line pay plus its carry-out pay.
void computeTotalLinePay(const LineList &lines);
void computeTotalLinePay(Lines &line);

} // namespace scoring
