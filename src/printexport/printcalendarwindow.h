#pragma once

#include <QWidget>

#include "printexport/printcalendarpage.h"

class PrintCalendar;
class QLabel;
class QPushButton;

// The home of the printed month of a line: a window that is never shown,
// made by each calendar print command, filled with the selected line's
// duty days or legs and hotel keys, printed as one page and closed.
class printCalendarWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(printCalendarWindow)

public:
    // The window, made (hidden) when none is open; making it runs its open
    // sequence.
    static printCalendarWindow *instance();
    // The open window, or none (makes nothing).
    static printCalendarWindow *openInstance();

    static constexpr QSize kDesignSize{635, 804};

    // --- Controls ---------------------------------------------------------
    PrintCalendar *PrintCalendar1() const { return m_printCalendar1; }
    QPushButton *PushButton1() const { return m_pushButton1; }
    QPushButton *PushButton2() const { return m_pushButton2; }
    QLabel *NameStaticText() const { return m_nameStaticText; }
    QLabel *LineStaticText() const { return m_lineStaticText; }
    QLabel *MonthYearStaticText() const { return m_monthYearStaticText; }

    // --- Handlers ---------------------------------------------------------
    // The calendar's open: the bid month and the pilot's vacation days.
    void PrintCalendar1_Open();
    // Print: the page, then the window closes.
    void PushButton1_Action();
    // Cancel: the window closes.
    void PushButton2_Action();

    // --- Filling and printing ---------------------------------------------
    // The selected line's duty days (three entries a day) or legs (one entry
    // each). Nothing happens without a selected row. A pairing of the line
    // that the month lacks is told as corrupt bid data and closes the
    // window; the answer is then false.
    bool loadCalendarEvents();
    bool loadLegEvents();
    // The hotel reference of each day of the selected line's pairings; a
    // missing pairing closes the window without a message (false).
    bool loadCalendarHotels();
    // The system's print dialog, then the page with the header and the
    // calendar; nothing when the pilot cancels.
    void printPrintCalendar();
    // The page's header from the settings and the open month.
    printcalendarpage::Header pageHeader() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    printCalendarWindow();
    void buildControls();
    void Event_Open();
    // Fills the calendar's entries with a loader; a missing pairing is told
    // and closes the window.
    template <typename Load> bool loadEvents(Load load);

    PrintCalendar *m_printCalendar1 = nullptr;
    QLabel *m_nameStaticText = nullptr;
    QLabel *m_monthYearStaticText = nullptr;
    QLabel *m_lineStaticText = nullptr;
    QPushButton *m_pushButton2 = nullptr;
    QPushButton *m_pushButton1 = nullptr;
};
