#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "printexport/exportevents.h"

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

// The window that sends a line's or a pairing's days to one of the pilot's
// calendars as all-day events: the calendar, the display style of the event
// titles (station codes or city names), Cancel and Export. One window of
// each kind at a time; every opening builds a fresh one, which lists the
// calendars again.
class CalendarExportWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalendarExportWindow)

public:
    enum class Kind { Line, Pairing };

    // Where a window finds what it exports.
    struct Source
    {
        // Line: the number of the selected line nearest the bottom of the
        // line list, none when no row is selected.
        std::function<std::optional<int>()> selectedLine;
        // The days to export, none when their window is gone.
        std::function<std::optional<exportevents::Days>()> days;
    };
    // The main window's selected line, or the open pairing window titled
    // VelkGlobals::exportiCalPairingNumber; tests may set their own.
    static Source &source(Kind kind);

    // The window of a kind, made and opened when none is open.
    static CalendarExportWindow *exportLineToiCal();
    static CalendarExportWindow *exportPairingToiCal();
    static CalendarExportWindow *openInstance(Kind kind);

    static constexpr QSize kDesignSize{335, 210};

    // --- Controls ---------------------------------------------------------
    QComboBox *PopupMenu1() const { return m_popupMenu1; }
    QRadioButton *airportCodeRadioButton() const { return m_airportCode; }
    QRadioButton *cityNameRadioButton() const { return m_cityName; }
    QPushButton *Cancel() const { return m_cancel; }
    QPushButton *Export() const { return m_export; }

    // --- Handlers ---------------------------------------------------------
    void Export_Action();
    void Cancel_Action();
    void PopupMenu1_Open();

    void loadPrefs();
    void storePrefs();
    // The events to the chosen calendar; the pilot is told the file.
    void exportEvents();
    // The window's choices into the settings, which are written.
    void storeInPlist();

    // --- What the export works with --------------------------------------
    QString calendarName;
    QString summary;
    QString description;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Return and Enter press Export, the default button, as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit CalendarExportWindow(Kind kind);
    void buildControls();
    void Event_Open();
    void Event_Close();
    QString settingsName() const;
    // Tells the pilot where the events went, with the offer to open the file.
    static void tellExported(const calendarstore::Outcome &outcome, qsizetype count,
                             const QString &calendar);

    Kind m_kind;
    QGroupBox *m_groupBox1;
    QLabel *m_staticText1;
    QComboBox *m_popupMenu1;
    QLabel *m_staticText3;
    QRadioButton *m_airportCode;
    QRadioButton *m_cityName;
    QPushButton *m_cancel;
    QPushButton *m_export;
};
