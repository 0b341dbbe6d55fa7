#pragma once

#include <functional>

#include <QStringList>

class app;

// The web bid service client's entries for the rest of the program.
namespace WebBid {

struct Hooks
{
    // Opens the package just downloaded (prefsModule::myLastBidFileOpened):
    // a monthly package in the main window, a second-round one in the lines
    // text view, which takes the main window's place.
    std::function<void(bool monthly)> openDownloadedPackage;
};
Hooks &hooks();

// Makes File > New Bid open the new-package dialog.
void install(app &application);

// The main window's Submit Bid command, given the "Line" cells of its list
// in bid order: checks the network, builds the bid and shows the
// submission dialog of the open package's seat.
void submitBid(const QStringList &lineNumbers);
// The main window's Retrieve Awards command.
void retrieveAwards();

} // namespace WebBid
