#pragma once

#include <optional>

#include <QString>

#include "text/date.h"

// The pilot's vacation dates as he types them (month/day/year in a field
// masked "##/##/####") and as the settings keep them. The preferences
// window checks its vacation fields with vacationDate, and the month
// calendar expands the stored periods into days with the same function, so
// that every text one accepts the other can expand.
namespace scoring {

// The text of a vacation field: empty when it holds nothing but the blanks
// and date separators that an empty masked field leaves ("//", " / / "),
// else the text as typed.
QString vacationText(const QString &typed);

// The date a vacation text names, or none: for an empty text (as above) and
// for a text that is not a date; a year before 1904, the first year the
// settings can hold (a year typed short of its digits, "03/07/201"), is no
// date.
std::optional<velk::Date> vacationDate(const QString &text);

// Why a text typed in the field's whole form (two digits, two digits and
// four digits, separated by slashes: month, day, year) names no date:
// "There is no month 13.", "February 2027 has no day 30.", "The year must
// be 1904 or later."; empty for a date and for a text not of that form (a
// text of the wrong format, not an impossible date).
QString whyNoDate(const QString &text);

} // namespace scoring
