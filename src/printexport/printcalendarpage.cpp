/*
 * Paints a header and a month calendar as one drawing measured in points, and fits that drawing to
 * a page. print opens a painter on the device, makes its unit a point, applies the shift and scale
 * that placement answers for the printable area, and hands over to draw. draw paints the header's
 * texts and frame first and then lets the calendar paint below them.
 */
#include "printexport/printcalendarpage.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include "calendar/monthcalendar.h"

namespace printcalendarpage {

namespace {

constexpr int kTextSize = 12;
constexpr int kMonthSize = 22;
const QColor kFrame(68, 68, 68);

// The page's font: the system's, at a size in points (the painter's unit).
QFont pageFont(int size, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Pixels here are painter units, which print has already scaled to points. A point size would
    // be converted by the device's resolution and then scaled a second time.
    font.setPixelSize(size);
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

} // namespace

QString positionTitle(const QString &position)
{
    return position.compare(u"CAPT", Qt::CaseInsensitive) == 0 ? QStringLiteral("Captain")
                                                               : QStringLiteral("First Officer");
}

Header header(const QString &position, const QString &firstName, const QString &lastName,
              const QString &domicile, const QString &lineNumber, const QString &bidMonth,
              int bidYear)
{
    return {positionTitle(position), firstName + u' ' + lastName,
            domicile + QStringLiteral(" Line ") + lineNumber,
            bidMonth + u' ' + QString::number(bidYear)};
}

void draw(QPainter &page, const Header &header, MonthCalendar &calendar)
{
    page.save();
    page.setPen(Qt::black);

    const QFont text = pageFont(kTextSize, false);
    page.setFont(text);
    const QFontMetricsF metrics(text, page.device());
    // The point is the left end of the text's baseline, so the name goes one font height below the
    // title.
    page.drawText(QPointF(17, 14), header.positionTitle);
    page.drawText(QPointF(17, 14 + metrics.height()), header.pilotName);
    // Ends at x 562.
    page.drawText(QPointF(int(562 - metrics.horizontalAdvance(header.lineText)), 14),
                  header.lineText);

    const QFont month = pageFont(kMonthSize, true);
    page.setFont(month);
    const QFontMetricsF monthMetrics(month, page.device());
    // Centred on x 291.
    page.drawText(QPointF(int(291 - monthMetrics.horizontalAdvance(header.monthText) / 2), 32),
                  header.monthText);

    QPen frame(kFrame);
    frame.setWidthF(1);
    page.setPen(frame);
    page.setBrush(Qt::NoBrush);
    page.drawRect(QRectF(12, 0, 554, 49));
    // The frame's sides run on from its bottom at 49 down to 65, past the calendar's top at 50.
    page.drawLine(QPointF(12, 49), QPointF(12, 65));
    page.drawLine(QPointF(565, 49), QPointF(565, 65));

    calendar.resize(kCalendarWidth, kCalendarHeight);
    page.translate(kCalendarLeft, kCalendarTop);
    calendar.DrawCalendarInto(page);
    page.restore();
}

Placement placement(const QSizeF &printableArea)
{
    // The drawing is 572 by 739 points. An area of 720 by 540 gives min(1, 1.26, 0.73), so the
    // drawing shrinks to about 418 wide and starts 151 from the left.
    const qreal fit = std::min({1.0, printableArea.width() / kDrawingSize.width(),
                                printableArea.height() / kDrawingSize.height()});
    if (fit >= 1)
        return {};
    return {fit, QPointF((printableArea.width() - kDrawingSize.width() * fit) / 2, 0)};
}

void print(QPagedPaintDevice &printer, const Header &header, MonthCalendar &calendar)
{
    QPainter page(&printer);
    if (!page.isActive())
        return;
    // One unit is one point.
    page.scale(printer.logicalDpiX() / 72.0, printer.logicalDpiY() / 72.0);
    const Placement place = placement(printer.pageLayout().paintRect(QPageLayout::Point).size());
    // The offset is in unscaled points, so it comes before the scale; after it, the offset would
    // shrink too.
    page.translate(place.offset);
    page.scale(place.scale, place.scale);
    draw(page, header, calendar);
}

} // namespace printcalendarpage
