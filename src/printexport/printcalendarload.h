#pragma once

#include <QString>

#include "text/cidict.h"

class BidMonth;
class CalendarEventList;
class Lines;

// What the printed month of a line is filled with: its duty days or its
// legs as calendar entries, and the hotel reference of each of its days.
// Every date is the bid month's year and month with a day number that runs
// on into the next month (or back into the previous one).
namespace printcalendarload {

// Empties the entries, then adds three all-day entries for each day of each
// pairing of the line, so that the cell lists the day's first departure,
// " " and the overnight city, and the day's last arrival. Stops at a pairing
// the month's pairings lack and answers its name (the entries of the
// pairings before it stay); answers the empty text when every pairing was
// found. A day without legs or overnight city gets empty texts.
QString loadDutyDays(const Lines &line, const BidMonth &month, CalendarEventList &events);

// Empties the entries, then adds one all-day entry per leg, its text the
// leg text (flight number, stations and times run together). The legs are
// dated back from the pairing's last day, one day for each leg after them
// that begins a duty day, so a day lists its legs in flight order. Stops at
// a missing pairing as loadDutyDays does.
QString loadLegs(const Lines &line, const BidMonth &month, CalendarEventList &events);

// The short-date text of each day the line's pairings cover to the day's
// hotel reference: the pairing's hotel key, "," and the day's number within
// the pairing. A day two pairings cover holds the later one. Stops at a
// missing pairing (the days before it stay) and answers its name.
QString loadHotelKeys(const Lines &line, const BidMonth &month,
                      velk::CaseInsensitiveDict<QString> &hotelKeys);

} // namespace printcalendarload
