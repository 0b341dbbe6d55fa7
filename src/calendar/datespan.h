#pragma once

#include "text/date.h"

// A span of two dates that counts the days between them. A day is one step
// of the date type, so a daylight-saving change never makes one day short.
class cDateCount final
{
public:
    // Whole days from startDate to endDate, the fraction dropped toward zero
    // (negative when endDate is earlier).
    qint32 TotalDays() const;
    // Monday-to-Friday days among the whole days of the span counted from
    // startDate (the end date itself is not counted).
    qint32 WorkDays() const;
    // Shows both counts for the two calendar days, and the time taken, in a
    // message.
    void DoDate() const;

    velk::Date startDate;
    velk::Date endDate;

private:
    static qint32 workDaysFrom(const velk::Date &start, double span);
};
