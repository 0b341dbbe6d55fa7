#pragma once

#include <optional>

#include <QString>

#include "text/cidict.h"

// The columns of one leg text: flight number, departure station and time,
// arrival station and time run together, optionally behind a four-character
// pairing number. A text of an unexpected length leaves the columns of the
// previous leg standing, so one object is kept across a printout.
struct LegTextFields
{
    QString trip;
    QString fltNumber;
    QString dCity;
    QString dtime;
    QString aCity;
    QString aTime;

    // Takes a leg text apart; the form is told by its length alone.
    void convertEventText(const QString &text);
};

// The leg text of one leg: flight number (1 to 4 characters), departure
// station, departure time, arrival station and arrival time.
QString legText(const QString &flightNumber, const QString &departCity, const QString &departTime,
                const QString &arriveCity, const QString &arriveTime);

// The hotel key of a pairing: its name, then its month and start day as two
// digits each ("A1230305").
QString hotelKey(const QString &pairing, int month, int startDay);

// The two lines a printed day cell shows of its hotel: the name part (at most
// 25 characters) and "(" with the part in parentheses, cut before any
// transport part.
struct HotelLines
{
    QString name;
    QString detail;

    static HotelLines of(const QString &hotelText);
};

// The hotel a printed day cell shows: the day's hotel reference in hotelKeys
// (hotel key "," day number), the hotel index of that day in hotelData and
// its text in hotelList. None when any of them is missing.
std::optional<HotelLines> hotelForDay(const QString &dayKey,
                                      const velk::CaseInsensitiveDict<QString> *hotelKeys,
                                      const velk::CaseInsensitiveDict<QString> *hotelData,
                                      const velk::CaseInsensitiveDict<QString> *hotelList);
