#include "app.h"

#include <exception>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QWidget>

#include "aboutwindow.h"
#include "desktopopener.h"
#include "disclaimerwindow.h"
#include "disk/files.h"
#include "disk/staging.h"
#include "endrequests.h"
#include "mainwindow/mainwindow.h"
#include "menubar1.h"
#include "menuhandlers.h"
#include "net/network.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "prefswindow/prefswindow.h"
#include "printexport/calendarexportwindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/linessorter.h"
#include "sortprefs/sortprefs.h"
#include "text/textvalue.h"
#include "textediting.h"
#include "viewlinestextwindow.h"
#include "widgets/messages.h"
#include "windowlist.h"

namespace {

app *theApp = nullptr;

const QString kNotConnected = QStringLiteral("You are not connected to the internet.");

} // namespace

app &App()
{
    Q_ASSERT(theApp);
    return *theApp;
}

app::app()
    : showURL(velk::openWithDesktop), m_windows(new WindowList(this)),
      m_menuBar(new MenuBar1(m_windows, this)), m_handlers(MenuHandlers::of(this))
{
    Q_ASSERT(!theApp);
    theApp = this;
    mySorter = std::make_unique<LinesSorter>();
    addMenuHandlers();
    connect(m_menuBar, &MenuBar1::itemChosen, this, &app::dispatch);
    connect(m_menuBar, &MenuBar1::aboutToShowMenu, this, &app::updateMenus);
    connect(m_windows, &WindowList::changed, this, &app::updateMenus);
#if QT_CONFIG(sessionmanager)
    // Answered while the session waits for it: within this very call.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(
            application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { saveForSession(); }, Qt::DirectConnection);
#endif
    updateMenus();
}

app::~app()
{
    theApp = nullptr;
}

void app::Event_Open()
{
    loadSettings();
    finishLeftWork();
    openFirstWindow();
    m_firstWindowOpen = true;
}

void app::loadSettings()
{
    const QString file = velk::preferencesFolder() + QStringLiteral("/Velk.plist");
    const bool firstStart = !QFileInfo::exists(file);
    prefs = std::make_unique<velk::plist>(file);
    if (firstStart)
        prefsModule::savePrefs(*prefs);
    const QString damage = !firstStart && prefs->error ? prefs->errorMessage : QString();
    const QStringList unusable = prefsModule::loadPrefsFromPlist(prefs->root());
    if (!damage.isEmpty() || !unusable.isEmpty())
        keepDamagedSettings(file, damage, unusable);
    // The defaults and corrections just made are made again by every start:
    // a save that fails loses none of them. They differ from the file as
    // read, so the next leave still writes them (a damaged file among them).
    prefs->keepAsSaved();
}

void app::keepDamagedSettings(const QString &file, const QString &reason,
                              const QStringList &unusable)
{
    // The next save writes over the file, so the pilot's settings as they
    // were are copied aside first; an earlier copy is never replaced, and a
    // copy of the same bytes already there (a start ended at this message)
    // serves again.
    QString copy = file + QStringLiteral(".damaged");
    bool kept = false;
    const std::optional<QByteArray> bytes = velk::readFileWhole(file);
    for (int n = 2; QFileInfo::exists(copy) && !kept; ++n) {
        kept = bytes && velk::readFileWhole(copy) == bytes;
        if (!kept)
            copy = file + QStringLiteral(".damaged ") + QString::number(n);
    }
    // The copy is as private as the pilot kept the file (where its disk
    // makes such a change).
    if (!kept && bytes && !velk::writeFileWhole(copy, *bytes)) {
        kept = true;
        QFile::setPermissions(copy, QFile::permissions(file));
    }
    QStringList text;
    if (!reason.isEmpty())
        text.append(QStringLiteral("Your settings file could not be read whole (") + reason +
                    QStringLiteral("). Settings it could not give start at their defaults."));
    if (!unusable.isEmpty())
        text.append((reason.isEmpty() ? QStringLiteral("Some settings in your settings file")
                                      : QStringLiteral("These settings")) +
                    QStringLiteral(" could not be used and start at their defaults: ") +
                    unusable.join(QStringLiteral(", ")) + u'.');
    velk::Message message;
    message.text = text.join(u' ');
    message.detail =
        kept ? QStringLiteral("The damaged file is kept as ") + QDir::toNativeSeparators(copy)
             : QStringLiteral("The damaged file could not be copied to ") +
                   QDir::toNativeSeparators(copy);
    message.caution = true;
    velk::Messages::show(message);
}

