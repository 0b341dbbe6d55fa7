// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include "app/menubar1.h"
#include "app/menuhandlers.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "mainwindow/mainwindow.h"
#include "net/network.h"
#include "widgets/messages.h"

namespace {

// One line of a menu as the pilot sees it: name, caption, shortcut.
struct Line
{
    // Compared with the action's objectName, so a renamed action fails even if its caption stays.
    const char *name;
    // The caption "-" marks a separator; expected() then ignores the shortcut.
    const char *caption;
    // In QKeySequence's portable spelling, such as "Ctrl+Alt+S"; empty for an item without a
    // shortcut.
    const char *keys;
};

// Puts an action into one string, so that a failed comparison of two lists prints readable lines.
// FileSave becomes "FileSave | Save | Ctrl+S". An item without a shortcut still ends in " | ".
// expected() builds the same format, and the two must change together.
QString describe(const QAction *a)
{
    if (a->isSeparator())
        return a->objectName() + QStringLiteral(" | -");
    // PortableText spells keys the same on each platform and in each language, which the native
    // text does not.
    return a->objectName() + QStringLiteral(" | ") + a->text() + QStringLiteral(" | ") +
           a->shortcut().toString(QKeySequence::PortableText);
}

// Turns the table rows into the strings describe() yields for matching actions: {"separator", "-",
// ""} becomes "separator | -", and {"FileQuit", "Quit", "Ctrl+Q"} becomes "FileQuit | Quit |
// Ctrl+Q".
QStringList expected(std::initializer_list<Line> lines)
{
    QStringList out;
    for (const Line &l : lines) {
        const QString caption = QString::fromUtf8(l.caption);
        // Only a caption that is exactly "-" counts as a separator; a longer caption with a dash
        // in it is kept as text.
        out.append(caption == QLatin1String("-")
                       ? QString::fromUtf8(l.name) + QStringLiteral(" | -")
                       : QString::fromUtf8(l.name) + QStringLiteral(" | ") + caption +
                             QStringLiteral(" | ") + QString::fromUtf8(l.keys));
    }
    return out;
}

// Describes the actions in menu order. A submenu counts as one line, through its own menu action,
// and its items are left out, so they need a call of their own. The menu must not be null.
QStringList describeMenu(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out.append(describe(a));
    return out;
}

} // namespace

using MenuBarTest = AppTest;

TEST_F(MenuBarTest, SevenMenusInBarOrderWithTheirCaptions)
{
    QMainWindow *w = documentWindow(QStringLiteral("Doc"));
    QStringList menus;
    // The actions of a menu bar are the menu actions of its top-level menus, so their order here
    // is the order on the bar.
    for (const QAction *a : w->menuBar()->actions())
        menus.append(a->objectName() + QStringLiteral(" | ") + a->text());
    // Each with its own Alt access key.
    EXPECT_EQ(menus, (QStringList{"FileMenu | &File", "LinesMenu | &Lines", "EditMenu | &Edit",
                                  "ViewMenu | &View", "windowMenu | &Window", "SortMenu | &Sort",
                                  "SupportMenu | S&upport"}));
}

