/*
 * Computes where everything in a month grid goes, without painting anything. layOutMonth takes the
 * month's bounds, derives the number of week rows and from that the cell size, then places the day
 * names, the cells and the lines. The cells run in date order from the Sunday on or before the
 * first of the month, so they include days of the neighbouring months. Text widths come from the
 * measure passed in, which has to match the font used for drawing.
 */
#include "calendar/monthgrid.h"

#include <cmath>

#include <QStringList>

#include "text/textvalue.h"

namespace {

// A real-valued pixel position: the fraction is dropped.
int pixel(double value)
{
    return velk::truncToInt32(value);
}

QStringList dayNamesFor(const MonthGridInput &input, const TextMeasure &font, int cellWidth)
{
    const QStringList full = QString::fromLatin1(kFullDayNames).split(QLatin1Char('-'));
    const QStringList brief = QString::fromLatin1(kShortDayNames).split(QLatin1Char('-'));
    QStringList initials;
    for (const QString &name : brief)
        initials.append(name.left(1));
    // One name that is too wide rejects the whole set, so the strip never mixes full and short
    // names. A name exactly as wide as the cell still fits.
    const auto allFit = [&](const QStringList &names) {
        for (const QString &name : names) {
            if (font.width(name) > cellWidth)
                return false;
        }
        return true;
    };
    switch (input.dayNameStyle) {
    case 1:
        return brief;
    case 2:
        return initials;
    default:
        break;
    }
    if (allFit(full))
        return full;
    if (allFit(brief))
        return brief;
    // The last resort, returned without checking that the initials fit.
    return initials;
}

bool isWeekend(const CalendarTraits &traits, int dayOfWeek)
{
    // Days count from 1 for Sunday to 7 for Saturday.
    return dayOfWeek == 1 || (traits.saturdayIsWeekend && dayOfWeek == 7);
}

} // namespace

MonthBounds MonthBounds::of(const velk::Date &dayOfMonth)
{
    MonthBounds b;
    b.firstOfMonth = dayOfMonth.addDays(-(dayOfMonth.day() - 1));
    velk::Date next = b.firstOfMonth;
    next.setMonth(next.month() + 1);
    // Stepping back from the next month's first gives the right length in leap years too: 17
    // February 2024 leads to 1 February, then 1 March, then 29 February.
    b.lastOfMonth = next.addDays(-1);
    b.lastOfPreviousMonth = b.firstOfMonth.addDays(-1);
    return b;
}

int weekRows(CalendarKind kind, const MonthBounds &bounds)
{
    if (!CalendarTraits::of(kind).rowsFollowMonth)
        return 6;
    // The weeks the month touches, and one more.
    const int leading = bounds.firstOfMonth.dayOfWeek() - 1;
    // Adding 6 before dividing rounds up to whole weeks. For 30 days starting on a Wednesday,
    // leading is 3 and (30 + 3 + 6) / 7 is 5, so the result is 6 rows.
    return (bounds.lastOfMonth.day() + leading + 6) / 7 + 1;
}

