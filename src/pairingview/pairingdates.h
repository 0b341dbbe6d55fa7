#pragma once

#include <QString>

namespace velk {
class Date;
}

// The date texts of the pairing views and their printouts.
namespace pairingdates {

// "Jan" to "Dec" for 1 to 12; empty for any other number.
QString monthName(int month);
// The two-digit month and the two-digit day: 5 March is "0305".
QString formatDate(const velk::Date &date);
// The day of the month without a leading zero and the month's name, with
// nothing between: 5 March is "5Mar".
QString dayText(const velk::Date &date);

} // namespace pairingdates