// Compares whole lists, so a missing, extra or moved item fails as surely as a wrong caption or
// shortcut. Separators are listed by name too, which pins down the grouping.
TEST_F(MenuBarTest, EveryMenuHoldsItsItemsInOrderWithCaptionsAndShortcuts)
{
    QMainWindow *w = documentWindow(QStringLiteral("Doc"));
    // findChild searches all levels, so this reaches FilePrint, a submenu of the File menu, as
    // well as the menus on the bar. It gives null for a name that no menu has.
    const auto menu = [w](const char *name) {
        return w->menuBar()->findChild<QMenu *>(QString::fromLatin1(name));
    };
    EXPECT_EQ(describeMenu(menu("FileMenu")),
              expected({{"FileNewBid", "New Bid...", "Ctrl+N"},
                        {"FileOpenBid", "Open Bid...", "Ctrl+O"},
                        {"FileCloseWindow", "Close Window", "Ctrl+W"},
                        {"separator", "-", ""},
                        {"FileSave", "Save", "Ctrl+S"},
                        {"separator2", "-", ""},
                        {"FileSubmitBid", "Submit Bid...", "Ctrl+Alt+S"},
                        {"FileRetrieveAwards", "Retrieve Awards...", ""},
                        {"UntitledSeparator", "-", ""},
                        {"fileDownloadHotel", "Download Hotel Data...", ""},
                        {"FileDeleteOldFiles", "Delete Old Files...", ""},
                        {"separator3", "-", ""},
                        {"FileExporttoICal", "Export Line to iCal...", ""},
                        {"FileFFDOLineCopy", "FFDO Line Copy...", ""},
                        {"separator5", "-", ""},
                        {"FilePageSetup", "Page Setup...", ""},
                        {"FilePrint", "Print Calendar", ""},
                        {"separator6", "-", ""},
                        {"FileQuit", "Quit", "Ctrl+Q"}}));
    // In the File menu's list above, this submenu shows up only as the line "Print Calendar", so
    // its two items are checked here.
    EXPECT_EQ(describeMenu(menu("FilePrint")),
              expected({{"PrintCalendarLegs", "Legs", ""}, {"PrintCalendarDays", "Days", ""}}));
    EXPECT_EQ(describeMenu(menu("LinesMenu")),
              expected({{"LinesMoveToTop", "Move To Top", "Ctrl+T"},
                        {"UntitledSeparator4", "-", ""},
                        {"LinesLocktoplines", "Lock Top Lines", "Ctrl+L"},
                        {"LinesLockBottomLines", "Lock Bottom Lines", "Ctrl+B"},
                        {"UntitledSeparator2", "-", ""},
                        {"LinesUnlockTopLines", "Unlock Top Lines", "Ctrl+Alt+L"},
                        {"LinesUnlockBottomLines", "Unlock Bottom Lines", "Ctrl+Alt+B"},
                        {"UntitledSeparator3", "-", ""},
                        {"LinesTrashline", "Trash Selected Lines", "Ctrl+Alt+X"},
                        {"UntitledSeparator6", "-", ""},
                        {"LinesMarkAwardedLine", "Mark Awarded Line", ""}}));
    EXPECT_EQ(describeMenu(menu("EditMenu")),
              expected({{"EditUndo", "&Undo", "Ctrl+Z"},
                        {"separator7", "-", ""},
                        {"EditCut", "Cu&t", "Ctrl+X"},
                        {"EditCopy", "&Copy", "Ctrl+C"},
                        {"EditPaste", "&Paste", "Ctrl+V"},
                        {"EditClear", "Clear", ""},
                        {"separator8", "-", ""},
                        {"EditPreferences", "Preferences...", "Ctrl+,"}}));
    EXPECT_EQ(describeMenu(menu("ViewMenu")), expected({{"ViewCoverSheet", "Cover Sheet", ""},
                                                        {"ViewHotelList", "Hotel List", ""},
                                                        {"ViewSeniorityList", "Seniority List", ""},
                                                        {"separator9", "-", ""},
                                                        {"ViewBidAwards", "Bid Awards", ""},
                                                        {"ViewBidReceipt", "Bid Receipt", ""},
                                                        {"separator10", "-", ""},
                                                        {"ViewLines", "Lines", ""},
                                                        {"ViewPairings", "Pairings", ""}}));
    // The window members follow the note's item; the first stands for this window.
    EXPECT_EQ(describeMenu(menu("windowMenu")).mid(0, 3),
              expected({{"WindowNoteToUser", "Note To User", ""},
                        {"WindowNoteToUserSeparator", "-", ""},
                        {"aWindow", "Doc", ""}}));
    EXPECT_EQ(describeMenu(menu("SortMenu")),
              expected({{"SortSortPrefs", "Sort Prefs...", "Ctrl+Alt+P"},
                        {"separator11", "-", ""},
                        {"SortResort", "Sort", "Ctrl+R"},
                        {"UntitledSeparator0", "-", ""},
                        {"SortClearSortPrefs", "Clear Sort Prefs", ""},
                        {"sortClearConstraints", "Clear Constraints", ""},
                        {"SortClearPoints", "Clear Points", ""},
                        {"UntitledSeparator1", "-", ""},
                        {"SortResetAll", "Reset All", ""}}));
    EXPECT_EQ(describeMenu(menu("SupportMenu")),
              expected({{"helpCheckForUpdates", "Check for Updates...", ""},
                        {"HelpVelkwebsite", "Velk Website...", ""},
                        {"HelpVelkemailSupport", "Velk Email Support...", ""},
                        {"UntitledSeparator5", "-", ""},
                        {"SupportKeyboardShortcuts", "Keyboard Shortcuts...", ""},
                        {"AppleAboutVelk", "About Velk", ""}}));
}

