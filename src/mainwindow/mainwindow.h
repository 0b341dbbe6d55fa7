#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMainWindow>
#include <QStringList>

#include "calendar/linecalendar.h"
#include "text/cidict.h"
#include "text/date.h"

namespace velk {
enum class Unchanged;
}

class BidMonth;
class BidOrderEditor;
class Calendar;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class BrixListbox;
class LineList;
class Lines;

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
    // Why the month at `folder` (found by its name in the data root) is not
    // opened, as the pilot is told: it is linked in from a disk that does
    // not answer a short ask, or, where Velk works as root, another user
    // may change its folder. Nothing where it may be opened.
    static std::optional<QString> whyMonthIsNotOpened(const QString &folder);
    // Tells the pilot `why` the month at `folder` is not opened (the lines
    // text view, which a main window may open in place of): the next open
    // of a main window leaves that month unopened without telling him again.
    static void tellMonthNotOpened(const QString &folder, const QString &why);
    // Whether the open month was read and listed whole; only such a month
    // has its bid order written back.
    bool monthComplete() const { return m_monthComplete; }

    // The line list over ListBox1: its fills, re-sorts and handlers.
    LineList &lineList() const { return *m_lineList; }
    // The pilot's hand edits of the bid order on the line list.
    BidOrderEditor &bidOrder() const { return *m_bidOrder; }
    // --- Pairing finder -----------------------------------------------------------
    // Refills the pairing finder's list from AllTrips, in the dictionary's
    // order, without starting a search.
    void pairingNumberInComboBox();
    // A pairing chosen from the finder's list, or Return in its field: the
    // pairing's window opens and the popup lists the lines that fly it.
    void ComboBox1_Change();
    // Return in the finder's field searches; answers whether it took the key.
    bool ComboBox1_KeyDown(const QKeyEvent &key);
    void comboBoxReturn();
    // A line chosen in the popup is selected and scrolled to the top.
    void PairingOnLinesPopup_Change();
    // Shows a pairing of the month in its window: nothing for an empty name,
    // "Pairing … not found!" for a name the month does not hold.
    void loadPairingStyleGrid(const QString &name, std::optional<velk::Date> start);
    // The line numbers of the lines that fly a pairing, each once, in
    // lines-file order.
    QStringList linesFlying(const QString &pairing) const;
    // Shows a pairing of the month in the list-box pairing window, as
    // loadPairingStyleGrid does in the grid window. Nothing in the program's
    // menus or controls calls it.
    void loadListbox3PairingWindow(const QString &name, const std::optional<velk::Date> &start);
    // Opens the pairing window of a pairing of the month; set by the pairing
    // view, nothing opens until then.
    std::function<void(const QString &name, std::optional<velk::Date> start)> showPairingWindow;

    // --- File menu --------------------------------------------------------------
    // Writes the list's bid order into "Sort Order" (nothing else).
    bool FileSave_Action();
    bool FileSubmitBid_Action();
    bool FileRetrieveAwards_Action();
    bool FileDownloadHotel_Action();
    // Lists the selected line's legs for the FFDO web page; refuses without
    // a selected row.
    bool FileFFDOLineCopy_Action();
    // The line numbers of the list's rows, top to bottom: the bid.
    QStringList bidLineNumbers() const;
    // The line of the selected row nearest the bottom of the list; none
    // when no row is selected. Printing, the calendar export and the FFDO
    // copy each take their header, title and content from this one line.
    const Lines *selectedLine() const;
    // A line's number as the line label shows it ("12", "12 Awarded").
    static QString lineNumberText(const Lines &line);
    // The selected line's days as the calendar export sends them; empty
    // without a selected line.
    LineCalendarExport selectedLineDays() const;

    // --- Calendar printing (mainwindowprint.cpp) ------------------------------
    // Page Setup: the dialog opens with the kept page format and keeps the
    // one the pilot confirms; printing uses it.
    bool FilePageSetup_Action();
    void DoPageSetup();
    // Print Calendar > Legs and Days: the selected line's month on one page,
    // by legs or by duty days; "You must select a line to print." without
    // a selected row. Each answers false (the command goes no further).
    bool PrintCalendarLegs_Action();
    bool PrintCalendarDays_Action();
    // The page format of the last confirmed Page Setup (empty before one);
    // kept while the window lives.
    QString printerSettings;
    // Whether the last calendar print was by legs; the printed month reads it.
    bool printLegs = false;

    // --- View menu --------------------------------------------------------------
    bool ViewSeniorityList_Action();
    bool ViewCoverSheet_Action();
    bool ViewBidAwards_Action();
    bool ViewBidReceipt_Action();
    bool ViewHotelList_Action();
    // File > Export Line to iCal: the selected line's days to a calendar
    // (mainwindowexport.cpp).
    bool FileExporttoICal_Action();
    bool ViewLines_Action();
    bool ViewPairings_Action();
    // Shows the lines or pairings text chosen by prefsModule::myLinesText or
    // myPairingsText, and clears the choice.
    void viewSelectedTextFile();
    // "CP" for a captain's package id, "FO" for a first officer's, else empty.
    static QString seatCode(const QString &packageId);
    // Reads the hotel file into the three hotel dictionaries; without a
    // readable file the window holds none.
    void readHotelDrev(const QString &file);

    // --- Saving ---------------------------------------------------------------
    // What a save of the month's files came to.
    struct MonthSaved
    {
        // Each file that could not be written: what, where, the disk's words.
        QStringList failed;
        // Each file written.
        QStringList written;
        // Whether the bid order (its rows, marks, year and receipt number)
        // differed from the one opened or last written: a failure then
        // loses edits of the pilot's.
        bool edited = false;
        // Whether the edited bid order could not be written: the one
        // failure that loses edits ("Overlap Data" is computed from the
        // package again at every save).
        bool orderLost = false;

        // What a leave tells of the save: where the bid order was edited
        // and a file could not be written, each file not written with the
        // disk's reason and what was written; else nothing, as a failure
        // then neither loses nor saves anything of the pilot's.
        QStringList toTell() const;
    };
    // The bid order of the list's rows into the month's "Sort Order" file,
    // then the month-end overlap data into "Overlap Data", for a month
    // opened whole; a month opened in part keeps its files as they are.
    // Each file is written only where it would change (velk::holdsAlready
    // with `unchanged`: the pilot's leaves also write a file removed
    // meanwhile). Tells nothing.
    MonthSaved savePackageFiles(velk::Unchanged unchanged);
    // Whether the next save of the month would write a bid order its
    // "Sort Order" does not hold, as far as the month knows: the list's rows,
    // with the lines' marks, differ from the month's as it opened or was
    // last written, or the month has read no "Sort Order" and written none.
    bool bidOrderUnsaved() const;
    // The package's files as the session's save and an end from outside
    // write them, after the settings: only a file whose bytes would differ
    // from those the month last read from it or wrote there (or one it has
    // neither read nor written) is written, so that a month on a disk that
    // does not answer holds up no such save where nothing of it changed.
    // Answers what it came to (MonthSaved::toTell is what a leave tells).
    MonthSaved storeWork();
    // The window's own entries and the globals it keeps into the settings
    // document (not written here).
    void storeSettings();

    // --- Leaving the month (mainwindowpackages.cpp) ---------------------------
    // How the pilot leaves the month on screen.
    enum class Leaving { Quit, Close, OpenBid, NewBid };
    // Saves the settings document and then the month's files before the
    // month is left, the settings first as an end from outside writes them:
    // a month's disk that does not answer holds up nothing else. Where a
    // write fails and edits made since the open or the last save would be
    // lost (the bid order, or on Quit or a close the settings; Open Bid and
    // New Bid keep the settings in memory for a later leave),
    // one message names each file not written with the disk's reason and
    // what was written, and offers to go on without saving or to stay;
    // Return and Escape stay. Where the edited bid order was written and
    // only "Overlap Data" was not, a note says his changes were saved and
    // the command goes on. A failure that neither loses nor saves anything
    // of his is not told. Answers whether the command goes on.
    bool saveBeforeLeaving(Leaving leaving);
    // The one question of saveBeforeLeaving: `failed` names what could not
    // be written and why (a line each) and what was. True when the pilot
    // goes on without saving.
    static bool goOnWithoutSaving(Leaving leaving, const QStringList &failed);
    // The save before another package opens: saveBeforeLeaving(OpenBid).
    bool savePackageFilesOrTell();
    // Opens the package named by prefsModule::myLastBidFileOpened in place of
    // the month on screen, whose files the caller has saved. A month on
    // screen gives way only to a package that is there with its pairings;
    // else it stays, and stays the one to open next time.
    void openAnotherBid();
    // Closes the window once the lines text view shows a second-round month
    // in its place. The month's files were saved before that month was
    // chosen, or the pilot let them go: the close asks nothing again.
    void closeForLinesTextView();

    // --- Menu handlers; each answers whether it handled the command ---------
    bool SupportKeyboardShortcuts_Action();

    // The Sort menu's re-sort: the list's line display is emptied and the
    // lines ranked again under the settings.
    bool SortResort_Action();
    // The Sort menu's resets: each asks first, then changes the settings
    // globals and tree, then re-sorts the line list once.
    bool SortClearPoints_Action();
    // Marks the one selected line as the pilot's awarded line, or takes the
    // mark off; the line label tells a marked line.
    bool LinesMarkAwardedLine_Action();
    bool SortClearSortPrefs_Action();
    bool sortClearConstraints_Action();
    bool SortResetAll_Action();
    // The re-sort of the line list (loadList1B) and the clearing of the
    // month's points that the resets run.
    std::function<void()> resortLineList;
    std::function<void()> clearPoints;
    // The line list's columns from the pilot's new choice, the rows in the
    // bid order on screen.
    std::function<void()> showChosenColumns;
    // The month calendar's vacation days rebuilt from the vacation settings
    // and redrawn (after the preferences are saved); set with the calendar.
    std::function<void()> refreshVacationDates;

    // --- Clock and bid-closing countdown ---------------------------------------
    // The clock's tick, once a second: the local date and time labels.
    void TimeDateTimer_Action();
    // The countdown's tick, once a second: the daylight-saving flag, the
    // company time and the two countdown labels.
    void countdown_Action();
    // Sets VelkGlobals::daylightSavingTime from the local date and time.
    void timeZoneOffset();
    // The pointer entered the time label: its help tag tells the company time.
    void StaticTextTime_MouseEnter();
    // Whether a local date and time lies in the daylight-saving period of
    // its year (second Sunday of March to first Sunday of November, 02:00).
    static bool inDaylightSavingTime(const velk::Date &now);
    QTimer *TimeDateTimer() const { return m_timeDateTimer; }
    QTimer *countdown() const { return m_countdown; }

    // The open month: lines, pairings, year, month, package folder, bid order.
    BidMonth &month() const { return *m_month; }

    // --- The selected line's calendar -------------------------------------------
    // Shows the line of the selected row on Calendar1 and in the label, and
    // rebuilds calendarExport; with no row selected only the export empties.
    void refreshCalendar();
    // Colours the "Line" label and the line number by the marks of that line.
    void setLineNumberColors();
    // The calendar's open: the vacation periods become vacation days.
    void Calendar1_Open();
    // A press on a day opens the pairing the shown line flies that day.
    void Calendar1_Change(const std::optional<velk::Date> &date);
    // The selected line's days as the calendar export reads them.
    LineCalendarExport calendarExport;

    // --- The open month's facts beyond BidMonth --------------------------------
    QString folderName;         // the open package id, as its folder is named
    QString selectedFolder;     // the open package's folder
    velk::Date setCalendarDate; // the first day of the bid month
    // The month's hotel file; absent when the month has none.
    std::optional<velk::CaseInsensitiveDict<QString>> hotelHeader;
    std::optional<velk::CaseInsensitiveDict<QString>> hotelList;
    std::optional<velk::CaseInsensitiveDict<QString>> hotelData;
    // Company time at the latest countdown tick (absent before the first),
    // and the opening and close of bidding in its month.
    std::optional<velk::Date> noltTime;
    velk::Date bidOpenDate;
    velk::Date bidCloseDate;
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
    Calendar *Calendar1;
    QGroupBox *GroupBox3;
    QPushButton *sortPrefsBevelButton;
    QPushButton *resortBevelButton;
    QPushButton *trashBevelButton;
    QPushButton *topBevelButton;
    QLabel *loadingDataStaticText;
    QProgressBar *loadingProgressWheel;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow();
    void buildControls();
    void Event_Open();
    void AddMenuHandlers();
    // The calendar export's command and the pairing windows' hand-over to it.
    void addExportHandlers();
    // Sets up the line list over ListBox1 and its calls back to the window.
    void setUpLineList();
    // After the pilot chose other columns: widens the window, as far as its
    // largest width and the screen allow, until the line list shows all its
    // columns; never narrows it. A width he gave the window stays otherwise.
    void widenForColumns();
    // The bid order's editor on the line list and the Lines menu's handlers.
    void setUpBidOrder();
    // Starts the clock's and the countdown's timers.
    void startClock();
    // Shows the selected line's number in the label, in its colours.
    void showSelectedLineNumber();
    // Connects the calendar to its handlers and opens it.
    void setUpCalendar();
    // The month's hotel dictionaries, as the pilot wants hotels shown.
    HotelSource hotelSource() const;
    // The six controls that an open disables while it runs.
    QList<QWidget *> controlsOfAnOpen() const;
    // The open's steps; the caller reports what they throw.
    void openBidSteps();
    void openPackage(const QString &folder, const velk::Date &today);
    // Tells the pilot, once per open, what of the month is damaged: records
    // of its files cut short or not records at all, a file without its end
    // record, the pairings its lines name but its pairings file lacks, and
    // those without flight records.
    void tellDamagedData();
    // The message of a month whose lines name pairings its pairings file
    // lacks.
    static const QString &corruptBidData();
    // Throws the open month away: lines, pairings, list rows, hotel data.
    void clearMonth();
    void offerPackages(qsizetype dataRootItems);
    void connectPairingFinder();
    // A pairing the finder or the calendar names opens in its pairing window.
    void connectPairingView();
    void connectDownloads();
    // The FFDO copy: the line command and the pairing windows' FFDO buttons.
    void addFFDOHandlers();
    // Page Setup and the two Print Calendar commands.
    void addPrintHandlers();
    // The steps both Print Calendar commands take.
    void printCalendar(bool legs);
    // The update and hotel-data checks after the first opening of a month,
    // each when the settings ask for it.
    void startAutomaticChecks();
    void findPairing(const QString &name);
    // The open package's text file of a kind letter ("S", "C", "M"), found
    // by listing its folder; empty when there is none.
    QString packageTextFile(QChar kind) const;
    void showPackageText(QChar kind, const QString &notFound);
    // Runs the window's handler of a menu item (a button does what its item does).
    void runItem(const QString &itemName);

    std::unique_ptr<BidMonth> m_month;
    std::unique_ptr<LineList> m_lineList;
    std::unique_ptr<BidOrderEditor> m_bidOrder;
    bool m_monthComplete = false;
    // The "Sort Order" bytes of the month as it opened or was last written.
    std::optional<QByteArray> m_sortOrderAsSaved;
    // Set while closeForLinesTextView closes the window.
    bool m_closingForLinesTextView = false;
    QTimer *m_countdown = nullptr;
    QTimer *m_timeDateTimer = nullptr;
};
