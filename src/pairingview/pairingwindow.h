#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QMainWindow>
#include <QStringList>

#include "pairinghandoff.h"
#include "text/date.h"

class QPushButton;
class QTableWidget;
class Trips;

// The older view of one pairing: its legs, duty-day summaries and totals
// as rows of a fourteen-column list, with Print, FFDO and calendar export.
// One window per pairing, titled with the pairing's name.
class PairingWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PairingWindow)

public:
    static constexpr QSize kDesignSize{590, 520};
    // Presses this close to the list's top edge fall on the headings.
    static constexpr int kHeadingHeight = 20;

    // The windows the export and FFDO buttons show, the same the grid
    // pairing window's buttons show; a button whose windows are not there
    // stays off.
    using HandOff = pairinghandoff::HandOff;
    static HandOff &handOff() { return pairinghandoff::hooks(); }

    // A new, empty window; displayPairing fills it.
    PairingWindow();
    // The open window titled name (in any letter case), or none.
    static PairingWindow *findOpen(const QString &name);

    // --- Controls -----------------------------------------------------------
    QTableWidget *ListBox3() const { return m_listBox3; }
    QPushButton *CloseButton1() const { return m_closeButton1; }
    QPushButton *PrintPushButton() const { return m_printPushButton; }
    QPushButton *exportToical() const { return m_exportToical; }
    QPushButton *FFDOPushButton() const { return m_ffdoPushButton; }

    // --- Handlers -----------------------------------------------------------
    // A press on the headings is swallowed: the list neither sorts nor
    // selects. y counts from the list's top edge.
    bool ListBox3_MouseDown(int x, int y) const;
    void CloseButton1_Action();
    // The print dialog, then the list's rows on paper.
    void PrintPushButton_Action();
    // Checks for a calendar, then builds and hands over the events.
    void exportToical_Action();
    // Hands the pairing to the FFDO copy, through the start-date prompt
    // when the window has no start date.
    void FFDOPushButton_Action();

    // Appends the pairing's rows, and names the window after the pairing.
    // A per-day value the pairing cannot answer raises velk::OutOfBounds,
    // leaving the rows added so far.
    void displayPairing(const std::shared_ptr<Trips> &pairing,
                        const std::optional<velk::Date> &startDate);
    // The list's rows as they stand, cell by cell.
    QList<QStringList> rowTexts() const;
    // Rebuilds the events (one per paid day from the start date) and shows
    // the calendar export, or its start-date prompt while there is no date.
    void pairingCalendarEvents();
    // The pairing the window's name stands for in the open month, else the
    // one the window shows (another month may have been opened since).
    std::shared_ptr<Trips> currentPairing() const;
    // "0305" for 5 March.
    static QString formatDate(const velk::Date &date);

    // --- What the window shows and hands over -------------------------------
    QString pairingNumber;
    std::optional<velk::Date> pairingStartDate;
    // The pairing shown, kept for when another month has been opened since.
    std::shared_ptr<Trips> trip;
    QStringList iCalPairingSummary;
    QList<velk::Date> iCalPairingEventDate;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The buttons follow the hand-offs installed since the window was made.
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void ListBox3_Open();
    void appendRow(const QStringList &cells);
    void refreshHandOffButtons();

    QTableWidget *m_listBox3;
    QPushButton *m_closeButton1;
    QPushButton *m_printPushButton;
    QPushButton *m_exportToical;
    QPushButton *m_ffdoPushButton;
};
