#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>

class BrixListbox;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class app;

namespace prefsform {
struct ControlSpec;
}

// The preferences window "Preferences": the pilot's name and employee
// number with four switches, the line list's columns, five vacation periods
// and three avoidance pilots, each on its tab with its own Cancel and Save.
// A modal dialog; at most one exists. Its Save checks the vacation dates,
// stores everything into the settings globals and tree, closes, and brings
// an open main window and an open first officer's submission up to date.
class prefsWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(prefsWindow)

public:
    // The open window, or a new one filled from the settings (closing
    // discards it); callers show it.
    static prefsWindow *instance();
    // The open window, or none (creates nothing).
    static prefsWindow *openInstance();
    // Makes Edit > Preferences (and the submission dialog's change button)
    // show the window.
    static void install(app &application);
    // Shows the window in front; when the first officer's submission dialog
    // asked, on the Avoidance Bid tab with the focus in its first field.
    static void showPrefsWindow();

    // The control of a name, or none.
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    // Every control's name, in creation order.
    const QStringList &controlNames() const { return m_names; }

    QTabWidget *prefsTabPanel() const { return m_tabPanel; }
    QLineEdit *FirstNameField() const { return field("FirstNameField"); }
    QLineEdit *LastNameField() const { return field("LastNameField"); }
    QLineEdit *EmployeeNumberField() const { return field("EmployeeNumberField"); }
    QLabel *staticText1() const { return label("staticText1"); }
    QLabel *staticText2() const { return label("staticText2"); }
    QLabel *staticText3() const { return label("staticText3"); }
    QPushButton *CancelButtonG() const { return button("CancelButtonG"); }
    QPushButton *SaveButtonG() const { return button("SaveButtonG"); }
    QFrame *Separator1() const;
    QCheckBox *showHotelsOnPairingsCB() const { return checkBox("showHotelsOnPairingsCB"); }
    QCheckBox *showHotelsOnCalendarsCB() const { return checkBox("showHotelsOnCalendarsCB"); }
    QCheckBox *checkForNewHotelDataCB() const { return checkBox("checkForNewHotelDataCB"); }
    QCheckBox *checkForUpdatesCB() const { return checkBox("checkForUpdatesCB"); }

    BrixListbox *columnsAvailable() const { return list("columnsAvailable"); }
    BrixListbox *columnsDesired() const { return list("columnsDesired"); }
    QLabel *StaticText6() const { return label("StaticText6"); }
    QPushButton *CancelButtonC() const { return button("CancelButtonC"); }
    QPushButton *SaveButtonC() const { return button("SaveButtonC"); }
    QPushButton *resetPushButton() const { return button("resetPushButton"); }

    // The field of vacation period 1 to 5, its start or its end.
    QLineEdit *vacationField(int period, bool end) const;
    QLineEdit *vacation1a() const { return field("vacation1a"); }
    QLineEdit *vacation1b() const { return field("vacation1b"); }
    QLineEdit *vacation2a() const { return field("vacation2a"); }
    QLineEdit *vacation2b() const { return field("vacation2b"); }
    QLineEdit *vacation3a() const { return field("vacation3a"); }
    QLineEdit *vacation3b() const { return field("vacation3b"); }
    QLineEdit *vacation4a() const { return field("vacation4a"); }
    QLineEdit *vacation4b() const { return field("vacation4b"); }
    QLineEdit *vacation5a() const { return field("vacation5a"); }
    QLineEdit *vacation5b() const { return field("vacation5b"); }
    QLabel *StaticText8() const { return label("StaticText8"); }
    QLabel *StaticText9() const { return label("StaticText9"); }
    QLabel *StaticText10() const { return label("StaticText10"); }
    QLabel *StaticText11() const { return label("StaticText11"); }
    QLabel *StaticText12() const { return label("StaticText12"); }
    QLabel *StaticText7() const { return label("StaticText7"); }
    QPushButton *CancelButtonV() const { return button("CancelButtonV"); }
    QPushButton *SaveButtonV() const { return button("SaveButtonV"); }

    QLineEdit *avoidance1() const { return field("avoidance1"); }
    QLineEdit *avoidance2() const { return field("avoidance2"); }
    QLineEdit *avoidance3() const { return field("avoidance3"); }
    QLabel *StaticText13() const { return label("StaticText13"); }
    QLabel *StaticText14() const { return label("StaticText14"); }
    QLabel *StaticText15() const { return label("StaticText15"); }
    QLabel *StaticText16() const { return label("StaticText16"); }
    QPushButton *saveButtonA() const { return button("saveButtonA"); }
    QPushButton *cancelButtonA() const { return button("cancelButtonA"); }

    // Raised by every change of the column lists and of a vacation field's
    // text; a Save that recomputes the main window clears both.
    bool columnChange = false;
    bool vacationDateChange = false;

    // --- Opening and closing -----------------------------------------------------
    void loadPrefs();
    // For a captain's package the avoidance fields give way to a notice.
    void noAvoidanceBidCapt();

    // --- Save -----------------------------------------------------------------------
    // Checks the ten vacation fields in order; the first that holds text but
    // no date is reported ("Invalid date format.", or "Invalid date." with
    // what is wrong for a date of the right form that names no day), shown
    // on its tab with the focus, and sets invalidDate. Then a period longer
    // than a year is reported the same way, at its end field.
    void checkDateFormat();
    // The controls into the settings globals.
    void storePrefs();
    // The window's settings into the settings tree; then closes the window.
    void storeInPlist();
    // The Save of every tab: check, store, close, then the open main window
    // and submission dialog.
    void prefsActions();
    void SaveButtonG_Action() { prefsActions(); }
    void SaveButtonC_Action() { prefsActions(); }
    void SaveButtonV_Action() { prefsActions(); }
    void saveButtonA_Action() { prefsActions(); }
    void CancelButtonG_Action() { close(); }
    void CancelButtonC_Action() { close(); }
    void CancelButtonV_Action() { close(); }
    void cancelButtonA_Action() { close(); }

    // --- The column lists ---------------------------------------------------------
    bool columnsAvailable_MouseDown(int x, int y);
    bool columnsDesired_MouseDown(int x, int y);
    void columnsAvailable_DoubleClick();
    void columnsDesired_DoubleClick();
    void columnsDesired_Open();
    bool columnsDesired_DragReorderRows(int newPosition, int parentRow);
    void resetPushButton_Action();
    // The headings of a list, top row first.
    static QStringList rowTexts(const BrixListbox &list);

protected:
    // Set by the date check of the last Save.
    bool invalidDate = false;

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    prefsWindow();
    ~prefsWindow() override;
    void createControls();
    QWidget *createControl(const prefsform::ControlSpec &spec);
    void connectHandlers();
    void Event_Open();
    void Event_Close();
    // The two column lists from the stored selection, or the defaults.
    void loadColumnLists();
    // Fills a list with headings, replacing its rows.
    static void fillList(BrixListbox &list, const QStringList &headings);
    // The button of the page shown that answers Return (Save) or Escape (Cancel).
    QPushButton *pageButton(bool save) const;
    // Runs a handler; a failure in it is reported, never passed to Qt.
    void guarded(const char *operation, void (prefsWindow::*handler)());
    // The step of the Save that reaches the open main window and submission dialog.
    void updateOpenWindows();

    QLineEdit *field(const char *name) const;
    QLabel *label(const char *name) const;
    QPushButton *button(const char *name) const;
    QCheckBox *checkBox(const char *name) const;
    BrixListbox *list(const char *name) const;

    QTabWidget *m_tabPanel;
    QList<QWidget *> m_pages;
    QHash<QString, QWidget *> m_controls;
    QStringList m_names;
};