bool app::opensLinesTextView(const QString &lastBidFileOpened)
{
    return !lastBidFileOpened.isEmpty() &&
           !velk::sameText(velk::mid(lastBidFileOpened, 2, 1), u"D");
}

void app::openFirstWindow()
{
    if (opensLinesTextView(prefsModule::myLastBidFileOpened)) {
        if (viewLinesTextWindow *view = viewLinesTextWindow::instance()) {
            m_windows->bringToFront(view);
            return;
        }
        // The view found no lines file and closed itself. Without a window
        // the pilot could reach no command at all, so the main window opens.
    }
    m_windows->bringToFront(MainWindow::instance());
}

void app::addMenuHandlers()
{
    MenuHandlers &h = *m_handlers;
    auto when = [](const auto &neighbour) { return [&neighbour] { return bool(neighbour); }; };
    h.add(
        QStringLiteral("EditPreferences"), [this] { return EditPreferences_Action(); },
        when(neighbours.showPrefsWindow));
    h.add(
        QStringLiteral("FileOpenBid"), [this] { return FileOpenBid_Action(); },
        when(neighbours.showOpenExistingBid));
    h.add(
        QStringLiteral("FileNewBid"), [this] { return FileNewBid_Action(); },
        when(neighbours.showNewBid));
    h.add(
        QStringLiteral("FileCloseWindow"), [this] { return FileCloseWindow_Action(); },
        [this] { return m_windows->frontWindow() != nullptr; });
    h.add(QStringLiteral("HelpVelkemailSupport"), [this] { return HelpVelkemailSupport_Action(); });
    h.add(QStringLiteral("HelpVelkwebsite"), [this] { return HelpVelkwebsite_Action(); });
    h.add(
        QStringLiteral("helpCheckForUpdates"), [this] { return helpCheckForUpdates_Action(); },
        when(neighbours.startUpdateCheck));
    h.add(
        QStringLiteral("FileDeleteOldFiles"), [this] { return FileDeleteOldFiles_Action(); },
        when(neighbours.offerOldFiles));
    h.add(QStringLiteral("AppleAboutVelk"), [this] { return AppleAboutVelk_Action(); });
    h.add(QStringLiteral("WindowNoteToUser"), [this] { return WindowNoteToUser_Action(); });
    // The Edit commands act on the focused text field.
    for (const char *name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"}) {
        const QString item = QString::fromLatin1(name);
        h.add(
            item, [item] { return textEditing::run(item); },
            [item] { return textEditing::canRun(item); });
    }
}

bool app::holdsPilotsWork(const QWidget &window)
{
    return &window == MainWindow::openInstance() || qobject_cast<const sortPrefs *>(&window) ||
           qobject_cast<const prefsWindow *>(&window) ||
           qobject_cast<const disclaimerWindow *>(&window) ||
           qobject_cast<const CalendarExportWindow *>(&window);
}

bool app::mayChangePilotsWork(const QString &itemName) const
{
    enum class Changes {
        His,           // his work, wherever it runs
        InFrontWindow, // the window in front, where it holds his work
        InFocusWindow, // the focused field, in a window that holds his work
    };
    static constexpr struct
    {
        const char *item;
        Changes changes;
    } kChanging[] = {
        // Another month takes the place of the one on screen.
        {"FileNewBid", Changes::His},
        {"FileOpenBid", Changes::His},
        // The bid order: its rows, marks and receipt number.
        {"LinesMoveToTop", Changes::His},
        {"LinesLocktoplines", Changes::His},
        {"LinesLockBottomLines", Changes::His},
        {"LinesUnlockTopLines", Changes::His},
        {"LinesUnlockBottomLines", Changes::His},
        {"LinesTrashline", Changes::His},
        {"LinesMarkAwardedLine", Changes::His},
        {"SortResort", Changes::His},
        {"FileSubmitBid", Changes::His},
        // His sort settings, and the order sorted by them.
        {"SortClearSortPrefs", Changes::His},
        {"sortClearConstraints", Changes::His},
        {"SortClearPoints", Changes::His},
        {"SortResetAll", Changes::His},
        // A window closed, a field changed.
        {"FileCloseWindow", Changes::InFrontWindow},
        {"EditUndo", Changes::InFocusWindow},
        {"EditCut", Changes::InFocusWindow},
        {"EditPaste", Changes::InFocusWindow},
        {"EditClear", Changes::InFocusWindow},
    };
    for (const auto &c : kChanging) {
        if (itemName.compare(QLatin1String(c.item), Qt::CaseInsensitive) != 0)
            continue;
        if (c.changes == Changes::His)
            return true;
        const QWidget *focus = QApplication::focusWidget();
        const QWidget *window = c.changes == Changes::InFrontWindow ? m_windows->frontWindow()
                                : focus                             ? focus->window()
                                                                    : nullptr;
        return window && holdsPilotsWork(*window);
    }
    return false;
}

