/*
 * Joins and splits leg texts, and finds the hotel text of a printed day. legText() adds no
 * separators; convertEventText() can still split the result because stations take 3 characters and
 * times 4, which leaves the rest to the flight number. hotelForDay() follows a day's key through
 * three dictionaries and stops at the first missing step.
 */
#include "calendar/legtext.h"

#include <QStringList>

#include "pairingview/hoteltext.h"
#include "text/textvalue.h"

void LegTextFields::convertEventText(const QString &text)
{
    trip.clear();
    const qsizetype length = text.size();
    // Blanks the flight number as well, but the stations and times of the previous leg stay.
    if (length == 4) {
        fltNumber.clear();
        return;
    }
    qsizetype from = 1;
    if (length >= 19 && length <= 22) {
        trip = QStringLiteral("TRIP ") + text.left(4);
        from = 5;
    } else if (length < 15 || length > 18) {
        return;
    }
    // The flight number takes what the fixed fields behind it leave.
    const qsizetype w = length - 14 - (from - 1);
    fltNumber = velk::mid(text, from, w);
    dCity = velk::mid(text, from + w, 3);
    dtime = velk::mid(text, from + w + 3, 4);
    aCity = velk::mid(text, from + w + 7, 3);
    aTime = velk::mid(text, from + w + 10, 4);
}

QString legText(const QString &flightNumber, const QString &departCity, const QString &departTime,
                const QString &arriveCity, const QString &arriveTime)
{
    return flightNumber + departCity + departTime + arriveCity + arriveTime;
}

QString hotelKey(const QString &pairing, int month, int startDay)
{
    return pairing + velk::format(month, u"0#") + velk::format(startDay, u"0#");
}

HotelLines HotelLines::of(const QString &hotelText)
{
    HotelLines lines;
    const qsizetype open = hotelText.indexOf(QLatin1Char('('));
    const qsizetype transport = hotelText.indexOf(QStringLiteral("trans"));
    lines.name = (open < 0 ? hotelText : hotelText.left(open)).trimmed().left(25);
    QString inside;
    if (open >= 0) {
        // The part runs to the next "(", to "trans" or to the end, not to ")". So "Inn (555) trans
        // Van" gives the detail "(555)", its closing parenthesis coming from the text itself.
        qsizetype end = hotelText.indexOf(QLatin1Char('('), open + 1);
        if (end < 0)
            end = hotelText.size();
        if (transport >= 0 && transport < end)
            end = transport;
        // A "trans" ahead of the parenthesis puts end before open; inside then stays empty and the
        // detail is a lone "(".
        if (end > open + 1)
            inside = hotelText.mid(open + 1, end - open - 1);
    }
    lines.detail = QStringLiteral("(") + inside.trimmed();
    return lines;
}

std::optional<HotelLines> hotelForDay(const QString &dayKey,
                                      const velk::CaseInsensitiveDict<QString> *hotelKeys,
                                      const velk::CaseInsensitiveDict<QString> *hotelData,
                                      const velk::CaseInsensitiveDict<QString> *hotelList)
{
    if (!hotelKeys || !hotelKeys->hasKey(dayKey))
        return std::nullopt;
    const QStringList reference = hotelKeys->value(dayKey).split(QLatin1Char(','));
    // value() answers an empty string past the end, so a reference without a comma is no
    // out-of-range access.
    const QString key = reference.value(0);
    const qint32 day = velk::valInt(reference.value(1));
    if (!hotelData || !hotelList || !hotelData->hasKey(key))
        return std::nullopt;
    const QString index = hoteltext::findHotelIndex(hotelData->value(key), day);
    if (!hotelList->hasKey(index))
        return std::nullopt;
    return HotelLines::of(hotelList->value(index));
}
