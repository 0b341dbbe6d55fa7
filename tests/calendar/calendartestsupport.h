#pragma once

#include <optional>

#include "calendar/calendarevent.h"
#include "calendar/textmeasure.h"

// A font of fixed pitch for layouts worked out without painting: every
// character is six pixels wide and a line is thirteen pixels tall.
inline TextMeasure fixedPitch(double perChar = 6, int lineHeight = 13)
{
    return TextMeasure{[perChar](const QString &text) { return perChar * text.size(); },
                       lineHeight};
}

// An all-day entry of a pairing day; the pairing starts on start (the day
// itself when none is given).
inline CalendarEvent allDay(const QString &summary, const velk::Date &day,
                            const QString &pairing = {}, std::optional<velk::Date> start = {})
{
    CalendarEvent e;
    e.Summary = summary;
    e.FromDate = day;
    e.ToDate = day;
    e.AllDayEvent = true;
    e.pairing = pairing;
    e.pairingDate = day;
    e.pairingStartDate = start.value_or(day);
    return e;
}
