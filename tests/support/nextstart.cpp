/*
 * Saves the package name in the settings file, runs the application's open event with the network
 * reported as away, and copies what the main window and the messages show into a plain NextStart
 * before the windows are deleted.
 */
#include "support/nextstart.h"

#include "app/app.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "net/network.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "support/windows.h"
#include "widgets/messages.h"

namespace velktest {

NextStart startAgain(app &application, const QString &lastPackage)
{
    {
        velk::plist settings(velk::preferencesFolder() + QStringLiteral("/Velk.plist"));
        settings.root().SetString(QStringLiteral("lastBidFileOpened"), lastPackage);
        settings.Save();
    }
    // The result is dropped, so messages left from before this start do not end up in `said`.
    velk::Messages::takeShown();
    velk::Network::setTest([](const QString &) { return false; });
    application.Event_Open();
    NextStart start;
    if (MainWindow *main = MainWindow::openInstance()) {
        start.month = main->folderName;
        start.lines = main->month().AllLines.size();
        if (main->hotelHeader) {
            for (const auto &[key, value] : *main->hotelHeader)
                start.hotelHeader.append(key + u'=' + value);
        }
    }
    for (const velk::Message &m : velk::Messages::takeShown())
        start.said.append(m.text);
    velk::Network::setTest({});
    deleteTopLevelWindows();
    return start;
}

} // namespace velktest
