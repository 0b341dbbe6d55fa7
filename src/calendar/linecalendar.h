#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "text/cidict.h"
#include "text/date.h"

class BidMonth;
class CalendarEventList;
class Lines;
class Trips;

// The selected line's days as the calendar export reads them: one station,
// date and description per pairing day, in pairing and day order. The three
// lists always hold the same number of entries.
struct LineCalendarExport
{
    QStringList iCalSummary;
    QList<velk::Date> iCalEventDate;
    QStringList iCalDescription;

    void clear();
};

// The month's hotel dictionaries and whether the pilot wants hotels shown.
struct HotelSource
{
    const velk::CaseInsensitiveDict<QString> *hotelData = nullptr;
    const velk::CaseInsensitiveDict<QString> *hotelList = nullptr;
    bool showHotels = false;

    // The hotel text of night k of the pairing with the hotel key: empty
    // when hotels are not shown or no hotel file was read, "No Hotel Data
    // Available" when the data has none, else the hotel's text cut before
    // its transport part.
    QString hotelText(const QString &hotelKey, qint32 night) const;
};

// Fills a calendar with the line's pairing days (three entries a day: the
// day's end, its station and its start, times of report and release on a
// reserve line) and the export lists. Stops at a pairing the month lacks
// and answers its name; the entries and export days of the pairings before
// it stay. Answers the empty text when every pairing was found. today is
// the date the refresh runs on.
QString fillLineCalendar(const Lines &line, const BidMonth &month, const HotelSource &hotels,
                         const velk::Date &today, CalendarEventList &events,
                         LineCalendarExport &out);

// The descriptions of a pairing's duty days: the first with its report time,
// each with its leg lines and, but the last, the hotel of the night after it.
QStringList dutyDayDescriptions(const Trips &trip, const QString &hotelKey,
                                const HotelSource &hotels);

// The pairing a press on a day opens: of the entries whose pairing day has
// the pressed day and month (the year is not looked at), the last in list
// order names it, with its start date moved into the bid month and year.
// Without such an entry the name is empty and the start is now in the bid
// month and year.
struct PairingOnDay
{
    QString pairing;
    velk::Date start;
};
PairingOnDay pairingOnDay(const CalendarEventList &events, const velk::Date &pressed, int month,
                          int year, const velk::Date &now);
