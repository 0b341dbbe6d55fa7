/*
 * Derives the bid month's length and dates from its year and month number.
 */
#include "model/bidmonthdates.h"

#include "model/bidmonth.h"
#include "model/packagenames.h"

namespace velk {

int daysOfBidMonth(const BidMonth &month)
{
    return PackageNames::daysInMonth(month.bidYear, month.folderMonthNumber);
}

Date bidMonthDay(const BidMonth &month, int day)
{
    // Day 1 adds 0 days; in April, day 31 adds 30 and gives May 1.
    return Date(month.bidYear, month.folderMonthNumber, 1).addDays(static_cast<qint64>(day) - 1);
}

} // namespace velk
