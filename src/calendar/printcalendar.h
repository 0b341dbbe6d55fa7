#pragma once

#include <optional>

#include "calendar/monthcalendar.h"
#include "text/cidict.h"

// The printed month of a line: drawn onto a page by the print window, by
// duty days (three texts a day) or by legs (a small table of legs a day,
// headed by the pairing on its first day), with each day's hotel when the
// settings ask for hotels on calendars.
class PrintCalendar final : public MonthCalendar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintCalendar)

public:
    explicit PrintCalendar(QWidget *parent = nullptr);

    // Takes a leg text apart into the leg columns below.
    void convertEventText(const QString &text) { m_legs.convertEventText(text); }
    const LegTextFields &legColumns() const { return m_legs; }
    // Draws a day's hotel, two small lines centred in the cell, when the
    // hotel data names one for it.
    void DrawHotels(const velk::Date &date, QPainter &g, int x, int y);

    // The month by legs (true) or by duty days; the print window sets it
    // for each print.
    bool printLegs = false;
    // The short-date text of each day of the printed line to its hotel
    // reference (hotel key "," day number); made by the print window.
    std::optional<velk::CaseInsensitiveDict<QString>> hotelKeys;
    // The month's hotel data and hotel texts (the main window's); none when
    // no hotel file was read.
    const velk::CaseInsensitiveDict<QString> *hotelData = nullptr;
    const velk::CaseInsensitiveDict<QString> *hotelList = nullptr;

protected:
    void drawCellExtras(QPainter &g, const GridCell &cell) override;

private:
    QFont eventFont() const override;
    bool printsLegs() const override { return printLegs; }
};
