#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QUrl>

#include "settings/pilotswork.h"

class QWidget;

namespace velk {
class plist;
}

class EndRequests;
class LinesSorter;
class MenuBar1;
class MenuHandlers;
class WindowList;

// The application object: the menu bar, the window list, the application's
// own menu commands and the start-up. One exists for the run, reached
// everywhere through App().
class app final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(app)

public:
    // What the application's commands reach in windows that other parts of
    // the program own. Each part sets its entry when it is built in; until
    // then the command that needs it stays disabled (or, for the update
    // check, ends after its own checks).
    struct Neighbours
    {
        std::function<void()> showPrefsWindow;
        std::function<void()> showOpenExistingBid;
        std::function<void()> showNewBid;
        // The main window's bid order and month-end overlap data into the
        // open package's files, before a new package is fetched: answers
        // whether New Bid goes on (false when edits could not be saved and
        // the pilot chose to stay with them).
        std::function<bool()> saveMainWindowPackage;
        // Hides the old-files window, fills its list and shows it (or says
        // there is nothing to delete).
        std::function<void()> offerOldFiles;
        // Hides the update window (creating it when needed).
        std::function<void()> hideUpdateWindow;
        // Whether the start-up's automatic update check holds a connection.
        std::function<bool()> automaticUpdateCheckConnected;
        // Shows the progress window and logs the manual update check on.
        std::function<void()> startUpdateCheck;
    };

    app();
    ~app() override;

    // The settings document "Velk.plist"; set by the start-up, never replaced.
    std::unique_ptr<velk::plist> prefs;
    // The one line sorter; made with the application and kept until it quits.
    std::unique_ptr<LinesSorter> mySorter;

    // The start-up: the settings, then the first window.
    void Event_Open();
    // Opens the settings file (creating and saving it at first start) and
    // fills the settings globals from it, creating every missing key.
    void loadSettings();
    // Settles what a Velk that ended midway (killed or crashed) left in
    // the pilot's folders, before anything else uses them: a package New
    // Bid set aside, a month's hotel data or an earlier update set aside,
    // notes left in the Trash without their entry, and the parts of files
    // being written. Nothing else is touched.
    void finishLeftWork();
    // Opens the main window, or the lines text view for a second-round package.
    void openFirstWindow();
    // Whether the last opened package is a second-round one, whose lines
    // text opens in place of the main window.
    static bool opensLinesTextView(const QString &lastBidFileOpened);

    MenuBar1 &menuBar() const { return *m_menuBar; }
    WindowList &windows() const { return *m_windows; }
    MenuHandlers &handlers() const { return *m_handlers; }
    Neighbours neighbours;
    // Hands a link to the desktop's opener (velk::openWithDesktop);
    // `couldNot` runs, then or when the opener ends, where no program took
    // it (tests replace it).
    std::function<void(const QUrl &, std::function<void()> couldNot)> showURL;

    // Runs an item: the front window's handler of its name first, then,
    // when the window has none or it answers false, the application's. An
    // item that may change the pilot's work (mayChangePilotsWork) counts as
    // a change of it before it runs.
    void dispatch(const QString &itemName);
    // Whether the menu item may change the pilot's work (his bid order, the
    // overlap data, his settings): a command that edits the bid order or
    // sorts it, one that clears or resets his sort settings, Submit Bid
    // (the receipt's number is kept with the bid order), Open Bid and New
    // Bid (another month takes the one on screen's place), and Close
    // Window and the text commands that change a field (Undo, Cut, Paste,
    // Clear) where the window they act on holds his work. The others change
    // nothing of his, whatever they wait on: the views, the exports, the
    // prints, the downloads, Copy, the windows they open (a window that
    // holds his work counts its own input), and Save and Quit, whose saves
    // tell what they write.
    bool mayChangePilotsWork(const QString &itemName) const;
    // Whether the window is one in which the pilot edits his work: the
    // month's (its bid order), the sort preferences, the preferences, the
    // note he may ask not to be shown again, and the calendar exports (how
    // they name places).
    static bool holdsPilotsWork(const QWidget &window);
    // Whether the front window or the application has a handler of the name.
    bool isAvailable(const QString &itemName) const;
    // Enables the items by their handlers and brings the Window menu up to date.
    void updateMenus();
    // Closes every window (each runs its close sequence), then quits.
    void quit();
    // The desktop session's request to save before it may end the session:
    // writes the settings (with what the main window keeps in them), then
    // the month's files where they would change (MainWindow::storeWork), as
    // Quit does, without closing a window or asking anything. The session
    // may be taking a checkpoint only, or the pilot may cancel his logout;
    // the session ends Velk afterwards if it ends.
    void saveForSession();
    // A request from outside to end Velk (a shutdown, a logout, a closed
    // terminal, Ctrl+C), which always ends it. Until the first window is
    // open nothing is unsaved, and Velk ends at once, a start-up question
    // unanswered. Later the work is saved as Quit saves it (the settings
    // first, then the month's files where they would change: with nothing
    // of the pilot's left unsaved after the settings, the month's disk holds
    // the end a second at most), and every window closes; one that refuses
    // (a logon, an unpacking) stops its work as its Cancel does, and no
    // question holds the end. A request after that ends Velk at once. Velk
    // ends with status 1 where something of the pilot's could not be saved
    // (what and why is said on standard error), else with 0.
    void endFromOutside(EndRequests &requests);
    // What an end that saved nothing would lose of the pilot's: the open
    // month's bid order, where it changed from what was last read from or
    // written to "Sort Order" (or it has none yet), and his settings, where
    // they changed. A window's title or place, the month's year, the
    // dialogs' remembered choices and the month last opened are not his
    // changes.
    pilotsWork::Unsaved pilotsWorkUnsaved() const;
    // Whether a request from outside is ending Velk: its work is saved and
    // nothing may keep it running.
    bool endingFromOutside() const { return m_endingFromOutside; }
    // Whether Quit is closing the windows.
    bool quitting() const { return m_quitting; }
    // The pilot chose, in this Quit, to go on without the settings that
    // could not be written: no later close of the same Quit asks again.
    void letSettingsGo() { m_settingsLetGo = m_quitting; }
    bool settingsLetGo() const { return m_settingsLetGo; }

    // The application's menu handlers.
    bool EditPreferences_Action();
    bool FileOpenBid_Action();
    bool FileNewBid_Action();
    bool FileCloseWindow_Action();
    bool HelpVelkemailSupport_Action();
    bool HelpVelkwebsite_Action();
    bool helpCheckForUpdates_Action();
    bool FileDeleteOldFiles_Action();
    bool AppleAboutVelk_Action();
    bool WindowNoteToUser_Action();

private:
    // The two steps of saveForSession, each saying on standard error what
    // loses something of the pilot's; whether nothing of his was lost.
    bool saveSettingsForSession();
    bool saveMonthForSession();
    // Copies a settings file that could not be read whole (the reason), or
    // that holds settings the program could not use (their names), aside
    // and tells the pilot.
    static void keepDamagedSettings(const QString &file, const QString &reason,
                                    const QStringList &unusable);
    // Tells the pilot an address that no program could be started for.
    static void tellAddress(const QString &text, const QString &address);
    void addMenuHandlers();

    WindowList *m_windows;
    MenuBar1 *m_menuBar;
    MenuHandlers *m_handlers;
    bool m_firstWindowOpen = false;
    bool m_endingFromOutside = false;
    bool m_quitting = false;
    bool m_settingsLetGo = false; // see letSettingsGo
};

// The application object; valid while one exists.
app &App();
