#include "mainwindow.h"

#include <exception>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "app/app.h"
#include "app/menubar1.h"
#include "app/menuhandlers.h"
#include "app/shortcuthelpwindow.h"
#include "app/windowlist.h"
#include "app/windowplacement.h"
#include "framework/date.h"
#include "framework/messages.h"
#include "linelist/brixlistbox.h"
#include "linelist/linecolours.h"
#include "linelist/linelist.h"
#include "model/bidmonth.h"
#include "model/stations.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plist/plistwidgets.h"
#include "scoring/clearpoints.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/linessorter.h"
#include "sorting/overlapdata.h"
#include "sorting/sortcommands.h"
#include "sortprefs/sortprefs.h"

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
    setUpLineList();
    setContentSize(this, QSize(kDesignWidth, kDesignHeight));
    AddMenuHandlers();

    m_countdown = new QTimer(this);
    m_countdown->setObjectName(QStringLiteral("countdown"));
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, &MainWindow::countdown_Action);
    m_countdown->start();

    // A new package is fetched only after the open one's work is on disk.
    if (!App().neighbours.saveMainWindowPackage) {
        App().neighbours.saveMainWindowPackage = [] {
            if (MainWindow *w = openInstance())
                w->savePackageFiles();
        };
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::setUpLineList()
{
    m_lineList = std::make_unique<LineList>(*ListBox1, *m_month);
    LineList::Hooks &hooks = m_lineList->hooks;
    // Every sort of the program goes through the application's one sorter.
    hooks.sortPass = [](const QString &key, linelist::LineArray &group) {
        App().mySorter->setSortKey(key);
        App().mySorter->InsertionSort(group);
    };
    hooks.setLineNumberColors = [this] {
        linelist::setLineNumberColors(*StaticTextLine, *LineNumber, m_month->AllLines);
    };
    hooks.refreshCalendar = [this] { showSelectedLineNumber(); };
    hooks.clearLineDisplay = [this] {
        StaticTextLine->hide();
        LineNumber->clear();
    };
    hooks.refresh = [this] { update(); };
    resortLineList = [this] { m_lineList->loadList1B(); };
    clearPoints = [this] {
        if (App().prefs)
            scoring::clearPoints(m_month->AllLines, App().prefs->root());
    };
}

void MainWindow::showSelectedLineNumber()
{
    const int row = m_lineList->selRow;
    if (row < 0 || row >= ListBox1->ListCount())
        return;
    const qint32 index = ListBox1->RowTag(row);
    if (index < 0 || index >= m_month->AllLines.size())
        return;
    LineNumber->setText(QString::number(m_month->AllLines.at(index)->myLineNumber));
    StaticTextLine->show();
    LineNumber->show();
    linelist::setLineNumberColors(*StaticTextLine, *LineNumber, m_month->AllLines);
}

void MainWindow::Event_Open()
{
    try {
        if (App().prefs)
            velk::GetWindow(App().prefs->root(), kWindowKey, *this);
        openBid();
        Stations::loadAirportCodeAndCityNameArrays();
    } catch (const std::exception &e) {
        velk::Messages::show(
            {QStringLiteral("MainWindow open event"), QString::fromUtf8(e.what()), {}});
    }
}

void MainWindow::countdown_Action()
{
    timeZoneOffset();
}

void MainWindow::timeZoneOffset()
{
    VelkGlobals::daylightSavingTime = inDaylightSavingTime(velk::Date::now());
}

bool MainWindow::inDaylightSavingTime(const velk::Date &now)
{
    // March start day and November end day of each year the program knows.
    struct Period
    {
        int year;
        int marchDay;
        int novemberDay;
    };
    static constexpr Period kPeriods[] = {
        {2007, 11, 4}, {2008, 9, 2},  {2009, 8, 1},  {2010, 14, 7}, {2011, 13, 6},
        {2012, 11, 4}, {2013, 10, 3}, {2014, 9, 2},  {2015, 8, 1},  {2016, 13, 6},
        {2017, 12, 5}, {2018, 11, 4}, {2019, 10, 3}, {2020, 8, 1},
    };
    int marchDay = now.day();
    int novemberDay = now.day();
    for (const Period &p : kPeriods) {
        if (p.year == now.year()) {
            marchDay = p.marchDay;
            novemberDay = p.novemberDay;
        }
    }
    // Each bound is built from its fields at once: setting the month and
    // then the day one by one could carry it into another month first.
    const velk::Date start(now.year(), 3, marchDay, 2, 0, 0);
    const velk::Date end(now.year(), 11, novemberDay, 2, 0, 0);
    return now.totalSeconds() >= start.totalSeconds() && now.totalSeconds() < end.totalSeconds();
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

void MainWindow::pairingNumberInComboBox()
{
    ComboBox1->clear();
    QStringList names;
    names.reserve(m_month->AllTrips.count());
    for (qsizetype i = 0; i < m_month->AllTrips.count(); ++i)
        names.append(m_month->AllTrips.valueAt(i)->Trip());
    ComboBox1->addItems(names);
    ComboBox1->setCurrentIndex(-1);
}

void MainWindow::savePackageFiles()
{
    // A month that was not opened whole has no bid order of the pilot's in
    // the list: its file on disk stays as it is.
    if (!m_monthComplete)
        return;
    const QList<qint32> rowTags = m_lineList->rowTags();
    m_month->storeSortOrder(rowTags);
    m_month->saveSortOrder();
    overlap::storeOverlap(*m_month);
    overlap::saveOverlap(*m_month);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (App().prefs) {
        velk::plistDict &root = App().prefs->root();
        velk::SetWindow(root, kWindowKey, *this);
        root.SetString(QStringLiteral("lastBidFileOpened"), prefsModule::myLastBidFileOpened);
        root.SetString(QStringLiteral("bidReceipt"), prefsModule::myBidReceipt);
        root.SetBoolean(QStringLiteral("disclaimer"), prefsModule::myDisclaimer);
    }
    // The settings are saved whatever becomes of the package's files.
    try {
        savePackageFiles();
    } catch (const std::exception &e) {
        velk::Messages::msgBox(QStringLiteral("Could not save the bid order and overlap data: ") +
                               QString::fromUtf8(e.what()));
    }
    if (QAction *exportItem = App().menuBar().item(QStringLiteral("FileExporttoICal")))
        exportItem->setEnabled(false);
    if (App().prefs)
        prefsModule::savePrefs(*App().prefs);
    event->accept();
}
