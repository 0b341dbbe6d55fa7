// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "app/aboutwindow.h"
#include "app/disclaimerwindow.h"
#include "app/shortcuthelpwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "mainwindow/mainwindow.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "widgets/windowframe.h"
#include "widgets/windowsystem.h"

namespace {

// A window manager's frame: a title bar of 30 pixels and thin borders.
const QMargins kFrame(6, 30, 6, 6);

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect frameOf(const QWidget *window)
{
    return window->geometry().marginsAdded(kFrame);
}

// A window system whose frames all have the same margins.
class FramedWindowSystem final : public velk::WindowSystem
{
public:
    QMargins frameMargins(const QWidget &) const override { return kFrame; }
};

} // namespace

class PlacementTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        framesInPlace.emplace(frames);
    }
    void TearDown() override
    {
        framesInPlace.reset();
        AppTest::TearDown();
    }

    void storeBounds(const QRect &bounds)
    {
        velk::plistDict &pos = application->prefs->root()
                                   .child(QStringLiteral("shortcutHelpWindow"))
                                   .child(QStringLiteral("WindowPos"));
        pos.SetInteger(QStringLiteral("left"), bounds.left());
        pos.SetInteger(QStringLiteral("top"), bounds.top());
        pos.SetInteger(QStringLiteral("width"), bounds.width());
        pos.SetInteger(QStringLiteral("height"), bounds.height());
    }

    FramedWindowSystem frames;
    std::optional<velk::WindowSystem::Scoped> framesInPlace;
};

// Stored bounds put back where the title bar would lie off the screen (the
// contents at the very top leave the frame above it) come back with the
// whole frame on the screen, the size kept where it fits.
TEST_F(PlacementTest, RestoredBoundsKeepTheWholeFrameOnTheScreen)
{
    const QRect area = available();
    const struct
    {
        const char *what;
        QRect stored;
        QPoint expected; // contents' top left
    } cases[] = {
        {"at the screen's corner", QRect(area.topLeft(), QSize(325, 333)),
         area.topLeft() + QPoint(6, 30)},
        {"above and left of it", QRect(-500, -400, 325, 333), area.topLeft() + QPoint(6, 30)},
        {"past its far corner", QRect(area.right(), area.bottom(), 325, 333),
         QPoint(area.right() + 1 - 6 - 325, area.bottom() + 1 - 6 - 333)},
        {"well inside", QRect(area.left() + 100, area.top() + 80, 325, 333),
         area.topLeft() + QPoint(100, 80)},
    };
    for (const auto &c : cases) {
        storeBounds(c.stored);
        shortcutHelpWindow *w = shortcutHelpWindow::instance();
        application->windows().bringToFront(w);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->geometry().topLeft(), c.expected) << c.what;
        EXPECT_EQ(w->size(), QSize(325, 333)) << c.what;
        EXPECT_TRUE(area.contains(frameOf(w))) << c.what;
        w->close();
        deleteAllWindows();
    }
}

// The windows' first placements (their own, over another window, or the
// framework's) keep the frame on the screen too.
TEST_F(PlacementTest, FirstPlacementsKeepTheWholeFrameOnTheScreen)
{
    application->prefs->root().Remove(QStringLiteral("shortcutHelpWindow"));
    const struct
    {
        const char *name;
        std::function<QWidget *()> open;
    } windows[] = {
        {"shortcutHelpWindow",
         [] { return static_cast<QWidget *>(shortcutHelpWindow::instance()); }},
        {"aboutWindow", [] { return static_cast<QWidget *>(aboutWindow::instance()); }},
        {"disclaimerWindow", [] { return static_cast<QWidget *>(disclaimerWindow::instance()); }},
    };
    // A window at the top left of the screen, which the note is placed over.
    QMainWindow *front = documentWindow(QStringLiteral("Front"));
    front->setGeometry(QRect(available().topLeft(), QSize(200, 120)));
    for (const auto &w : windows) {
        QWidget *window = w.open();
        application->windows().bringToFront(window);
        QCoreApplication::processEvents();
        EXPECT_TRUE(available().contains(frameOf(window)))
            << w.name << " at " << window->geometry().x() << "," << window->geometry().y();
        window->close();
        QCoreApplication::processEvents();
    }
}

// The main window keeps the size of its content, below the menu bar, as its
// design size is given: 650 high at a first start; a stored size comes back
// as the size below the bar.
TEST_F(PlacementTest, TheMainWindowKeepsTheSizeBelowItsMenuBar)
{
    const auto shown = [this] {
        MainWindow *main = MainWindow::instance();
        application->windows().bringToFront(main);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return main;
    };
    velk::plistDict &root = application->prefs->root();
    MainWindow *main = shown();
    const QSize content = main->centralWidget()->size();
    EXPECT_EQ(content.height(), MainWindow::kDesignHeight);
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    velk::plistDict &pos =
        root.child(QStringLiteral("MainWindow")).child(QStringLiteral("WindowPos"));
    EXPECT_EQ(pos.GetInteger(QStringLiteral("width")), content.width());
    EXPECT_EQ(pos.GetInteger(QStringLiteral("height")), 650);

    pos.SetInteger(QStringLiteral("height"), 680);
    main = shown();
    EXPECT_EQ(main->centralWidget()->size(), QSize(content.width(), 680));
    main->close();
    EXPECT_EQ(pos.GetInteger(QStringLiteral("height")), 680);
}

// About and Keyboard Shortcuts open over the main window's content, below
// its menu bar, as the other windows open over the window in front; Escape
// closes them.
TEST_F(PlacementTest, AboutAndKeyboardShortcutsOpenOverTheMainWindowAndCloseOnEscape)
{
    application->prefs->root().Remove(QStringLiteral("shortcutHelpWindow"));
    MainWindow *main = MainWindow::instance();
    shownTexts();
    application->windows().bringToFront(main);
    // At the top left of the screen, where a window placed at the screen's
    // corner would cover its menu bar.
    main->move(available().topLeft() + QPoint(kFrame.left(), kFrame.top()));
    QCoreApplication::processEvents();
    const QRect menuBar(main->menuWidget()->mapToGlobal(QPoint()), main->menuWidget()->size());
    const QRect content(main->centralWidget()->mapToGlobal(QPoint()),
                        main->centralWidget()->size());
    ASSERT_FALSE(menuBar.isEmpty());
    const struct
    {
        const char *item;
        std::function<QWidget *()> window;
    } windows[] = {
        {"AppleAboutVelk", [] { return static_cast<QWidget *>(aboutWindow::instance()); }},
        {"SupportKeyboardShortcuts",
         [] { return static_cast<QWidget *>(shortcutHelpWindow::instance()); }},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.item);
        application->windows().bringToFront(main);
        application->dispatch(QString::fromLatin1(w.item));
        QPointer<QWidget> window = w.window();
        ASSERT_TRUE(window->isVisible());
        QCoreApplication::processEvents();
        EXPECT_FALSE(frameOf(window).intersects(menuBar)) << window->geometry().y();
        EXPECT_TRUE(content.contains(window->geometry().center()));
        EXPECT_TRUE(available().contains(frameOf(window)));

        // The key goes where the pilot's keys go: to the focus of the
        // window in front, or the window itself when nothing in it has one.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.data(), Qt::Key_Escape);
        EXPECT_TRUE(!window || !window->isVisible());
    }
}
