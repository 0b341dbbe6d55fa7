#include "webbid.h"

#include "app/app.h"
#include "app/viewlinestextwindow.h"
#include "mainwindow/mainwindow.h"
#include "net/network.h"
#include "newbid.h"
#include "settings/prefsmodule.h"
#include "submitbids.h"
#include "userid.h"
#include "webbidrules.h"
#include "widgets/messages.h"

namespace WebBid {

namespace {

const QString kNotConnected = QStringLiteral("You are not connected to the internet.");

// A monthly package shows in the main window: an open main window opens it
// in place of its month (whose bid order New Bid saved before the
// download), else one opens with it, and then the lines text view closes.
// A second-round package shows in the lines text view, and the main window,
// which cannot show such a package, closes (its month saved before the
// download, or let go) once the view is up. Either way Velk is never left
// without a window, and the view closes with a month window there to keep
// the settings, as Open Bid does.
void openDownloadedPackageHere(bool monthly)
{
    if (monthly) {
        if (MainWindow *main = MainWindow::openInstance())
            main->openBid();
        else
            App().openFirstWindow();
        if (viewLinesTextWindow *view = viewLinesTextWindow::openInstance())
            view->close();
        return;
    }
    if (viewLinesTextWindow *view = viewLinesTextWindow::openInstance()) {
        view->openLinesTextFile();
    } else if (viewLinesTextWindow *created = viewLinesTextWindow::instance()) {
        created->show();
        created->raise();
    }
    // A view that found no lines file has closed itself: then the main
    // window stays.
    MainWindow *main = MainWindow::openInstance();
    if (main && viewLinesTextWindow::openInstance())
        main->closeForLinesTextView();
}

} // namespace

Hooks &hooks()
{
    static Hooks theHooks{openDownloadedPackageHere};
    return theHooks;
}

void install(app &application)
{
    application.neighbours.showNewBid = [] {
        newBid *dialog = newBid::instance();
        dialog->show();
        dialog->raise();
    };
}

void submitBid(const QStringList &lineNumbers)
{
    if (!velk::Network::isConnected(prefsModule::myWebBidHost)) {
        velk::Messages::msgBox(kNotConnected);
        return;
    }
    prefsModule::myBidChoices = bidChoices(lineNumbers);
    if (lineNumbers.isEmpty()) {
        velk::Messages::msgBox(
            QStringLiteral("There is no bid data loaded. You must open a bid file."));
        return;
    }
    if (prefsModule::myPosition == u"CAPT")
        submitBidsCapt::instance()->show();
    else if (prefsModule::myPosition == u"FO")
        submitBidsFO::instance()->show();
}

void retrieveAwards()
{
    if (!velk::Network::isConnected(prefsModule::myWebBidHost)) {
        velk::Messages::msgBox(kNotConnected);
        return;
    }
    // The awards go into the open package's folder; without one there is
    // nowhere to put them.
    if (openPackageFolder().isEmpty()) {
        velk::Messages::msgBox(
            QStringLiteral("There is no bid data loaded. Open the bid month of the awards first."));
        return;
    }
    UserID *dialog = UserID::instance();
    dialog->show();
    dialog->raise();
}

} // namespace WebBid
