#include "mainwindow.h"

#include <exception>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "app/app.h"
#include "app/menubar1.h"
#include "app/menuhandlers.h"
#include "app/shortcuthelpwindow.h"
#include "app/windowlist.h"
#include "app/windowplacement.h"
#include "bidorder/bidordereditor.h"
#include "calendar/monthcalendar.h"
#include "linelist/brixlistbox.h"
#include "linelist/linecolours.h"
#include "linelist/linelist.h"
#include "model/bidmonth.h"
#include "model/stations.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "scoring/awardedline.h"
#include "scoring/clearpoints.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/linessorter.h"
#include "sorting/overlapdata.h"
#include "sorting/sortcommands.h"
#include "sortprefs/sortprefs.h"
#include "text/date.h"
#include "widgets/messages.h"

namespace {

QPointer<MainWindow> &slot()
{
    static QPointer<MainWindow> window;
    return window;
}

const QString kWindowKey = QStringLiteral("MainWindow");

} // namespace

MainWindow *MainWindow::instance()
{
    if (!slot()) {
        slot() = new MainWindow;
        slot()->Event_Open();
    }
    return slot();
}

MainWindow *MainWindow::openInstance()
{
    return slot();
}

MainWindow::MainWindow() : m_month(std::make_unique<BidMonth>())
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    App().menuBar().install(this);
    setWindowTitle(QStringLiteral(" Velk"));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumSize(kMinimumWidth, kDesignHeight);
    content->setMaximumSize(kMaximumWidth, kMaximumHeight);
    content->resize(kDesignWidth, kDesignHeight);
    setCentralWidget(content);
    buildControls();
    setUpCalendar();
    setUpLineList();
    connectPairingFinder();
    connectPairingView();
    connectDownloads();
    setContentSize(this, QSize(kDesignWidth, kDesignHeight));
    AddMenuHandlers();
    setUpBidOrder();

    startClock();

    // A new package is fetched only after the open one's work is on disk.
    if (!App().neighbours.saveMainWindowPackage) {
        App().neighbours.saveMainWindowPackage = [] {
            MainWindow *w = openInstance();
            return !w || w->saveBeforeLeaving(Leaving::NewBid);
        };
    }
}

MainWindow::~MainWindow()
{
    // The finder's field reports its editing finished as the window's
    // controls go, when nothing of the window is left to hear it.
    ComboBox1->lineEdit()->disconnect(this);
}

void MainWindow::setUpLineList()
{
    m_lineList = std::make_unique<LineList>(*ListBox1, *m_month);
    LineList::Hooks &hooks = m_lineList->hooks;
    // Every sort of the program goes through the application's one sorter.
    hooks.sortPass = [](const QString &key, linelist::LineArray &group) {
        linelist::sortPassWith (*App().mySorter)(key, group);
    };
    hooks.setLineNumberColors = [this] { setLineNumberColors(); };
    hooks.refreshCalendar = [this] { refreshCalendar(); };
    hooks.clearLineDisplay = [this] {
        Calendar1->ClearEvents();
        StaticTextLine->hide();
        LineNumber->clear();
    };
    hooks.refresh = [this] {
        update();
        Calendar1->update();
    };
    hooks.columnsChosen = [this] { widenForColumns(); };
    resortLineList = [this] { m_lineList->loadList1B(); };
    showChosenColumns = [this] { m_lineList->showChosenColumns(); };
    clearPoints = [this] {
        if (App().prefs)
            scoring::clearPoints(m_month->AllLines, App().prefs->root());
    };
}

QString MainWindow::lineNumberText(const Lines &line)
{
    return QString::number(line.myLineNumber) +
           (line.myMarkedLine ? QStringLiteral(" Awarded") : QString());
}

void MainWindow::showSelectedLineNumber()
{
    const int row = m_lineList->selRow();
    if (row < 0 || row >= ListBox1->ListCount())
        return;
    const qint32 index = ListBox1->RowTag(row);
    if (index < 0 || index >= m_month->AllLines.size())
        return;
    LineNumber->setText(lineNumberText(*m_month->AllLines.at(index)));
    StaticTextLine->show();
    LineNumber->show();
    linelist::setLineNumberColors(*StaticTextLine, *LineNumber, m_month->AllLines);
}

