#pragma once

#include "calendar/textmeasure.h"

// A font of fixed pitch for layouts worked out without painting: every
// character is six pixels wide and a line is thirteen pixels tall.
inline TextMeasure fixedPitch(double perChar = 6, int lineHeight = 13)
{
    return TextMeasure{[perChar](const QString &text) { return perChar * text.size(); },
                       lineHeight};
}
