// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/menubar1.h"
#include "app/windowlist.h"
#include "app/windowmi.h"
#include "appfixture.h"

using WindowMenuTest = AppTest;

// Titles show without the blanks they may begin with; the front window is
// ticked.
TEST_F(WindowMenuTest, ListsTheVisibleWindowsFrontmostFirstAndTicksTheFrontOne)
{
    // Reads the bar as it stands without bringing it up to date, so each use here comes after a
    // call of windowMenuCaptions.
    const auto ticked = [this] {
        QStringList out;
        for (WindowMI *member : application->menuBar().windowMembers()) {
            // Hidden members stay in the list for reuse and have to be skipped.
            if (member->isVisible() && member->isChecked())
                out.append(member->text());
        }
        return out;
    };
    documentWindow(QStringLiteral(" Velk"));
    EXPECT_EQ(windowMenuCaptions(), QStringList{"Velk"});
    EXPECT_EQ(ticked(), QStringList{"Velk"});
    documentWindow(QStringLiteral("Sort Preferences"));
    EXPECT_EQ(windowMenuCaptions(), (QStringList{"Sort Preferences", "Velk"}));
    EXPECT_EQ(ticked(), QStringList{"Sort Preferences"});
    // A window without a title (a progress or release-notes window) would
    // be a blank entry that names nothing: it has none.
    otherWindow(QStringLiteral(""), Qt::Tool);
    otherWindow(QStringLiteral("  "), Qt::Dialog);
    EXPECT_EQ(windowMenuCaptions(), (QStringList{"Sort Preferences", "Velk"}));
    // The untitled dialog is now in front and has no entry, and the tick does not pass to the next
    // window that has one.
    EXPECT_EQ(ticked(), QStringList());
}

TEST_F(WindowMenuTest, ChoosingAMemberBringsItsWindowToTheFront)
{
    QMainWindow *main = documentWindow(QStringLiteral(" Velk"));
    documentWindow(QStringLiteral("Sort Preferences"));
    // The members are read straight from the bar below, so it has to be brought up to date first.
    application->updateMenus();
    // Members run from the front window back: index 0 is "Sort Preferences", index 1 the window
    // opened before it.
    WindowMI *second = application->menuBar().windowMembers().at(1);
    ASSERT_EQ(second->text(), QStringLiteral("Velk"));
    second->trigger();
    EXPECT_EQ(application->windows().frontWindow(), main);
    EXPECT_EQ(windowMenuCaptions(), (QStringList{"Velk", "Sort Preferences"}));
}

TEST_F(WindowMenuTest, AClosedWindowsMemberIsHiddenAndReusedLater)
{
    documentWindow(QStringLiteral(" Velk"));
    QMainWindow *prefs = documentWindow(QStringLiteral("Sort Preferences"));
    EXPECT_EQ(windowMenuCaptions().size(), 2);
    delete prefs;
    EXPECT_EQ(windowMenuCaptions(), QStringList{"Velk"});
    // Counts hidden members too. Two were made and one is now hidden, so an unchanged count after
    // the next window opens shows that the hidden one was taken again.
    const qsizetype members = application->menuBar().windowMembers().size();
    documentWindow(QStringLiteral("Preferences"));
    EXPECT_EQ(windowMenuCaptions(), (QStringList{"Preferences", "Velk"}));
    EXPECT_EQ(application->menuBar().windowMembers().size(), members);
}

TEST_F(WindowMenuTest, AHiddenWindowGetsNoVisibleMemberButKeepsItsPlace)
{
    documentWindow(QStringLiteral("Back"));
    QMainWindow *middle = documentWindow(QStringLiteral("Middle"));
    documentWindow(QStringLiteral("Front"));
    middle->hide();
    EXPECT_EQ(windowMenuCaptions(), (QStringList{"Front", "Back"}));
    // Both shows the window again and moves it ahead of "Front", as the captions below expect.
    application->windows().bringToFront(middle);
    EXPECT_EQ(windowMenuCaptions(), (QStringList{"Middle", "Front", "Back"}));
}

TEST_F(WindowMenuTest, AWindowHiddenInFrontWhenTheMenuGrowsStillGetsItsMember)
{
    // A bar of its own, brought up to date only when asked, so that the
    // menu grows while the front window is hidden.
    WindowList windows;
    MenuBar1 bar(&windows, nullptr);
    // Updates and reads in one step, so the bar stays out of date between calls and the hiding
    // below falls before its next update.
    const auto captions = [&bar] {
        bar.updateWindowMembers();
        QStringList out;
        for (const WindowMI *m : bar.windowMembers()) {
            if (m->isVisible())
                out.append(m->text());
        }
        return out;
    };
    documentWindow(QStringLiteral("First"));
    EXPECT_EQ(captions(), QStringList{"First"});
    QMainWindow *second = documentWindow(QStringLiteral("Second"));
    second->hide();
    // The case depends on this: the hidden window must still hold the first place when the menu
    // grows from one member to two.
    ASSERT_EQ(windows.at(0), second);
    // The second window's member is made during this call but must stay invisible, and showing the
    // window later must be enough to bring it up.
    EXPECT_EQ(captions(), QStringList{"First"});
    second->show();
    EXPECT_EQ(captions(), (QStringList{"Second", "First"}));
}

TEST_F(WindowMenuTest, EveryWindowsBarShowsTheSameMembers)
{
    QMainWindow *a = documentWindow(QStringLiteral("A"));
    QMainWindow *b = documentWindow(QStringLiteral("B"));
    documentWindow(QStringLiteral("C"));
    application->updateMenus();
    const auto members = [](QMainWindow *w) {
        QList<QAction *> out;
        // Looks up the menu in the window's own bar, so each window must have one named
        // "windowMenu".
        for (QAction *act :
             w->menuBar()->findChild<QMenu *>(QStringLiteral("windowMenu"))->actions()) {
            if (act->objectName() == QLatin1String("aWindow"))
                out.append(act);
        }
        return out;
    };
    // Keeps the comparison below from passing on two empty lists.
    EXPECT_EQ(members(a).size(), 3);
    // Compares pointers: both menus must hold the very same QAction objects in the same order, not
    // copies with equal captions.
    EXPECT_EQ(members(a), members(b));
}

TEST_F(WindowMenuTest, ATitleWithAnAmpersandIsShownAsItStands)
{
    documentWindow(QStringLiteral("R&D"));
    application->updateMenus();
    const WindowMI *member = application->menuBar().windowMembers().at(0);
    // Qt takes a single ampersand in an action's text as the mark of a shortcut letter, so it is
    // doubled here; iconText gives the caption with that undone.
    EXPECT_EQ(member->text(), QStringLiteral("R&&D"));
    EXPECT_EQ(member->iconText(), QStringLiteral("R&D"));
}