void app::dispatch(const QString &itemName)
{
    // A command that may change the pilot's work counts as a change from
    // now until the next look, however it ends.
    if (mayChangePilotsWork(itemName))
        EndRequests::workMayChange();
    // A command's failure is reported, never thrown out of the event loop.
    try {
        if (const MenuHandlers *front = MenuHandlers::find(m_windows->frontWindow())) {
            if (front->run(itemName).value_or(false))
                return;
        }
        if (itemName == QLatin1String("FileQuit")) {
            quit();
            return;
        }
        m_handlers->run(itemName);
    } catch (const std::exception &e) {
        velk::Messages::msgBox(itemName + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    updateMenus();
}

bool app::isAvailable(const QString &itemName) const
{
    if (const MenuHandlers *front = MenuHandlers::find(m_windows->frontWindow())) {
        if (front->has(itemName))
            return true;
    }
    return m_handlers->has(itemName);
}

void app::updateMenus()
{
    for (const MenuEntry &e : MenuBar1::entries()) {
        QAction *action = m_menuBar->item(e.name);
        if (!action || action->isSeparator())
            continue;
        action->setEnabled(e.kind == MenuKind::Quit || isAvailable(e.name));
    }
    m_menuBar->updateSubmenus();
    m_menuBar->updateWindowMembers();
}

void app::quit()
{
    m_quitting = true;
    const auto done = qScopeGuard([this] {
        m_quitting = false;
        m_settingsLetGo = false;
    });
    QApplication::closeAllWindows();
    for (QWidget *w : m_windows->windows()) {
        // A window that refused to close keeps the program running.
        if (w->isVisible())
            return;
    }
    QCoreApplication::quit();
}

void app::saveForSession()
{
    saveSettingsForSession();
    saveMonthForSession();
}

bool app::saveSettingsForSession()
{
    // A failure is not asked about: no window may be shown now. Only what
    // loses something of the pilot's is said, each file once.
    if (MainWindow *main = MainWindow::openInstance())
        main->storeSettings();
    if (prefs) {
        if (const std::optional<QString> failed = prefsModule::saveChangedPrefs(*prefs)) {
            qWarning("%s", qUtf8Printable(*failed));
            return false;
        }
    }
    return true;
}

bool app::saveMonthForSession()
{
    if (MainWindow *main = MainWindow::openInstance()) {
        const MainWindow::MonthSaved saved = main->storeWork();
        if (const QStringList told = saved.toTell(); !told.isEmpty())
            qWarning("%s", qUtf8Printable(told.join(u'\n')));
        return !saved.orderLost;
    }
    return true;
}

void app::endFromOutside(EndRequests &requests)
{
    if (!m_firstWindowOpen || m_endingFromOutside)
        EndRequests::endNow();
    m_endingFromOutside = true;
    // The settings first: the month's disk, which may not answer, holds up
    // nothing else. Once they are on disk and the bid order is as on disk
    // too, nothing of the pilot's waits for the month's save.
    const bool settingsSaved = saveSettingsForSession();
    if (!pilotsWorkUnsaved().any())
        requests.endAtOnceFromNowOn();
    const bool monthSaved = saveMonthForSession();
    // What of the pilot's the disk refused was said; the status says so too.
    const int status = settingsSaved && monthSaved ? 0 : 1;
    requests.endAtOnceFromNowOn(status);
    // Every event loop ends, a question's or a connection's wait as well,
    // and one entered from here on returns at once: nothing waits for the
    // pilot's answer.
    QCoreApplication::exit(status);
    // Each window runs its close sequence. One that refuses to close has
    // been told to stop its work as its Cancel does; the wait for that work
    // returns once it has stopped, and the program ends.
    QList<QPointer<QWidget>> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        open.append(w);
    for (const QPointer<QWidget> &w : open) {
        if (w && w->isVisible() && w->windowType() != Qt::Desktop)
            w->close();
    }
}

pilotsWork::Unsaved app::pilotsWorkUnsaved() const
{
    const MainWindow *main = MainWindow::openInstance();
    return {main && main->bidOrderUnsaved(), prefs && prefsModule::pilotsSettingsChanged(*prefs)};
}

bool app::EditPreferences_Action()
{
    if (neighbours.showPrefsWindow)
        neighbours.showPrefsWindow();
    return false;
}

bool app::FileOpenBid_Action()
{
    if (neighbours.showOpenExistingBid)
        neighbours.showOpenExistingBid();
    return false;
}

bool app::FileNewBid_Action()
{
    if (!velk::Network::isConnected(prefsModule::myWebBidHost)) {
        velk::Messages::msgBox(kNotConnected);
        return false;
    }
    // A month whose edits could not be saved stays, unless the pilot lets
    // them go.
    if (MainWindow::openInstance() && neighbours.saveMainWindowPackage &&
        !neighbours.saveMainWindowPackage())
        return false;
    VelkGlobals::connectNewBid = true;
    if (neighbours.showNewBid)
        neighbours.showNewBid();
    return false;
}

bool app::FileCloseWindow_Action()
{
    // The window in front closes, whatever its kind: a help window or a
    // package text viewer shown over the month, not the main window behind
    // it, even while the system still gives the main window the keyboard
    // (a window shown from a menu need not take it, nor a click into it).
    // Showing or activating a window brings it to the front.
    QWidget *window = m_windows->frontWindow();
    if (!window)
        return false;
    window->close();
    return true;
}

// The addresses are settings (a pilot's file may hold the maker's current
// ones), so the links follow them.
bool app::HelpVelkemailSupport_Action()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(prefsModule::mySupportMailAddress.trimmed());
    showURL(mail, [address = mail.path()] {
        tellAddress(
            QStringLiteral("Velk could not start a mail program. Velk's support address is:"),
            address);
    });
    return false;
}

bool app::HelpVelkwebsite_Action()
{
    // A stored address may lack its scheme ("www.example.org").
    const QUrl site = QUrl::fromUserInput(prefsModule::mySupportWebSite.trimmed());
    showURL(site, [address = site.toString()] {
        tellAddress(QStringLiteral("Velk could not start a web browser. The Velk website is:"),
                    address);
    });
    return false;
}

void app::tellAddress(const QString &text, const QString &address)
{
    // The address stands alone on the detail line, for the pilot to copy.
    velk::Messages::show(velk::Message{text, address, {}});
}

bool app::helpCheckForUpdates_Action()
{
    if (neighbours.hideUpdateWindow)
        neighbours.hideUpdateWindow();
    if (!velk::Network::isConnected(prefsModule::myUpdateServerHost)) {
        velk::Messages::msgBox(kNotConnected);
        return false;
    }
    if (neighbours.automaticUpdateCheckConnected && neighbours.automaticUpdateCheckConnected()) {
        velk::Messages::msgBox(QStringLiteral("Velk is already checking for updates."));
        return false;
    }
    if (neighbours.startUpdateCheck)
        neighbours.startUpdateCheck();
    return false;
}

bool app::FileDeleteOldFiles_Action()
{
    if (neighbours.offerOldFiles)
        neighbours.offerOldFiles();
    return false;
}

bool app::AppleAboutVelk_Action()
{
    m_windows->bringToFront(aboutWindow::instance());
    return false;
}

bool app::WindowNoteToUser_Action()
{
    m_windows->bringToFront(disclaimerWindow::instance());
    return false;
}
