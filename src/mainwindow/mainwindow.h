#pragma once

#include <functional>

#include <QMainWindow>

class QTimer;

namespace velk {
class Date;
}

// The main window: the open bid month's line list, calendar and controls.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // The one main window, created on first use.
    static MainWindow *instance();
    // The open main window, or none (creates nothing).
    static MainWindow *openInstance();

    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 700;

    // Menu handler; answers whether it handled the command.
    bool SupportKeyboardShortcuts_Action();

    // The Sort menu's resets: each asks first, then changes the settings
    // globals and tree, then re-sorts the line list once.
    bool SortClearSortPrefs_Action();
    bool sortClearConstraints_Action();
    bool SortResetAll_Action();
    // The re-sort of the line list (loadList1B) and the clearing of the
    // month's points that the resets run; set by those parts of the window
    // as they are built in, nothing runs until then.
    std::function<void()> resortLineList;
    std::function<void()> clearPoints;

    // The countdown timer's tick, once a second: it keeps the shared
    // daylight-saving flag up to date.
    void countdown_Action();
    // Sets VelkGlobals::daylightSavingTime from the local date and time.
    void timeZoneOffset();
    // Whether a local date and time lies in the daylight-saving period of
    // its year: from 02:00 on the second Sunday of March to 02:00 on the
    // first Sunday of November (the table's years; other years use the
    // day number of the date itself).
    static bool inDaylightSavingTime(const velk::Date &now);
    QTimer *countdown() const { return m_countdown; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow();
    void AddMenuHandlers();

    QTimer *m_countdown;
};
