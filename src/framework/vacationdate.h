#pragma once

#include <optional>

#include <QString>

#include "framework/date.h"

namespace velk {

// The message that refuses a vacation text which is not a date.
inline constexpr const char *kInvalidDateFormat = "Invalid date format.";

// A vacation date as the pilot types it ("3/7/2010"); none when the text is
// not a date.
std::optional<Date> parseVacationDate(const QString &text);

// Whether the preferences take a vacation text as typed: the empty text and
// a text of one character pass unchecked, a longer one must be a date.
bool vacationTextAccepted(const QString &text);

} // namespace velk
