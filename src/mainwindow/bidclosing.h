#pragma once

#include <QDateTime>
#include <QString>

#include "text/date.h"

// The company clock and the countdown to the close of bidding. Bidding is
// open from 12:00 company time on the 4th to 12:00 company time on the 9th
// of every month; company time is Greenwich time less 6 hours, less 5 while
// daylight-saving time is in force.
namespace bidclosing {

// Whether a local date and time lies in the United States daylight-saving
// period of its year: from 02:00 on the second Sunday of March to 02:00 on
// the first Sunday of November.
bool inDaylightSavingTime(const velk::Date &localNow);

// The company's wall-clock time at the instant now, given whether
// daylight-saving time is in force.
velk::Date companyTime(const QDateTime &now, bool daylightSaving);

// What the two countdown labels say at a company time.
struct Countdown
{
    bool open = false;    // bidding is open (strictly between its two instants)
    bool lastDay = false; // open with less than a day left: the labels turn red
    QString status;       // "Bids Closed" or "Bids Close In:"
    QString remaining;    // "2 Days 5 Hrs 17 Mins"; empty while closed
};
Countdown countdownAt(const velk::Date &noltTime);

// 12:00:00 on the given day of the month and year of a company time.
velk::Date noonOfDay(const velk::Date &noltTime, int day);

} // namespace bidclosing
