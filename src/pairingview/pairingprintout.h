#pragma once

#include <optional>

#include <QColor>
#include <QList>
#include <QString>

#include "text/cidict.h"
#include "text/date.h"

class Trips;

// The printed page of a pairing as a list of texts at positions in points,
// built without a printer: a title, column headings, a row per leg, a closing
// row per duty day (with the layover's hotel in the printout with hotels) and
// the totals. Rows that would pass the end of a page go on a new page under
// the title and headings again.
namespace pairingprintout {

// How a text stands at its x: from it, ending at it, or centred on it.
enum class Align { Left, Right, Centre };

struct DrawText
{
    int page = 0; // from 0
    QString text;
    qreal x = 0;
    qreal y = 0; // the baseline
    Align align = Align::Left;
    QColor colour;
    bool bold = false;
};

// The page as the printer gives it, in points: the height of a line of the
// body font, how far its letters reach below the baseline, and the height
// of the printable area.
struct PageMetrics
{
    qreal textHeight = 10;
    qreal descent = 2;
    qreal pageHeight = 720;
};

// The month's hotel dictionaries, none until a hotel file has been read.
struct Hotels
{
    const velk::CaseInsensitiveDict<QString> *hotelData = nullptr;
    const velk::CaseInsensitiveDict<QString> *hotelList = nullptr;
};

struct Printout
{
    QList<DrawText> texts;
    int pageCount = 1;
    // The printout with hotels looks these up as the pairing window does;
    // the window keeps them afterwards.
    QString hotelKey;
    QString hotelIndex;
    QString hotel;
};

// The body font's size in points; the font is the system's.
inline constexpr int kTextSize = 8;

// The plain printout of a pairing named pairingNumber that starts on start
// (none: the date column stays empty).
Printout layout(const Trips &trip, const QString &pairingNumber,
                const std::optional<velk::Date> &start, const PageMetrics &page);

// The printout with hotels: after each duty day but the last, the layover's
// hotel from the hotel dictionaries under the pairing's hotel key (its name
// and the start date's month and day; priorHotelKey without a start date).
Printout layoutWithHotels(const Trips &trip, const QString &pairingNumber,
                          const std::optional<velk::Date> &start, const PageMetrics &page,
                          const Hotels &hotels, const QString &priorHotelKey);

} // namespace pairingprintout
