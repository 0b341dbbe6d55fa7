// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPointer>

#include "app/shortcuthelpwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "mainwindow/mainwindow.h"
#include "plist/plist.h"
#include "plist/plistdict.h"

// Starts each test with loaded settings but no saved entry for the help window, so that bounds
// left by an earlier run can't decide the result.
class ShortcutHelpWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        // Has to follow the load, which could otherwise bring a saved entry back.
        application->prefs->root().Remove(QStringLiteral("shortcutHelpWindow"));
    }
};

// Compares the whole list, so the order of the items counts as well as their keys. An empty string
// stands between groups: New Bid and Open Bid form one, Submit Bid the next.
TEST_F(ShortcutHelpWindowTest, ListsTheMenuBarsShortcutsInThisPlatformsKeys)
{
    EXPECT_EQ(shortcutHelpWindow::shortcutLines(),
              (QStringList{"New Bid - Ctrl+N", "Open Bid - Ctrl+O", "", "Submit Bid - Ctrl+Alt+S",
                           "", "Move To Top - Ctrl+T", "", "Lock Top Lines - Ctrl+L",
                           "Unlock Top Lines - Ctrl+Alt+L", "", "Lock Bottom Lines - Ctrl+B",
                           "Unlock Bottom Lines - Ctrl+Alt+B", "", "Trash Line - Ctrl+Alt+X", "",
                           "Sort Prefs - Ctrl+Alt+P", "", "Sort - Ctrl+R"}));
}

TEST_F(ShortcutHelpWindowTest, OpensFromTheMainWindowsSupportMenu)
{
    // The item's state depends on the window in front, so the main window goes there before the
    // item is checked.
    application->windows().bringToFront(MainWindow::instance());
    EXPECT_TRUE(item(QStringLiteral("SupportKeyboardShortcuts"))->isEnabled());
    application->dispatch(QStringLiteral("SupportKeyboardShortcuts"));
    shortcutHelpWindow *w = shortcutHelpWindow::instance();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Keyboard Shortcuts"));
    // A floating window in front leaves the item to the main window behind it.
    EXPECT_FALSE(item(QStringLiteral("SupportKeyboardShortcuts"))->isEnabled());
}

TEST_F(ShortcutHelpWindowTest, KeepsItsBoundsBetweenOpenings)
{
    shortcutHelpWindow *w = shortcutHelpWindow::instance();
    application->windows().bringToFront(w);
    EXPECT_EQ(w->size(), shortcutHelpWindow::kDesignSize);
    velk::plistDict &entry = application->prefs->root().child(QStringLiteral("shortcutHelpWindow"));
    EXPECT_EQ(entry.GetString(QStringLiteral("windowName")), QStringLiteral("Keyboard Shortcuts"));
    // The height is already in the prefs while the window is open, before any move or close.
    EXPECT_EQ(entry.child(QStringLiteral("WindowPos")).GetInteger(QStringLiteral("height")), 333);

    // A size unlike the design size, so that restored bounds can't be mistaken for the defaults.
    w->setGeometry(100, 60, 400, 500);
    const QRect closedAt = w->geometry();
    w->close();
    // Expected to be another object than the closed one, so its bounds have to come from what was
    // saved.
    shortcutHelpWindow *again = shortcutHelpWindow::instance();
    application->windows().bringToFront(again);
    EXPECT_NE(again, w);
    EXPECT_EQ(again->geometry(), closedAt);
    EXPECT_EQ(again->size(), QSize(400, 500));
    // The text follows the restored size: 400 less 20 on each side is 360 wide, and 500 less 14
    // above and 20 below is 466 high.
    EXPECT_EQ(again->shortcutStaticText()->geometry(), QRect(20, 14, 360, 466));
}
