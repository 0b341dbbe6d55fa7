#pragma once

#include <QString>

class MonthCalendar;
class QPainter;
class QPrinter;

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

// Draws the page into a painter whose unit is the point.
void draw(QPainter &page, const Header &header, MonthCalendar &calendar);

// Draws the page on a printer that the print dialog has set up.
void print(QPrinter &printer, const Header &header, MonthCalendar &calendar);

} // namespace printcalendarpage