MonthGrid layOutMonth(const MonthGridInput &input, const TextMeasure &font)
{
    const CalendarTraits &traits = CalendarTraits::of(input.kind);
    MonthGrid grid;
    grid.bounds = MonthBounds::of(input.calendarDate);
    grid.dayNumberBoxHeight = input.fontSize + 4;
    grid.rows = weekRows(input.kind, grid.bounds);
    // The rows must be known first. A height of 500 with a header of 20 and 6 rows gives 480 / 6 -
    // 1 = 79.
    grid.cellHeight = (input.size.height() - input.headerSize) / grid.rows - 1;
    grid.cellWidth = input.size.width() / 7 - 1;
    const int cw = grid.cellWidth;
    const int ch = grid.cellHeight;
    const int header = input.headerSize;

    const QStringList names = dayNamesFor(input, font, cw);
    for (int i = 0; i < 7; ++i) {
        const double w = font.width(names[i]);
        DayName name;
        name.text = names[i];
        // Centres the name over its column. With cw 99 and a name 40 wide, column 1 gives 99 - 1 +
        // 29.5 = 127.5, cut to 127; the print layout gives 128.
        name.x =
            traits.printLayout ? pixel(i * cw + (cw - w) / 2) : pixel(i * cw - 1 + (cw - w) / 2);
        name.baseline = traits.printLayout ? header - 3 : header - 1;
        name.colour = (i == 0 && traits.redSundayName) ? kSundayRed : kBlack;
        grid.dayNames.append(name);
    }

    const int shownMonth = grid.bounds.firstOfMonth.month();
    const QDate today = input.today.date();
    // A month starting on a Wednesday (day 4) goes back 3 days; one starting on a Sunday goes back
    // none.
    velk::Date d = grid.bounds.firstOfMonth.addDays(-(grid.bounds.firstOfMonth.dayOfWeek() - 1));
    for (int i = 1; i <= grid.rows * 7; ++i, d = d.addDays(1)) {
        GridCell cell;
        cell.date = d;
        // The row comes from the counter and the column from the weekday. They agree because the
        // first cell is a Sunday.
        cell.row = (i - 1) / 7;
        cell.column = d.dayOfWeek() - 1;
        const int left = cell.column * cw + 1;
        const int top = cell.row * ch + header + 2;
        cell.inShownMonth = d.month() == shownMonth;
        QColor background;
        if (!cell.inShownMonth) {
            background = input.colours.daysNotInMonthColor;
            cell.numberColour = input.colours.dayNumbersNotInMonthColor;
        } else if (isWeekend(traits, d.dayOfWeek())) {
            background = input.colours.WeekendCellColor;
            cell.numberColour = input.colours.WeekendNumberColor;
        } else {
            background = input.colours.WeekdayCellColor;
            cell.numberColour = input.colours.WeekdayNumberColor;
        }
        // Replaces only the background; the number keeps its weekday or weekend colour.
        if (cell.inShownMonth && d.date() == today && input.drawGraphics)
            background = input.colours.TodayCellColor;
        if (input.drawGraphics) {
            cell.background = background;
            // One pixel narrower than the cell, so the fill stops short of the next vertical line.
            // The highlight below takes the full width.
            cell.backgroundRect = QRect(left, top, cw - 1, ch);
        }
        // The function is tested first because calling an empty std::function throws.
        const bool picked = traits.picksDates && input.isSelected && input.isSelected(d);
        bool vacation = false;
        // Compares calendar days only, as the dates may carry different times of day.
        for (const velk::Date &day : input.vacationDates)
            vacation = vacation || day.date() == d.date();
        cell.highlighted = picked || vacation;
        if (cell.highlighted)
            cell.highlightRect = QRect(left, top, cw, ch);
        cell.number = QString::number(d.day());
        const double w = font.width(cell.number);
        // Print puts the number 3 pixels short of the cell's right edge; the others centre it.
        // With cw 99, column 2 and a width of 14, that is 280 in print and 240 otherwise.
        cell.numberX = traits.printLayout ? pixel((cell.column + 1) * cw - w - 3)
                                          : pixel(cell.column * cw + cw / 2.0 - w / 2);
        cell.numberBaseline = header + grid.dayNumberBoxHeight + cell.row * ch - 2;
        cell.eventsX = traits.printLayout ? left : left + 7;
        cell.eventsY = top;
        grid.cells.append(cell);
    }

    if (input.drawGraphics) {
        // Only the inner lines are listed; the outline supplies the outer edges. Without graphics
        // both stay empty, so the drawing code needs no check of its own.
        for (int k = 1; k < grid.rows; ++k)
            grid.lines.append(QLine(0, header + 1 + k * ch, 7 * cw, header + 1 + k * ch));
        for (int k = 1; k <= 6; ++k)
            grid.lines.append(QLine(k * cw, header + 1, k * cw, grid.rows * ch + header));
        grid.outline = QRect(0, header + 1, 7 * cw + 1, grid.rows * ch);
    }
    return grid;
}
