#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMainWindow>
#include <QStringList>

#include "framework/cidict.h"
#include "framework/date.h"

class BidMonth;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class BrixListbox;
class LineList;

// The main window: the open bid month's line list, calendar and controls.
// It owns the open month and is the hub every other window reaches.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // The one main window, created on first use; creating it runs its open
    // sequence, which opens the last bid month.
    static MainWindow *instance();
    // The open main window, or none (creates nothing).
    static MainWindow *openInstance();

    // The content area's design size and its limits.
    static constexpr int kDesignWidth = 900;
    static constexpr int kDesignHeight = 650;
    static constexpr int kMinimumWidth = 810;
    static constexpr int kMaximumWidth = 1500;
    static constexpr int kMaximumHeight = 32000;

    ~MainWindow() override;

    // --- Opening a bid month ------------------------------------------------
    // Opens the package named by prefsModule::myLastBidFileOpened: reads its
    // pairings and lines, fixes the bid month and year, reads the hotel file,
    // computes the lines' values and fills the list. Without such a package
    // it shows no month and offers a download or the packages on disk.
    void openBid();
    // Whether the open month was read and listed whole; only such a month
    // has its bid order written back.
    bool monthComplete() const { return m_monthComplete; }
    // The bid year of a package opened without a stored one: today's year,
    // or the next when a January package is opened in December.
    static qint32 bidYearFromClock(qint32 folderMonthNumber, const velk::Date &today);

    // The line list over ListBox1: its fills, re-sorts and handlers.
    LineList &lineList() const { return *m_lineList; }
    // Refills the pairing finder's list from AllTrips, in the dictionary's order.
    void pairingNumberInComboBox();
    // Reads the hotel file into the three hotel dictionaries; without a
    // readable file the window holds none.
    void readHotelDrev(const QString &file);

    // --- Saving ---------------------------------------------------------------
    // The bid order of the list's rows into the month's "Sort Order" file,
    // then the month-end overlap data into "Overlap Data", for a month
    // opened whole; a month opened in part keeps its files as they are.
    void savePackageFiles();

    // --- Menu handlers; each answers whether it handled the command ---------
    bool SupportKeyboardShortcuts_Action();

    // The Sort menu's re-sort: the list's line display is emptied and the
    // lines ranked again under the settings.
    bool SortResort_Action();
    // The Sort menu's resets: each asks first, then changes the settings
    // globals and tree, then re-sorts the line list once.
    bool SortClearPoints_Action();
    bool SortClearSortPrefs_Action();
    bool sortClearConstraints_Action();
    bool SortResetAll_Action();
    // The re-sort of the line list (loadList1B) and the clearing of the
    // month's points that the resets run.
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

    // The open month: lines, pairings, year, month, package folder, bid order.
    BidMonth &month() const { return *m_month; }

    // --- The open month's facts beyond BidMonth --------------------------------
    QString folderName;         // the open package id, as its folder is named
    QString selectedFolder;     // the open package's folder
    velk::Date setCalendarDate; // the first day of the bid month
    // The month's hotel file; absent when the month has none.
    std::optional<velk::CaseInsensitiveDict<QString>> hotelHeader;
    std::optional<velk::CaseInsensitiveDict<QString>> hotelList;
    std::optional<velk::CaseInsensitiveDict<QString>> hotelData;
    // Set while the pilot types in the pairing finder; nothing reads it.
    bool comboboxTextChange = false;

    // --- Controls -------------------------------------------------------------
    QGroupBox *GroupBox2;
    QComboBox *PairingOnLinesPopup;
    QLabel *StaticText1;
    QLabel *StaticText2;
    QComboBox *ComboBox1;
    QGroupBox *GroupBox1;
    QLabel *BidsCloseIn;
    QLabel *CountdownTimer;
    QLabel *StaticTextDate;
    QLabel *StaticTextTime;
    BrixListbox *ListBox1;
    QLabel *StaticTextLine;
    QLabel *LineNumber;
    QFrame *Calendar1;
    QGroupBox *GroupBox3;
    QPushButton *sortPrefsBevelButton;
    QPushButton *resortBevelButton;
    QPushButton *trashBevelButton;
    QPushButton *topBevelButton;
    QLabel *loadingDataStaticText;
    QProgressBar *loadingProgressWheel;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow();
    void buildControls();
    void Event_Open();
    void AddMenuHandlers();
    // Sets up the line list over ListBox1 and its calls back to the window.
    void setUpLineList();
    // Shows the selected line's number in the label, in its colours.
    void showSelectedLineNumber();
    // The six controls that an open disables while it runs.
    QList<QWidget *> controlsOfAnOpen() const;
    // The open's steps; the caller reports what they throw.
    void openBidSteps();
    void openPackage(const QString &folder, const velk::Date &today);
    // Throws the open month away: lines, pairings, list rows, hotel data.
    void clearMonth();
    void offerPackages(qsizetype dataRootItems);
    // Runs the window's handler of a menu item (a button does what its item does).
    void runItem(const QString &itemName);

    std::unique_ptr<BidMonth> m_month;
    std::unique_ptr<LineList> m_lineList;
    bool m_monthComplete = false;
    QTimer *m_countdown;
};
