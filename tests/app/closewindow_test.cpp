// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include "app/aboutwindow.h"
#include "app/shortcuthelpwindow.h"
#include "app/viewtextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "mainwindow/mainwindow.h"
#include "monthfixture.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

using CloseWindowTest = AppTest;

namespace {

void focus(QWidget *window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace

// Whatever window the pilot works in closes, of any kind; the windows behind
// it stay.
TEST_F(CloseWindowTest, ClosesTheWindowWithTheKeyboardFocus)
{
    const Qt::WindowType kinds[] = {Qt::Window, Qt::Tool, Qt::Dialog};
    for (Qt::WindowType kind : kinds) {
        QPointer<QMainWindow> back = documentWindow(QStringLiteral("Back"));
        QPointer<QWidget> front = otherWindow(QStringLiteral("Front"), kind);
        focus(front);
        EXPECT_TRUE(item(QStringLiteral("FileCloseWindow"))->isEnabled());
        EXPECT_TRUE(application->FileCloseWindow_Action()) << kind;
        EXPECT_FALSE(front && front->isVisible()) << kind;
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isVisible()) << kind;
        deleteAllWindows();
    }
    // No window: nothing to close, and the command says so by being disabled.
    EXPECT_FALSE(item(QStringLiteral("FileCloseWindow"))->isEnabled());
    EXPECT_FALSE(application->FileCloseWindow_Action());
}

TEST_F(CloseWindowTest, CtrlWInAHelpWindowClosesItNeverTheMainWindowBehind)
{
    application->loadSettings();
    QPointer<MainWindow> main = MainWindow::instance();
    application->windows().bringToFront(main);
    const struct
    {
        const char *name;
        QWidget *(*open)();
    } helpWindows[] = {
        {"shortcutHelpWindow",
         [] { return static_cast<QWidget *>(shortcutHelpWindow::instance()); }},
        {"aboutWindow", [] { return static_cast<QWidget *>(aboutWindow::instance()); }},
    };
    for (const auto &help : helpWindows) {
        QPointer<QWidget> window = help.open();
        application->windows().bringToFront(window);
        focus(window);
        application->updateMenus();
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(window && window->isVisible()) << help.name;
        ASSERT_TRUE(main) << help.name;
        EXPECT_TRUE(main->isVisible()) << help.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// View > Bid Receipt shows the month's receipt in front of the month; the
// pilot clicks into it and presses Ctrl+W: the receipt closes, the month
// stays.
TEST_F(CloseWindowTest, CtrlWInTheBidReceiptClosesItNeverTheMonthBehind)
{
    application->loadSettings();
    const PackageGen::Package package = writeMonth(3, 4);
    velktest::writeFile(packageFolder(package.packageId) + QStringLiteral("/Bid Receipt.txt"),
                        "RECEIPT 4711\r");
    prefsModule::myLastBidFileOpened = package.packageId;
    QPointer<MainWindow> main = MainWindow::instance();
    application->windows().bringToFront(main);
    focus(main);
    application->dispatch(QStringLiteral("ViewBidReceipt"));
    QPointer<viewTextWindow> receipt = viewTextWindow::openInstance();
    ASSERT_TRUE(receipt);
    ASSERT_TRUE(receipt->EditField1()->toPlainText().contains(QStringLiteral("RECEIPT 4711")));
    QTest::mouseClick(receipt->EditField1()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QTest::keyClick(focused, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(receipt && receipt->isVisible());
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(CloseWindowTest, TheClosedWindowRunsItsCloseAndLeavesTheList)
{
    QMainWindow *first = documentWindow(QStringLiteral("First"));
    QPointer<QMainWindow> second = documentWindow(QStringLiteral("Second"));
    focus(second);
    application->dispatch(QStringLiteral("FileCloseWindow"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(application->windows().windows(), QList<QWidget *>{first});
    EXPECT_EQ(windowMenuCaptions(), QStringList{"First"});
}

// The help and information windows have no menu bar: once the last window
// that has one closes, they close first (keeping what they store) and
// nothing is left open without a way to the menus.
TEST_F(CloseWindowTest, InformationWindowsCloseWithTheLastWindowThatHasTheMenuBar)
{
    application->loadSettings();
    QPointer<MainWindow> main = MainWindow::instance();
    application->windows().bringToFront(main);
    QPointer<QWidget> help = shortcutHelpWindow::instance();
    application->windows().bringToFront(help);
    help->move(help->pos() + QPoint(37, 23));
    const QRect helpBounds = help->geometry();
    QPointer<QWidget> about = aboutWindow::instance();
    application->windows().bringToFront(about);

    // A package text viewer still has the menu bar: they stay.
    VelkGlobals::viewTextWindowTitle = QStringLiteral("ATLCPP.TXT");
    VelkGlobals::viewTextWindowText = QStringLiteral("TRIP 1");
    QPointer<QWidget> viewer = viewTextWindow::instance();
    application->windows().bringToFront(viewer);
    viewer->close();
    EXPECT_TRUE(help && help->isVisible());
    EXPECT_TRUE(about && about->isVisible());

    main->close();
    EXPECT_FALSE(help && help->isVisible());
    EXPECT_FALSE(about && about->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(application->windows().frontWindow(), nullptr);
    // The main window saved after the help window had stored its bounds.
    velk::plist reread(settingsFile());
    velk::plistDict &pos = reread.root()
                               .child(QStringLiteral("shortcutHelpWindow"))
                               .child(QStringLiteral("WindowPos"));
    EXPECT_EQ(pos.GetInteger(QStringLiteral("left")), helpBounds.left());
    EXPECT_EQ(pos.GetInteger(QStringLiteral("top")), helpBounds.top());
}
