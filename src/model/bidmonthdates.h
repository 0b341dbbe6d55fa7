#pragma once

#include "text/date.h"

class BidMonth;

namespace velk {

// The days of the bid month (28 to 31).
int daysOfBidMonth(const BidMonth &month);
// Day `day` of the bid month, counted on from its first day so that a day
// past the month end lands in the next month.
Date bidMonthDay(const BidMonth &month, int day);

} // namespace velk
