/*
 * Builds and dismantles the state each test runs in: files and preferences are cleared first, then
 * the network is stubbed, and only then is the application created. Teardown starts with the
 * windows, and the helpers in between hand new windows to that application's menu bar and window
 * list.
 */
#include "appfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "app/menubar1.h"
#include "app/windowlist.h"
#include "app/windowmi.h"
#include "disk/files.h"
#include "net/network.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/windows.h"
#include "widgets/messages.h"

void deleteAllWindows()
{
    // Tests run outside an event loop, so objects waiting on deleteLater stay alive until this
    // delivers their deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    velktest::deleteTopLevelWindows();
}

QString settingsFile()
{
    return velk::preferencesFolder() + QStringLiteral("/Velk.plist");
}

QStringList shownTexts()
{
    QStringList out;
    for (const velk::Message &m : velk::Messages::takeShown())
        out.append(m.text);
    return out;
}

namespace {

void freshProfile()
{
    // Results are ignored, so a missing file or folder is fine.
    QFile::remove(settingsFile());
    QDir(velk::dataRoot()).removeRecursively();
    prefsModule::resetToInitialValues();
}

} // namespace

void AppTest::SetUp()
{
    freshProfile();
    // Drops messages left from earlier, so shownTexts() reports only this test's.
    velk::Messages::takeShown();
    velk::Network::setTest([](const QString &) { return true; });
    application = std::make_unique<app>();
}

void AppTest::TearDown()
{
    deleteAllWindows();
    application.reset();
    velk::Network::setTest({});
    velk::Messages::takeShown();
    freshProfile();
}

void LoadedAppTest::SetUp()
{
    AppTest::SetUp();
    application->loadSettings();
}

void LoadedAppTest::TearDown()
{
    // The base teardown resets prefsModule but not these globals.
    VelkGlobals::resetToInitialValues();
    AppTest::TearDown();
}

QMainWindow *AppTest::documentWindow(const QString &title)
{
    auto *w = new QMainWindow;
    w->setObjectName(title);
    // Closing deletes the window later, so callers that close it hold a QPointer.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    application->menuBar().install(w);
    application->windows().bringToFront(w);
    return w;
}

QWidget *AppTest::otherWindow(const QString &title, Qt::WindowType kind)
{
    auto *w = new QWidget(nullptr, kind);
    w->setObjectName(title);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    application->windows().bringToFront(w);
    return w;
}

QAction *AppTest::item(const QString &name)
{
    application->updateMenus();
    return application->menuBar().item(name);
}

QStringList AppTest::windowMenuCaptions()
{
    application->updateMenus();
    QStringList out;
    for (WindowMI *member : application->menuBar().windowMembers()) {
        // Hidden members are skipped: after Second closes beside First, the result is just
        // "First".
        if (member->isVisible())
            out.append(member->text());
    }
    return out;
}
