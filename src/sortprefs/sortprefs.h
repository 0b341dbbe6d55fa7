#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include "framework/date.h"

class QLabel;
class QLineEdit;
class QTableWidgetItem;

namespace sortprefsform {
struct ControlSpec;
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

    // Filled when the window opens and read by its Save.
    QList<velk::Date> blockDate;
    // Set by the time-field checks of Save.
    bool invalidFormat = false;

    // Choosing a row shows the page of the row's text.
    void constraintChoices_Change();
    void pointsChoices_Change();
    // A Yes box ticked on a station clears its No box, and the other way round.
    void overnightCitiesListBox_CellClick(QTableWidgetItem *item);

    // Lays the month of prefsModule::myFirstOfMonth into the day grid: the
    // month's days, then days 1 to 3 of the next month in red, every other
    // cell hidden; records the date of every shown cell in
    // prefsModule::myPointsDaysOfMonthDays. The points fields keep their
    // texts. Without a bid month it changes nothing.
    void updatePointsCalendar();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    sortPrefs();
    void CreateControls();
    void createTabPanel(const sortprefsform::ControlSpec &spec);
    void createPagePanel(const sortprefsform::ControlSpec &spec);
    void createControl(const sortprefsform::ControlSpec &spec);
    void createDayGrid();
    void connectHandlers();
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
