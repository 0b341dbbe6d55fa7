#include "mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QPointer>

#include "app/app.h"
#include "app/menubar1.h"
#include "app/menuhandlers.h"
#include "app/shortcuthelpwindow.h"
#include "app/windowlist.h"
#include "app/windowplacement.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"

namespace {

QPointer<MainWindow> &slot()
{
    static QPointer<MainWindow> window;
    return window;
}

} // namespace

MainWindow *MainWindow::instance()
{
    if (!slot())
        slot() = new MainWindow;
    return slot();
}

MainWindow *MainWindow::openInstance()
{
    return slot();
}

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    App().menuBar().install(this);
    setWindowTitle(QStringLiteral(" Velk"));
    setCentralWidget(new QWidget(this));
    setContentSize(this, QSize(kDesignWidth, kDesignHeight));
    AddMenuHandlers();
}

void MainWindow::AddMenuHandlers()
{
    MenuHandlers &h = *MenuHandlers::of(this);
    // These leave the command to the application's handler of the same name.
    const auto notHandled = [] { return false; };
    h.add(QStringLiteral("FileSaveAs"), notHandled);
    h.add(QStringLiteral("EditPreferences"), notHandled);
    h.add(QStringLiteral("FileNewBid"), notHandled);
    h.add(QStringLiteral("EditCut"), notHandled);
    h.add(QStringLiteral("SupportKeyboardShortcuts"),
          [this] { return SupportKeyboardShortcuts_Action(); });
}

bool MainWindow::SupportKeyboardShortcuts_Action()
{
    App().windows().bringToFront(shortcutHelpWindow::instance());
    return false;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (App().prefs) {
        App().prefs->root().SetBoolean(QStringLiteral("disclaimer"), prefsModule::myDisclaimer);
        prefsModule::savePrefs(*App().prefs);
    }
    if (QAction *exportItem = App().menuBar().item(QStringLiteral("FileExporttoICal")))
        exportItem->setEnabled(false);
    event->accept();
}
