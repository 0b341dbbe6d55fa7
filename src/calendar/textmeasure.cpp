/*
 * Shortens a text by trial, measuring again after each dropped character.
 */
#include "calendar/textmeasure.h"

QString ShortenString(const QString &text, const TextMeasure &measure, double width)
{
    if (!(width < measure.width(text)))
        return text;
    static const QString dots = QStringLiteral("...");
    QString cut = text;
    // At 7 per character and width 35, "ABCDEF" becomes "A...", as "AB..." measures exactly 35.
    while (!(measure.width(cut + dots) < width)) {
        if (cut.isEmpty())
            return QString();
        cut.chop(1);
    }
    return cut + dots;
}
