/*
 * Turns the entries of one day into lines of placed text, without drawing them. layOutDayEvents()
 * takes the day's entries from the list, builds and shortens each text, and moves an offset down
 * by one font height per entry. The kind and printLegs choose between three layouts: screen, print
 * by days and print by legs. Only the last one writes to the caller's LegTextFields.
 */
#include "calendar/dayevents.h"

#include "calendar/legtext.h"
#include "text/textvalue.h"

QColor eventColour(CalendarKind kind, const velk::Date &from, int shownMonth)
{
    // Only month numbers are compared; the year plays no part.
    const bool inMonth = from.month() == shownMonth;
    switch (kind) {
    case CalendarKind::Main:
        if (!inMonth)
            return kOtherMonthEventGrey;
        return from.dayOfWeek() == 1 ? kSundayRed : kBlack;
    case CalendarKind::Constraint:
        return inMonth ? kBlack : kOtherMonthEventRed;
    case CalendarKind::Print:
        break;
    }
    return kBlack;
}

QString eventLineText(const CalendarEvent &event)
{
    if (event.AllDayEvent)
        return QLatin1Char(' ') + event.Summary;
    QString time = event.FromDate.shortTime();
    // A full hour loses its minutes: "14:00" becomes "14", while "14:30" stays as it is.
    time.remove(QStringLiteral(":00"));
    return time + QLatin1Char(' ') + event.Summary;
}

QList<EventLine> layOutDayEvents(const DayEventsInput &input, const CalendarEventList &events,
                                 const TextMeasure &font, LegTextFields &legs)
{
    QList<EventLine> lines;
    const QList<qsizetype> onDay = events.eventsOn(input.cellDate);
    if (onDay.isEmpty())
        return lines;
    const bool print = input.kind == CalendarKind::Print;
    // Distance from the cell's top to the first baseline. With a font height of 12 and a box
    // height of 15 it is 24 on screen, 17 by legs and 22 by days.
    int offset = 0;
    if (!print)
        offset = font.height + input.dayNumberBoxHeight - 3;
    else if (input.printLegs)
        offset = input.dayNumberBoxHeight + 2;
    else
        offset = font.height + input.dayNumberBoxHeight - 5;
    // Several legs can fall on a pairing's first day; this flag keeps the label to one per cell.
    bool labelPending = true;
    const int x = input.x;
    for (const qsizetype index : onDay) {
        const CalendarEvent &event = events.at(index);
        const QString text =
            ShortenString(print ? event.Summary : eventLineText(event), font, input.cellWidth);
        EventLine line;
        line.eventIndex = index;
        line.colour = eventColour(input.kind, event.FromDate, input.shownMonth);
        line.baseline = input.y + offset;
        if (print && input.printLegs) {
            legs.convertEventText(text);
            // Right-aligns the flight number so that it ends at x + 17, two short of the departure
            // station: a number 12 wide starts at x + 5.
            const int numberX = velk::truncToInt32(x + 17 - font.width(legs.fltNumber));
            line.pieces = {{legs.fltNumber, numberX},
                           {legs.dCity, x + 19},
                           {legs.dtime, x + 31},
                           {legs.aCity, x + 49},
                           {legs.aTime, x + 61}};
            if (labelPending && event.FromDate.day() == event.pairingStartDate.day()) {
                // The label stands at a fixed height and leaves offset alone, so it does not push
                // the legs down. It keeps eventIndex -1 and an empty location.
                EventLine label;
                label.colour = kBlack;
                label.baseline = input.y + 10;
                label.pieces = {{QStringLiteral("Trip"), x + 1}, {event.pairing, x + 19}};
                lines.append(label);
                labelPending = false;
            }
        } else if (print) {
            line.pieces = {{text, x + 25}};
            line.baseline += 15;
        } else {
            line.pieces = {{text, x}};
        }
        // The band of the line as drawn, as wide as a cell.
        line.location = QRect(x, input.y + offset - font.height, input.cellWidth, font.height);
        lines.append(line);
        offset += font.height;
    }
    return lines;
}
