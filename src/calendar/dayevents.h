#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include "calendar/calendarevent.h"
#include "calendar/calendarstyle.h"
#include "calendar/textmeasure.h"

struct LegTextFields;

// One piece of text of an entry's line, at its left edge.
struct TextPiece
{
    QString text;
    int x = 0;
};

// One line of a day cell: the entry it shows (-1 for the printed "Trip"
// label), its pieces, colour and baseline, and the band it occupies.
struct EventLine
{
    qsizetype eventIndex = -1;
    QList<TextPiece> pieces;
    QColor colour;
    int baseline = 0;
    QRect location;
};

// Where a cell's entries go and how they read.
struct DayEventsInput
{
    CalendarKind kind = CalendarKind::Main;
    velk::Date cellDate;
    int x = 0; // the text area's left edge
    int y = 0; // the cell's top edge
    int cellWidth = 0;
    int dayNumberBoxHeight = 0;
    int shownMonth = 0;     // month number of the month on show
    bool printLegs = false; // the printed month by legs (else by days)
};

// The lines of the entries that lie on the cell's day, in list order, one
// below the other and each cut to the cell's width; font measures the text
// in the font and size the lines are drawn in. The printed month by legs
// takes each leg text apart through legs (which keeps the last leg's
// columns) and heads the cell of a pairing's first day with its name.
QList<EventLine> layOutDayEvents(const DayEventsInput &input, const CalendarEventList &events,
                                 const TextMeasure &font, LegTextFields &legs);

// The colour of an entry's text on a calendar of the kind.
QColor eventColour(CalendarKind kind, const velk::Date &from, int shownMonth);

// The text of an entry's line on the screen calendars: a blank and the
// summary for an all-day entry, else its time (without ":00") first.
QString eventLineText(const CalendarEvent &event);
