#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QMainWindow>
#include <QStringList>

#include "model/trips.h"
#include "pairingevents.h"
#include "pairinghandoff.h"
#include "pairingmonth.h"
#include "text/date.h"

class QPushButton;
class StyleGrid;

// The window that shows one pairing of the open month day by day on a grid,
// prints it, and hands it to the calendar export and the FFDO copy. There is
// one window per pairing, titled with the pairing's name; all of them keep
// their bounds in the one settings entry "PairingWindowStyled".
class PairingWindowStyled final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PairingWindowStyled)

public:
    // Where a window finds the open month; the main window's by default.
    using MonthSource = std::function<PairingMonth()>;

    // The windows the iCal and FFDO buttons show, shared with the list-box
    // pairing window; a button whose windows are not there yet stays
    // disabled.
    using HandOff = pairinghandoff::HandOff;
    static HandOff &handOff() { return pairinghandoff::hooks(); }
    // Run before the iCal button looks for calendars: makes the pilot's
    // calendars when there are none yet, or answers why they could not be.
    static std::function<std::optional<QString>()> &prepareCalendars()
    {
        return pairinghandoff::prepareCalendars();
    }

    // The content area's design size; the window cannot be resized.
    static constexpr QSize kDesignSize{550, 548};

    // Shows a pairing of the open month, by name in any letter case, with
    // its start date when known (the month calendar knows it, the pairing
    // finder does not). An empty name does nothing; a name the month lacks
    // tells the pilot "Pairing <name> not found!". When the pairing's window
    // is open it comes to the front as it is (keeping its own start date);
    // otherwise a new window shows it. Answers the window shown, if any.
    static PairingWindowStyled *showPairing(const QString &name,
                                            const std::optional<velk::Date> &startDate);
    static PairingWindowStyled *showPairing(const QString &name,
                                            const std::optional<velk::Date> &startDate,
                                            const MonthSource &month);
    // The open pairing window titled name (in any letter case), or none.
    static PairingWindowStyled *findOpen(const QString &name);

    // --- Controls ---------------------------------------------------------
    StyleGrid *pairingStyleGrid() const { return m_pairingStyleGrid; }
    QPushButton *Close() const { return m_close; }
    QPushButton *iCal() const { return m_iCal; }
    QPushButton *FFDO() const { return m_ffdo; }
    QPushButton *Print() const { return m_print; }

    // --- Button handlers --------------------------------------------------
    void Close_Action();
    // Checks for a calendar, then builds and hands over the events.
    void iCal_Action();
    // Hands the pairing to the FFDO copy, through the start-date prompt when
    // the window has no start date.
    void FFDO_Action();
    // The printout with hotels when the pilot wants hotels and the month
    // has hotel data, else the plain one.
    void Print_Action();

    // Fills the grid with a pairing: title and pairingNumber become its
    // name, trips1 the pairing, pairingStartDate the date when one is given;
    // the days' event descriptions are appended.
    void displayStyledPairing1(const TripsRef &trip, const std::optional<velk::Date> &startDate);
    // Rebuilds the events (one per paid day from the start date) and shows
    // the calendar export, or the start-date prompt while there is no date.
    void pairingCalendarEvents();
    // The print dialog, then the pairing's printout without or with hotels.
    void printStyledPairing();
    void printStyledPairingHotels();

    // The pairing the window's name stands for in the open month, else the
    // one the window holds (another month may have been opened since).
    TripsRef currentPairing() const;

    // The events as the export writes them, each day's summary, date and
    // description side by side.
    QList<pairingevents::PairingEvent> iCalPairingEvents() const;

    // --- What the window shows and hands over ------------------------------
    QString pairingNumber;
    std::optional<velk::Date> pairingStartDate;
    TripsRef trips1;
    QStringList iCalPairingSummary;
    QList<velk::Date> iCalPairingEventDate;
    QStringList iCalPairingDescription;

protected:
    void closeEvent(QCloseEvent *event) override;

    // The hotel lookup's working values: the hotel text of the last layover,
    // its index, and the pairing's key into the month's hotel data.
    QString hotel;
    QString hotelIndex;
    QString hotelKey;

private:
    explicit PairingWindowStyled(MonthSource month);
    void buildControls();
    void Event_Open();
    // Enables iCal and FFDO while the windows they hand over to exist.
    void refreshHandOffButtons();

    MonthSource m_month;
    StyleGrid *m_pairingStyleGrid;
    QPushButton *m_close;
    QPushButton *m_iCal;
    QPushButton *m_ffdo;
    QPushButton *m_print;
};
