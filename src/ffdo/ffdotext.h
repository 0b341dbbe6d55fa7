#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "text/cidict.h"
#include "text/date.h"

class Legs;
class Lines;
class Trips;

// The text lines the pilot pastes into the Federal Flight Deck Officer web
// page: one line per leg, "MM/DD/YYYY  FLT#  DEP  TIME  ARR  TIME", dated
// from a pairing's start date. Lines are separated by "\n"; the last line
// of a listing has no line end.
namespace ffdo {

// "03/05/2008"; empty for no date.
QString formatDate(const std::optional<velk::Date> &date);

// One leg's line on the given date.
QString legLine(const Legs &leg, const velk::Date &date);

// Appends a pairing's legs to text, each dated from start: a leg marked as
// opening a new duty day moves the date one calendar day on first. Every
// line ends with a line end except, when lastOfListing, the pairing's last.
void appendPairing(QString &text, const Trips &trip, const velk::Date &start, bool lastOfListing);

// A pairing's listing from its start date.
QString pairingText(const Trips &trip, const velk::Date &start);

// The first day of a pairing that starts on day pairDay of a bid month; a day
// past the month's end runs into the next month.
velk::Date pairingStart(qint32 year, qint32 month, qint32 pairDay);

// Every pairing of a line, in line order, each dated from its own start day
// in the bid month. A pairing name the month does not hold adds nothing.
QString lineText(const Lines &line,
                 const velk::CaseInsensitiveDict<std::shared_ptr<Trips>> &allTrips, qint32 year,
                 qint32 month);

} // namespace ffdo
