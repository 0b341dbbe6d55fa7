#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

class MonthCalendar;
class QPainter;
class QPagedPaintDevice;

// The one printed page of a line's month: a framed header with the pilot's
// position and name, the domicile and line, the month, and the calendar
// below it. Measures are points from the top left of the printable area.
namespace printcalendarpage {

struct Header
{
    QString positionTitle; // "Captain" or "First Officer"
    QString pilotName;     // first name, a blank, last name
    QString lineText;      // domicile, "Line" and the line number
    QString monthText;     // month name and year
};

// "Captain" for the position "CAPT" (any case), else "First Officer".
QString positionTitle(const QString &position);

Header header(const QString &position, const QString &firstName, const QString &lastName,
              const QString &domicile, const QString &lineNumber, const QString &bidMonth,
              int bidYear);

// Where the calendar goes on the page and how large it is.
constexpr int kCalendarLeft = 12;
constexpr int kCalendarTop = 50;
constexpr int kCalendarWidth = 560;
constexpr int kCalendarHeight = 689;
// The whole drawing: the header above and the calendar below it.
constexpr QSizeF kDrawingSize{kCalendarLeft + kCalendarWidth, kCalendarTop + kCalendarHeight};

// Draws the page into a painter whose unit is the point.
void draw(QPainter &page, const Header &header, MonthCalendar &calendar);

// Where the drawing goes in a printable area (in points, from its top left):
// at its own size where it fits, else made smaller, keeping its proportions,
// until it fits, and then centred across the area.
struct Placement
{
    qreal scale = 1;
    QPointF offset;
};
Placement placement(const QSizeF &printableArea);

// Draws the page on a printer that the print dialog has set up, fitted to
// the printable area of the chosen paper, orientation and margins.
void print(QPagedPaintDevice &printer, const Header &header, MonthCalendar &calendar);

} // namespace printcalendarpage