TEST_F(MenuBarTest, SystemShortcutTextsMapCommandToCtrlAndOptionToAlt)
{
    const struct
    {
        const char *system;
        // A key sequence built from key codes, so the expectation does not itself depend on
        // parsing text.
        QKeySequence here;
    } cases[] = {
        {"Cmd+N", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"Cmd+Option+S", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {"Cmd+,", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"", QKeySequence()},
    };
    // "Cmd+," is the delicate case: Qt's text form also uses a comma to part the strokes of a
    // longer sequence, yet here it has to come out as the key itself. The empty text must give an
    // empty sequence, not some key.
    for (const auto &c : cases)
        EXPECT_EQ(MenuBar1::keySequence(QString::fromLatin1(c.system)), c.here) << c.system;
}

// Covers two rules: a key combination belongs to at most one item, since Qt runs neither of two
// enabled actions whose shortcuts clash, and the windows' bars hold the same action objects rather
// than copies.
TEST_F(MenuBarTest, NoTwoItemsShareAShortcutAndEveryWindowSharesTheActions)
{
    QMainWindow *a = documentWindow(QStringLiteral("A"));
    QMainWindow *b = documentWindow(QStringLiteral("B"));
    QSet<QString> seen;
    for (const MenuEntry &e : MenuBar1::entries()) {
        // Items without a shortcut are skipped, or their empty texts would count as duplicates of
        // one another.
        if (e.shortcut.isEmpty())
            continue;
        // Compares the text the application's bar gives for the item, not the entry's own, so two
        // spellings that end up as one combination would be caught.
        const QString keys = application->menuBar().shortcutText(e.name);
        EXPECT_FALSE(seen.contains(keys)) << keys.toStdString();
        seen.insert(keys);
    }
    // Both bars hold the one action of an item.
    QAction *save = application->menuBar().item(QStringLiteral("FileSave"));
    // contains() compares pointers: an equal-looking copy of the action would fail. With one
    // shared object, enabling or disabling it shows in both bars at once.
    EXPECT_TRUE(
        a->menuBar()->findChild<QMenu *>(QStringLiteral("FileMenu"))->actions().contains(save));
    EXPECT_TRUE(
        b->menuBar()->findChild<QMenu *>(QStringLiteral("FileMenu"))->actions().contains(save));
}

// A window's handler answers whether it has dealt with the command. On false the command goes on
// to the application, here to its showOpenExistingBid; on true it stops at the window. The list
// records who was asked, and in which order.
TEST_F(MenuBarTest, ACommandGoesToTheFrontWindowThenToTheApplication)
{
    QMainWindow *w = documentWindow(QStringLiteral("Doc"));
    QStringList ran;
    // Captured by reference, so that the one handler can give either answer as the test goes on.
    bool windowAnswer = false;
    MenuHandlers::of(w)->add(QStringLiteral("FileOpenBid"), [&] {
        ran.append(QStringLiteral("window"));
        return windowAnswer;
    });
    application->neighbours.showOpenExistingBid = [&] { ran.append(QStringLiteral("app")); };

    // The window answers false, so both run, the window first.
    application->dispatch(QStringLiteral("FileOpenBid"));
    EXPECT_EQ(ran, (QStringList{"window", "app"}));

    // Emptied before each dispatch, so that each comparison sees that dispatch alone.
    ran.clear();
    windowAnswer = true;
    application->dispatch(QStringLiteral("FileOpenBid"));
    EXPECT_EQ(ran, QStringList{"window"});

    // A window behind the front one is not asked.
    ran.clear();
    windowAnswer = false;
    // The new window comes to the front and has no handler for this command, so the application is
    // the only one to run although "Doc" is still open.
    documentWindow(QStringLiteral("Front"));
    application->dispatch(QStringLiteral("FileOpenBid"));
    EXPECT_EQ(ran, QStringList{"app"});
}

// The handler is added as "FileDownloadHotel" while the item is named "fileDownloadHotel". Both
// the enabling of the item and the running of its command have to bridge that difference.
TEST_F(MenuBarTest, HandlerNamesMatchItemNamesWithoutRegardToCase)
{
    QMainWindow *w = documentWindow(QStringLiteral("Doc"));
    int runs = 0;
    MenuHandlers::of(w)->add(QStringLiteral("FileDownloadHotel"), [&] {
        ++runs;
        return false;
    });
    // Checked before the trigger, because triggering a disabled QAction does nothing and the count
    // below would then fail without showing why.
    EXPECT_TRUE(item(QStringLiteral("fileDownloadHotel"))->isEnabled());
    item(QStringLiteral("fileDownloadHotel"))->trigger();
    EXPECT_EQ(runs, 1);
}

// Follows the same items while the front window changes: first one with two handlers, then one
// with none, then the first again, and at last no window at all.
TEST_F(MenuBarTest, ItemsAreEnabledByTheFrontWindowsAndTheApplicationsHandlers)
{
    QMainWindow *withSave = documentWindow(QStringLiteral("With Save"));
    MenuHandlers::of(withSave)->add(QStringLiteral("FileSave"), [] { return false; });
    MenuHandlers::of(withSave)->add(QStringLiteral("ViewCoverSheet"), [] { return false; });

    // Items that this test gives no window a handler for, and that have to stay enabled whichever
    // window is in front, or none.
    const QStringList alwaysOn{"AppleAboutVelk", "HelpVelkwebsite", "HelpVelkemailSupport",
                               "FileQuit", "WindowNoteToUser"};
    // Close Window has no handler added here either, but unlike the names above it depends on
    // there being a window, as the end of the test shows.
    EXPECT_TRUE(item(QStringLiteral("FileCloseWindow"))->isEnabled());
    for (const QString &name : alwaysOn)
        EXPECT_TRUE(item(name)->isEnabled()) << name.toStdString();
    EXPECT_TRUE(item(QStringLiteral("FileSave"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("ViewCoverSheet"))->isEnabled());
    // Neither this window nor the application handles Sort here, so the item is disabled.
    EXPECT_FALSE(item(QStringLiteral("SortResort"))->isEnabled());

    documentWindow(QStringLiteral("Plain"));
    // The window that can save is still open, but only the front one counts.
    EXPECT_FALSE(item(QStringLiteral("FileSave"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("ViewCoverSheet"))->isEnabled());
    for (const QString &name : alwaysOn)
        EXPECT_TRUE(item(name)->isEnabled()) << name.toStdString();

    // Back in front, its items come back.
    application->windows().bringToFront(withSave);
    // The handlers stay with their window while it is behind, so nothing has to be added again.
    EXPECT_TRUE(item(QStringLiteral("FileSave"))->isEnabled());

    // With no window open the application's own items stay enabled, but
    // there is no window to close.
    deleteAllWindows();
    EXPECT_FALSE(item(QStringLiteral("FileSave"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("FileCloseWindow"))->isEnabled());
    for (const QString &name : alwaysOn)
        EXPECT_TRUE(item(name)->isEnabled()) << name.toStdString();
}

// The entries of neighbours are callbacks to other parts of the program. While one is not set, its
// item is disabled; setting it is enough to enable the item.
TEST_F(MenuBarTest, CommandsOfPartsNotYetBuiltInStayDisabledUntilTheyAre)
{
    documentWindow(QStringLiteral("Doc"));
    for (const char *name : {"EditPreferences", "FileDeleteOldFiles", "FileNewBid", "FileOpenBid",
                             "helpCheckForUpdates"})
        EXPECT_FALSE(item(QString::fromLatin1(name))->isEnabled()) << name;
    int shown = 0;
    application->neighbours.showPrefsWindow = [&] { ++shown; };
    EXPECT_TRUE(item(QStringLiteral("EditPreferences"))->isEnabled());
    // The front window has no handler for this name, so the command reaches the application's
    // callback, once.
    item(QStringLiteral("EditPreferences"))->trigger();
    EXPECT_EQ(shown, 1);
}

// Reads the submenu's own menu action, the entry "Print Calendar" in the File menu, and calls
// updateMenus() after each change so that the state read is current.
TEST_F(MenuBarTest, ASubmenuWithEveryItemDisabledIsDisabledItself)
{
    QMainWindow *w = documentWindow(QStringLiteral("Doc"));
    QMenu *print = w->menuBar()->findChild<QMenu *>(QStringLiteral("FilePrint"));
    // Stops the test here if the submenu is missing, since the pointer is used below.
    ASSERT_NE(print, nullptr);
    application->updateMenus();
    EXPECT_FALSE(print->menuAction()->isEnabled());
    // One of the two items is enough: PrintCalendarLegs still has no handler, yet the submenu
    // opens up.
    MenuHandlers::of(w)->add(QStringLiteral("PrintCalendarDays"), [] { return false; });
    application->updateMenus();
    EXPECT_TRUE(print->menuAction()->isEnabled());
}

// The four commands form two pairs on one letter each, S and L, told apart only by Alt. Comparing
// the whole list catches both the wrong command of a pair and a command that runs twice.
TEST_F(MenuBarTest, AShortcutKeyRunsItsCommandOnce)
{
    QMainWindow *w = documentWindow(QStringLiteral("Doc"));
    QStringList ran;
    for (const char *name :
         {"FileSave", "FileSubmitBid", "LinesLocktoplines", "LinesUnlockTopLines"}) {
        const QString item = QString::fromLatin1(name);
        // The name is captured by value because it ends with this turn of the loop, while the
        // handler runs later; the list outlives the handlers' use and is captured by reference.
        MenuHandlers::of(w)->add(item, [&ran, item] {
            ran.append(item);
            return false;
        });
    }
    // The shortcut of a disabled action does not fire, so the items must be enabled for the new
    // handlers before any key is pressed.
    application->updateMenus();
    w->activateWindow();
    // Window shortcuts work only in the active window, and activation may arrive some time after
    // it is asked for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList{"FileSave"});
    ran.clear();
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(ran, QStringList{"FileSubmitBid"});
    ran.clear();
    QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(ran, QStringList{"LinesUnlockTopLines"});
    ran.clear();
    QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(ran, QStringList{"LinesLocktoplines"});
}

// Also checks that instance() goes on returning the same window, and which items are enabled while
// that window is in front.
TEST_F(MenuBarTest, TheMainWindowShowsTheBarAtItsDesignSize)
{
    MainWindow *w = MainWindow::instance();
    application->windows().bringToFront(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Velk"));
    ASSERT_NE(w->menuBar()->findChild<QMenu *>(QStringLiteral("FileMenu")), nullptr);
    // The design size is that of the central widget; the menu bar takes its height outside it, so
    // the window itself is taller.
    EXPECT_EQ(w->centralWidget()->size(),
              QSize(MainWindow::kDesignWidth, MainWindow::kDesignHeight));
    EXPECT_EQ(MainWindow::instance(), w);
    // Preferences, New Bid and Cut go on to the application, so they are
    // enabled only when it can take them: Cut with a text field in focus,
    // the other two once their windows exist.
    for (const char *name : {"EditCut", "EditPreferences", "FileNewBid"})
        EXPECT_FALSE(item(QString::fromLatin1(name))->isEnabled()) << name;
    // The window's own commands are enabled while it is in front.
    for (const char *name : {"FileSave", "FileSubmitBid", "SortResort", "ViewLines"})
        EXPECT_TRUE(item(QString::fromLatin1(name))->isEnabled()) << name;
    // An empty function will do: the item is enabled because the callback is set, and the test
    // never runs it.
    application->neighbours.showNewBid = [] {};
    EXPECT_TRUE(item(QStringLiteral("FileNewBid"))->isEnabled());
}
