#pragma once

#include <span>

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include "text/date.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidgetItem;

namespace sortprefsform {
struct ControlSpec;
}
namespace sortprefs {
struct TimeField;
}

// The sort preferences window "Sort Prefs": the sort keys on the Sort tab,
// the constraint filters on the Constraints tab and the points weights on
// the Points tab. It is built from the control tables of this folder; every
// control carries its name as objectName and is reached by that name.
class sortPrefs final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(sortPrefs)

public:
    // The open window, or a new one (closing discards it): at most one exists.
    static sortPrefs *instance();
    // The open window, or none (creates nothing).
    static sortPrefs *openInstance();

    // The size of the area below the menu bar; the window cannot be resized.
    static constexpr QSize kDesignSize{570, 425};
    // Cells of the Points tab's day grid: six weeks of seven days, Sunday first.
    static constexpr int kDayCells = 42;

    // The control of a name (as the tables spell it), or none.
    QWidget *control(const QString &name) const;
    // The control of a name as its class, or none when it is of another class.
    template <typename T> T *control(const QString &name) const
    {
        return qobject_cast<T *>(control(name));
    }
    // Every named control, in creation order (the day grid's elements aside).
    QStringList controlNames() const { return m_names; }
    // Element i (0 to 41) of the day grid's label and points arrays; none
    // outside that range.
    QLabel *dayNumST(int index) const;
    QLineEdit *dayPointsEF(int index) const;

    // --- Save ------------------------------------------------------------------
    // The Save buttons: checks the time fields, stores every tab into the
    // settings globals and the settings tree, scores the open month's lines,
    // closes the window and has an open main window re-sort its list. A
    // refused time field stops it before anything is stored.
    void checkStoreSaveSortStuff();
    // The checks: each rewrites its non-empty fields in four digits and
    // stops at the first field its rule refuses, with a message, that
    // field's tab and page shown and the focus in it.
    void checkTimeFormat();
    void checkDutyperiodEditfield();
    void checkFlightTimeEditfield();
    void checkPointsTimeFields();
    // Every setting of the window into the settings tree (not to disk).
    void storeInPlist();
    // The points of every line of the open month, with the Points tab's pay
    // toggle; without a main window there are no lines.
    void computePoints();

    // --- Navigation ----------------------------------------------------------------
    void loadSortPrefsLastSelected();
    void storeSortPrefsLastSelected();
    // Choosing a row shows the page of the row's text.
    void constraintChoices_Change();
    void pointsChoices_Change();

    // --- Sort tab -----------------------------------------------------------------
    // Fills "List" and "Sort" from the settings, whatever they showed.
    void loadSortParameterPrefs();
    void storeSortParameterPrefs();
    // A double-click moves the selected key to the end of "Sort", or back
    // into "List" in its alphabetical place.
    void sortList_DoubleClick();
    void sortSort_DoubleClick();
    // Ticking one blank-line option clears the other.
    void BlankLineCheckBox_Action();
    void BlankLockedLineCheckBox_Action();

    // --- Constraints tab -------------------------------------------------------------
    void loadConstraintPrefs();
    void storeConstraintPrefs();
    // The four trip-length labels from the settings, in red.
    void loadTripLengthStaticText();
    // A toggle's caption follows its state.
    void anyBevelButton_Action();
    void overnightBevelButton_Action();
    void payBevelButton_Action();
    // A row chosen from a trip-length button's menu: its label shows the limit.
    void tripLengthBevelButton_Action(const QString &button, qint32 chosen);
    // A Yes box ticked on a station clears its No box, and the other way round.
    void overnightCitiesListBox_CellClick(QTableWidgetItem *item);
    void clearYesBevelButton_Action();
    void clearNoBevelButton_Action();
    void clearAllBevelButton_Action();

    // --- Points tab ---------------------------------------------------------------
    void loadPointsPrefs();
    void storePointsPrefs();
    // An edited station points cell keeps its number without leading zeros
    // and at most four characters.
    void pointsOvernightListBox_CellAction(int row);
    void clearOvernightCities_Action();
    void pointsPayBevelButton_Action();

    // Lays the month of prefsModule::myFirstOfMonth into the day grid: the
    // month's days, then days 1 to 3 of the next month in red, every other
    // cell hidden; records the date of every shown cell in
    // prefsModule::myPointsDaysOfMonthDays. The points fields keep their
    // texts. Without a bid month it changes nothing.
    void updatePointsCalendar();

    // --- Bid-month names -------------------------------------------------------------
    QString monthName(qint32 month) const;
    QString convertFolderName(const QString &folderName) const;
    void selectPreviousMonth(const QString &packageId);
    // Empties the shared overlap arrays.
    void getOverlapData();

    // Filled when the window opens and read by its Save.
    QList<velk::Date> blockDate;
    // Set by the time-field checks of Save when one refuses its field.
    bool invalidFormat = false;
    // The month code before a package's month (selectPreviousMonth).
    QString previousMonth;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Return and Enter press the shown tab's Save, Escape its Cancel.
    void keyPressEvent(QKeyEvent *event) override;

private:
    sortPrefs();
    void CreateControls();
    void createTabPanel(const sortprefsform::ControlSpec &spec);
    void createPagePanel(const sortprefsform::ControlSpec &spec);
    void createControl(const sortprefsform::ControlSpec &spec);
    void createDayGrid();
    // Widens the two key lists from their left edges until every sort key
    // shows whole: the design's width was made for a narrower font.
    void fitKeyLists();
    void connectHandlers();
    void connectSortTab();
    void connectConstraintPages();
    void connectPointsPages();
    // The open sequence, run once when the window is made.
    void Event_Open();
    // The Save or the Cancel button of the tab shown.
    QPushButton *tabButton(bool save) const;
    // Shows a refused time field on its tab and page with the focus in it.
    void checkTimeFields(std::span<const sortprefs::TimeField> fields);
    // The widget a control of the row stands on, and that widget's origin
    // in window coordinates.
    QWidget *parentFor(const sortprefsform::ControlSpec &spec) const;
    void add(const QString &name, QWidget *control, QPoint origin);

    QWidget *m_content;
    QHash<QString, QWidget *> m_controls;
    QStringList m_names;
    // Where each container's own (0, 0) lies in the window.
    QHash<const QWidget *, QPoint> m_origins;
    // The pages of the tab panel, then those of the two page panels.
    QList<QWidget *> m_tabs;
    QList<QWidget *> m_constraintPages;
    QList<QWidget *> m_pointsPages;
    QList<QLabel *> m_dayNumST;
    QList<QLineEdit *> m_dayPointsEF;
};
