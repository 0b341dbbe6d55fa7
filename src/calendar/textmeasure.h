#pragma once

#include <functional>

#include <QString>

// How wide a text is and how tall a line is in one font at one size. The
// calendar's layout takes these instead of a font so that it can be worked
// out, and tested, without painting.
struct TextMeasure
{
    std::function<double(const QString &)> width;
    int height = 0;
};

// Fits a text into a width by dropping characters from its end and adding
// "...": a text no wider than the width comes back whole, a cut one is
// strictly narrower than the width with its "...". When even "..." alone
// does not fit, the answer is the empty text.
QString ShortenString(const QString &text, const TextMeasure &measure, double width);
