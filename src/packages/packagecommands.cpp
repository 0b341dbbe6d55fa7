#include "packages/packagecommands.h"

#include <QFileInfo>

#include "app/app.h"
#include "app/viewlinestextwindow.h"
#include "app/windowlist.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "packages/deleteoldfiles.h"
#include "packages/openexistingbid.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

namespace PackageCommands {

void install(app &application)
{
    application.neighbours.showOpenExistingBid = [] {
        App().windows().bringToFront(OpenExistingBid::instance());
    };
    application.neighbours.offerOldFiles = [] {
        deleteOldFiles *window = deleteOldFiles::instance();
        window->hide();
        window->loadListbox1();
    };
}

bool saveMonthOnScreen()
{
    MainWindow *main = MainWindow::openInstance();
    return !main || main->savePackageFilesOrTell();
}

void showPackage(bool monthly)
{
    MainWindow *main = MainWindow::openInstance();
    if (monthly) {
        if (main)
            main->openAnotherBid();
        // A main window made here opens the package itself as it opens.
        App().windows().bringToFront(main ? main : MainWindow::instance());
        if (viewLinesTextWindow *view = viewLinesTextWindow::openInstance())
            view->close();
        return;
    }
    // A view that finds no lines text closes itself and says so; it is not
    // made again to say it twice.
    viewLinesTextWindow *view = viewLinesTextWindow::openInstance();
    if (view) {
        view->openLinesTextFile();
        view = viewLinesTextWindow::openInstance();
    } else {
        view = viewLinesTextWindow::instance();
    }
    if (view) {
        App().windows().bringToFront(view);
        if (main)
            main->closeForLinesTextView();
    } else if (main) {
        // The month on screen stays, and stays the one to open next time.
        prefsModule::myLastBidFileOpened = main->folderName;
    } else {
        // Without any window the pilot could reach no command: the main
        // window opens, as at start-up.
        App().windows().bringToFront(MainWindow::instance());
    }
}

QStringList entriesOnScreen()
{
    QStringList names;
    const auto add = [&names](const QString &name) {
        const QString found = velk::findInFolder(velk::dataRoot(), name);
        if (!found.isEmpty())
            names.append(QFileInfo(found).fileName());
    };
    if (const MainWindow *main = MainWindow::openInstance(); main && !main->folderName.isEmpty()) {
        names.append(main->folderName);
        // The month's hotel data is read from its folder while the month is
        // on screen.
        if (!VelkGlobals::datFolderName.isEmpty())
            add(VelkGlobals::datFolderName);
    }
    // The lines text view shows the package it found by listing the data root.
    if (viewLinesTextWindow::openInstance() && velk::isPackageId(prefsModule::myLastBidFileOpened))
        add(prefsModule::myLastBidFileOpened);
    return names;
}

} // namespace PackageCommands