void MainWindow::Event_Open()
{
    try {
        if (App().prefs)
            restoreWindowEntry(App().prefs->root(), kWindowKey, *this);
        openBid();
        Stations::loadAirportCodeAndCityNameArrays();
        startAutomaticChecks();
    } catch (const std::exception &e) {
        velk::Messages::show(
            {QStringLiteral("MainWindow open event"), QString::fromUtf8(e.what()), {}});
    }
}

void MainWindow::AddMenuHandlers()
{
    MenuHandlers &h = *MenuHandlers::of(this);
    // These leave the command to the application's handler of the same name,
    // so they are enabled only while that handler can take it.
    const auto notHandled = [] { return false; };
    const auto whenTheApplicationCan = [](const QString &name) {
        return [name] { return App().handlers().has(name); };
    };
    for (const QString &name :
         {QStringLiteral("FileSaveAs"), QStringLiteral("EditPreferences"),
          QStringLiteral("FileOpenBid"), QStringLiteral("FileNewBid"), QStringLiteral("EditCut")})
        h.add(name, notHandled, whenTheApplicationCan(name));
    const auto add = [this, &h](const char *name, bool (MainWindow::*handler)()) {
        h.add(QString::fromLatin1(name), [this, handler] { return (this->*handler)(); });
    };
    add("FileSave", &MainWindow::FileSave_Action);
    add("FileSubmitBid", &MainWindow::FileSubmitBid_Action);
    add("FileRetrieveAwards", &MainWindow::FileRetrieveAwards_Action);
    add("FileDownloadHotel", &MainWindow::FileDownloadHotel_Action);
    addFFDOHandlers();
    add("LinesMarkAwardedLine", &MainWindow::LinesMarkAwardedLine_Action);
    add("ViewSeniorityList", &MainWindow::ViewSeniorityList_Action);
    add("ViewCoverSheet", &MainWindow::ViewCoverSheet_Action);
    add("ViewLines", &MainWindow::ViewLines_Action);
    add("ViewPairings", &MainWindow::ViewPairings_Action);
    add("ViewBidReceipt", &MainWindow::ViewBidReceipt_Action);
    add("ViewBidAwards", &MainWindow::ViewBidAwards_Action);
    add("ViewHotelList", &MainWindow::ViewHotelList_Action);
    addExportHandlers();
    addPrintHandlers();
    h.add(QStringLiteral("SupportKeyboardShortcuts"),
          [this] { return SupportKeyboardShortcuts_Action(); });
    h.add(QStringLiteral("SortResort"), [this] { return SortResort_Action(); });
    h.add(QStringLiteral("SortClearPoints"), [this] { return SortClearPoints_Action(); });
    h.add(QStringLiteral("SortClearSortPrefs"), [this] { return SortClearSortPrefs_Action(); });
    h.add(QStringLiteral("sortClearConstraints"), [this] { return sortClearConstraints_Action(); });
    h.add(QStringLiteral("SortResetAll"), [this] { return SortResetAll_Action(); });
    h.add(QStringLiteral("SortSortPrefs"), [] {
        App().windows().bringToFront(sortPrefs::instance());
        return true;
    });
}

bool MainWindow::SortResort_Action()
{
    // The list's change handler then empties the line display once.
    m_lineList->moved = true;
    m_lineList->done = false;
    m_lineList->sort = true;
    m_lineList->loadList1B();
    return true;
}

bool MainWindow::SortClearPoints_Action()
{
    if (App().prefs)
        scoring::sortClearPoints(m_month->AllLines, App().prefs->root(), resortLineList);
    return true;
}

bool MainWindow::LinesMarkAwardedLine_Action()
{
    QList<scoring::ListRow> rows;
    rows.reserve(ListBox1->ListCount());
    for (int row = 0; row < ListBox1->ListCount(); ++row)
        rows.append({ListBox1->Selected(row), ListBox1->RowTag(row)});
    scoring::markAwardedLine(rows, m_month->AllLines);
    // Only a line marked is named again: a refused mark leaves the label on
    // the line the calendar shows.
    if (ListBox1->SelCount() == 1)
        showSelectedLineNumber();
    return false;
}

bool MainWindow::SortClearSortPrefs_Action()
{
    if (App().prefs)
        resets::SortClearSortPrefs(App().prefs->root(), resortLineList);
    return true;
}

bool MainWindow::sortClearConstraints_Action()
{
    if (App().prefs)
        resets::sortClearConstraints(App().prefs->root(), resortLineList);
    return true;
}

