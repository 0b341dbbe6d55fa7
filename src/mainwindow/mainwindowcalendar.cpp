#include <exception>

#include <QLabel>

#include "calendar/linecalendar.h"
#include "calendar/monthcalendar.h"
#include "linelist/brixlistbox.h"
#include "linelist/linecolours.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "settings/prefsmodule.h"
#include "text/date.h"
#include "widgets/messages.h"

const QString &MainWindow::corruptBidData()
{
    static const QString text = QStringLiteral(
        "The bid data is corrupt. The pairing numbers in the PS file do not match the pairing "
        "numbers in the TRIPS file. This can happen when pairings are split and the split "
        "pairing is not added to the TRIPS file. Redownload the bid data. If the problem "
        "persists bid manually or contact crew planning to see if new bid data will be "
        "available.");
    return text;
}

void MainWindow::setUpCalendar()
{
    connect(Calendar1, &MonthCalendar::Open, this, [this] { Calendar1_Open(); });
    connect(Calendar1, &MonthCalendar::Change, this,
            [this](const std::optional<velk::Date> &date) { Calendar1_Change(date); });
    // After the preferences are saved: the vacation days again, redrawn.
    refreshVacationDates = [this] {
        Calendar1->VacationDates();
        Calendar1->update();
    };
    // The vacation periods are expanded before the first month opens.
    Calendar1->Event_Open();
}

void MainWindow::Calendar1_Open()
{
    Calendar1->VacationDates();
}

void MainWindow::refreshCalendar()
{
    calendarExport.clear();
    const int row = lineList().selRow();
    if (row < 0 || row >= ListBox1->ListCount())
        return;
    Calendar1->ClearEvents();
    showSelectedLineNumber();
    const qint32 index = ListBox1->RowTag(row);
    if (index < 0 || index >= m_month->AllLines.size())
        return;
    try {
        const QString missing =
            fillLineCalendar(*m_month->AllLines.at(index), *m_month, hotelSource(),
                             velk::Date::now(), Calendar1->Events, calendarExport);
        // The window stays open: the rest of the month can still be read.
        if (!missing.isEmpty())
            velk::Messages::msgBox(corruptBidData());
    } catch (const std::exception &e) {
        velk::Messages::show(
            {QStringLiteral("refreshCalendar method"), QString::fromUtf8(e.what()), {}});
    }
}

LineCalendarExport MainWindow::selectedLineDays() const
{
    LineCalendarExport days;
    const Lines *line = selectedLine();
    if (!line)
        return days;
    // The line the export names, which need not be the one the calendar
    // shows (the row clicked last).
    CalendarEventList entries;
    try {
        // The days before a pairing the month lacks are exported, and the
        // pilot is told.
        if (!fillLineCalendar(*line, *m_month, hotelSource(), velk::Date::now(), entries, days)
                 .isEmpty())
            velk::Messages::msgBox(corruptBidData());
    } catch (const std::exception &e) {
        velk::Messages::show(
            {QStringLiteral("selectedLineDays method"), QString::fromUtf8(e.what()), {}});
    }
    return days;
}

HotelSource MainWindow::hotelSource() const
{
    return {hotelData ? &*hotelData : nullptr, hotelList ? &*hotelList : nullptr,
            prefsModule::myShowHotelCheckBox};
}

void MainWindow::setLineNumberColors()
{
    linelist::setLineNumberColors(*StaticTextLine, *LineNumber, m_month->AllLines);
}

void MainWindow::Calendar1_Change(const std::optional<velk::Date> &date)
{
    // A press on the header band names no day.
    if (!date)
        return;
    const PairingOnDay found = pairingOnDay(Calendar1->Events, *date, m_month->folderMonthNumber,
                                            m_month->bidYear, velk::Date::now());
    loadPairingStyleGrid(found.pairing, found.start);
}
