// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QCoreApplication>
#include <QUrl>

#include "app/menubar1.h"
#include "app/viewlinestextwindow.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "settings/prefsmodule.h"
#include "support/printdialogs.h"
#include "widgets/messages.h"

namespace {

// What the pilot can see: the visible windows front to back with their
// titles, the messages shown and the links handed to other programs.
struct Seen
{
    QStringList windows;
    QStringList messages;
    QStringList links;
    bool operator==(const Seen &) const = default;
};

} // namespace

class CommandEffectsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        velktest::writeFile(velk::dataRoot() + QStringLiteral("/CBATL3.737/ATLCPN.TXT"), "LINE 1");
        velktest::writeFile(velk::dataRoot() + QStringLiteral("/CBATL3.737/ATLCPR.TXT"), "COVER");
        application->showURL = [this](const QUrl &url, const std::function<void()> &) {
            links.append(url.toString());
        };
        // The system's page setup dialog, as a window the pilot sees.
        dialogs.onPageSetup = [](QPrinter &) {
            auto *w = new QWidget(nullptr, Qt::Window);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->setWindowTitle(QStringLiteral("Page Setup"));
            App().windows().bringToFront(w);
            return false;
        };
    }
    void TearDown() override { AppTest::TearDown(); }

    // Each command of a window that comes with another part of the program
    // opens a window named after it.
    void buildNeighboursIn()
    {
        const auto opens = [](const char *title) {
            return [title] {
                auto *w = new QWidget(nullptr, Qt::Window);
                w->setAttribute(Qt::WA_DeleteOnClose);
                w->setWindowTitle(QString::fromLatin1(title));
                App().windows().bringToFront(w);
            };
        };
        app::Neighbours &n = application->neighbours;
        n.showPrefsWindow = opens("Preferences");
        n.showOpenExistingBid = opens("Open Bid");
        n.showNewBid = opens("New Bid");
        n.offerOldFiles = opens("Old Files");
        n.startUpdateCheck = opens("Checking for Updates");
    }

    Seen seen()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Seen s;
        for (const QWidget *w : application->windows().windows()) {
            if (w->isVisible())
                s.windows.append(w->windowTitle());
        }
        for (const velk::Message &m : velk::Messages::takeShown())
            s.messages.append(m.text);
        s.links = std::exchange(links, {});
        return s;
    }

    QStringList links;
    velktest::StandInPrintDialogs dialogs;
};

// Every enabled command, chosen in the main window or in the lines text
// view, does something the pilot sees. The commands whose windows other
// parts of the program bring are disabled until those windows exist, and
// then open them.
TEST_F(CommandEffectsTest, EveryEnabledCommandShowsItsEffect)
{
    const QStringList shell{"FileCloseWindow",      "FileQuit",
                            "WindowNoteToUser",     "HelpVelkwebsite",
                            "HelpVelkemailSupport", "SupportKeyboardShortcuts",
                            "AppleAboutVelk"};
    const QStringList neighbours{"FileNewBid", "FileOpenBid", "FileDeleteOldFiles",
                                 "EditPreferences", "helpCheckForUpdates"};
    // No text field has the focus.
    const QStringList editing{"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"};
    const struct
    {
        const char *front;
        bool neighbours;
        QStringList enabled;
        QStringList disabled;
    } cases[] = {
        {"main window", false, shell, neighbours + editing},
        {"main window", true, shell + neighbours, editing},
        {"lines text view", true, shell + neighbours + QStringList{"ViewCoverSheet"}, editing},
    };
    for (const auto &c : cases) {
        if (c.neighbours)
            buildNeighboursIn();
        QStringList enabled;
        for (const MenuEntry &e : MenuBar1::entries()) {
            if (e.kind == MenuKind::Menu || e.kind == MenuKind::Submenu ||
                e.kind == MenuKind::Separator || e.kind == MenuKind::WindowList)
                continue;
            deleteAllWindows();
            QWidget *front = nullptr;
            if (QString::fromLatin1(c.front) == QLatin1String("main window")) {
                front = MainWindow::instance();
            } else {
                prefsModule::myLastBidFileOpened = QStringLiteral("CBATL3.737");
                front = viewLinesTextWindow::instance();
            }
            ASSERT_NE(front, nullptr);
            application->windows().bringToFront(front);
            if (!item(e.name)->isEnabled())
                continue;
            enabled.append(e.name);
            const Seen before = seen();
            item(e.name)->trigger();
            EXPECT_NE(seen(), before) << c.front << ": " << e.name.toStdString();
        }
        for (const QString &name : c.enabled)
            EXPECT_TRUE(enabled.contains(name)) << c.front << ": " << name.toStdString();
        for (const QString &name : c.disabled)
            EXPECT_FALSE(enabled.contains(name)) << c.front << ": " << name.toStdString();
        deleteAllWindows();
    }
}
