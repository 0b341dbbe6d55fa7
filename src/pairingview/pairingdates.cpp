/*
 * Makes short date texts from a date's month and day; the year is in none of them.
 */
#include "pairingdates.h"

#include "model/packagenames.h"
#include "text/date.h"

namespace pairingdates {

QString monthName(int month)
{
    // An empty name stays empty when cut.
    return PackageNames::monthName(month).left(3);
}

QString formatDate(const velk::Date &date)
{
    return QStringLiteral("%1%2")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString dayText(const velk::Date &date)
{
    return QString::number(date.day()) + monthName(date.month());
}

} // namespace pairingdates
