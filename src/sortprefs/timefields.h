#pragma once

#include <span>

#include <QString>

// The time fields that Save checks before it stores anything: clock times
// and limits typed as four digits, hours then minutes ("1435", "0930").
namespace sortprefs {

// The four-digit form of a typed time: an empty text stays empty; any other
// text becomes its leading number (0 without one) with zeros in front, so
// "930" is "0930", "5" is "0005" and "1435" stays.
QString formatEditfieldText(const QString &text);

enum class TimeRule : quint8 {
    ClockTime,  // 0000 to 2359, and 2400
    DutyPeriod, // at most 12 hours: 0000 to 1200
    FlightTime, // any hours, minutes 00 to 59
};

// What the pilot is told about a time in its four-digit form; empty when
// the rule accepts it.
QString timeFieldError(const QString &fourDigits, TimeRule rule);

// A checked field, the tab and page that show it.
struct TimeField
{
    const char *name;
    TimeRule rule;
    int tab;
    int page;
};

// The commute times of the Constraints tab, in the order checked.
std::span<const TimeField> commuteTimeFields();
// The duty-period and the flight-time limits of the Constraints tab.
const TimeField &dutyPeriodField();
const TimeField &flightTimeField();
// The Points tab's commute times and limits, checked by the same rules as
// their twins on the Constraints tab: the scorer reads "930" as 93 hours
// and 30 minutes unless it is stored as "0930".
std::span<const TimeField> pointsTimeFields();

} // namespace sortprefs
