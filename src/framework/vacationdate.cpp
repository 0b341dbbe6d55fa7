/*
 * Reads vacation texts with Date::parse and lets ones under two characters pass unchecked.
 */
#include "framework/vacationdate.h"

namespace velk {

std::optional<Date> parseVacationDate(const QString &text)
{
    return Date::parse(text);
}

bool vacationTextAccepted(const QString &text)
{
    return text.size() < 2 || parseVacationDate(text).has_value();
}

} // namespace velk
