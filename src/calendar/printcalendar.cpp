/*
 * Supplies what the printed month adds to its base calendar: the font of a cell's events and the
 * hotel lines. Both work from public members the owner sets before painting: printLegs picks the
 * font, and the three hotel members feed the lookup.
 */
#include "calendar/printcalendar.h"

#include <QFontMetricsF>
#include <QPainter>

#include "calendar/legtext.h"
#include "settings/prefsmodule.h"
#include "text/textvalue.h"
#include "widgets/fixedfont.h"

namespace {

constexpr int kLegTextSize = 6;
constexpr int kDayTextSize = 11;
constexpr int kHotelTextSize = 6;

} // namespace

PrintCalendar::PrintCalendar(QWidget *parent) : MonthCalendar(CalendarKind::Print, parent) {}

QFont PrintCalendar::eventFont() const
{
    if (!printLegs) {
        QFont font = calendarFont();
        font.setPixelSize(kDayTextSize);
        return font;
    }
    // The legs line up in columns: Monaco, or a fixed-pitch face in its place.
    QFont font = velk::fixedPitchFont({QStringLiteral("Monaco")});
    font.setPixelSize(kLegTextSize);
    return font;
}

void PrintCalendar::drawCellExtras(QPainter &g, const GridCell &cell)
{
    if (prefsModule::myShowHotelCalendarCheckBox)
        DrawHotels(cell.date, g, cell.eventsX, cell.eventsY);
}

void PrintCalendar::DrawHotels(const velk::Date &date, QPainter &g, int x, int y)
{
    // hotelKeys is optional, so it goes over as a pointer, null while it holds no keys.
    const auto hotel =
        hotelForDay(date.shortDate(), hotelKeys ? &*hotelKeys : nullptr, hotelData, hotelList);
    if (hotel) {
        // The painter is the caller's: restore() gives back its font and pen.
        g.save();
        QFont font = calendarFont();
        font.setPixelSize(kHotelTextSize);
        g.setFont(font);
        g.setPen(kHotelRed);
        const QFontMetricsF metrics(font);
        // Centres on x + 40: a text 30 wide starts at x + 25.
        const auto centred = [&](const QString &text) {
            return velk::truncToInt32((x + 40) - metrics.horizontalAdvance(text) / 2);
        };
        g.drawText(QPoint(centred(hotel->name), y + 100), hotel->name);
        // The second baseline is y + 108.
        g.drawText(QPoint(centred(hotel->detail), y + 100 + kHotelTextSize + 2), hotel->detail);
        g.restore();
    }
}