bool MainWindow::SortResetAll_Action()
{
    if (App().prefs)
        resets::SortResetAll(App().prefs->root(), clearPoints, resortLineList);
    return true;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StaticTextTime && event->type() == QEvent::Enter)
        StaticTextTime_MouseEnter();
    if (watched == ComboBox1 && event->type() == QEvent::KeyPress &&
        ComboBox1_KeyDown(*static_cast<QKeyEvent *>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::runItem(const QString &itemName)
{
    // A failure is reported, never thrown out of the button's click.
    try {
        if (const MenuHandlers *h = MenuHandlers::find(this))
            h->run(itemName);
    } catch (const std::exception &e) {
        velk::Messages::msgBox(itemName + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

bool MainWindow::SupportKeyboardShortcuts_Action()
{
    App().windows().bringToFront(shortcutHelpWindow::instance());
    return false;
}

bool MainWindow::bidOrderUnsaved() const
{
    return m_monthComplete &&
           (!m_month->sortOrderOnDisk ||
            m_month->sortOrderBytes(m_lineList->rowTags()) != m_sortOrderAsSaved);
}

MainWindow::MonthSaved MainWindow::savePackageFiles(velk::Unchanged unchanged)
{
    // A month that was not opened whole has no bid order of the pilot's in
    // the list: its file on disk stays as it is.
    MonthSaved saved;
    if (!m_monthComplete)
        return saved;
    const QString folder = QDir::toNativeSeparators(m_month->sortOrderFolder);
    m_month->storeSortOrder(m_lineList->rowTags());
    const std::optional<QByteArray> bytes = m_month->sortOrderBytes(m_month->sortOrder);
    saved.edited = bytes != m_sortOrderAsSaved;
    // A file that holds what this month last read from it or wrote there is
    // left as it is: an order another Velk of the pilot's saved since, or
    // one he put back, stays. A month without the file gets one.
    if (m_month->sortOrderAsOnDisk(unchanged)) {
        m_sortOrderAsSaved = bytes;
    } else if (const std::optional<QString> failure = m_month->writeSortOrder()) {
        saved.orderLost = saved.edited;
        saved.failed.append(
            QStringLiteral("Could not save the bid order to \"Sort Order\" in %1: %2")
                .arg(folder, *failure));
    } else {
        m_sortOrderAsSaved = bytes;
        saved.written.append(QStringLiteral("The bid order was saved to \"Sort Order\"."));
    }
    try {
        overlap::storeOverlap(*m_month);
        if (const std::optional<QString> failure = overlap::saveOverlap(*m_month, unchanged))
            saved.failed.append(
                QStringLiteral("Could not save the overlap data to \"Overlap Data\" in %1: %2")
                    .arg(folder, *failure));
    } catch (const std::exception &e) {
        saved.failed.append(QStringLiteral("Could not save the overlap data: ") +
                            QString::fromUtf8(e.what()));
    }
    return saved;
}

QStringList MainWindow::MonthSaved::toTell() const
{
    return edited && !failed.isEmpty() ? failed + written : QStringList();
}

void MainWindow::storeSettings()
{
    if (!App().prefs)
        return;
    velk::plistDict &root = App().prefs->root();
    storeWindowEntry(root, kWindowKey, *this);
    root.SetString(QStringLiteral("lastBidFileOpened"), prefsModule::myLastBidFileOpened);
    root.SetString(QStringLiteral("bidReceipt"), prefsModule::myBidReceipt);
    root.SetBoolean(QStringLiteral("disclaimer"), prefsModule::myDisclaimer);
}

MainWindow::MonthSaved MainWindow::storeWork()
{
    return savePackageFiles(velk::Unchanged::AsLastSeen);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An end from outside has saved the work already, and said what could
    // not be written, before any window closes: the settings are written
    // along again with the windows' places, nothing said again or asked. So
    // has Open Bid or New Bid of a second-round month, whose lines text view
    // takes this window's place: the settings are written where they
    // changed, and only the view's own close asks about them. A close of
    // the pilot's (Quit, Close Window, the close box) whose edits cannot be
    // written asks whether to go on without them, as Open Bid does.
    storeSettings();
    if (App().endingFromOutside() || m_closingForLinesTextView) {
        if (App().prefs)
            prefsModule::saveChangedPrefs(*App().prefs);
    } else if (!saveBeforeLeaving(App().quitting() ? Leaving::Quit : Leaving::Close)) {
        event->ignore();
        return;
    }
    if (QAction *exportItem = App().menuBar().item(QStringLiteral("FileExporttoICal")))
        exportItem->setEnabled(false);
    event->accept();
}
