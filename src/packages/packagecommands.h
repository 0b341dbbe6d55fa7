#pragma once

#include <QStringList>

class app;

// The File commands "Open Bid..." and "Delete Old Files..." and the
// hand-over of a package chosen on disk to the window that shows it.
namespace PackageCommands {

// Gives the application the two commands' windows.
void install(app &application);

// The bid order and overlap data of the month on screen into its own
// package folder, before another package takes its place. False when they
// could not be written; the pilot has been told and keeps the month.
bool saveMonthOnScreen();

// Shows the package named by prefsModule::myLastBidFileOpened, loaded once:
// a monthly package in the main window, a second-round one in the lines
// text view, each closing the other window once it is up.
void showPackage(bool monthly);

// The names of the data root's entries open on screen: the packages shown,
// and the hotel data of the main window's month.
QStringList entriesOnScreen();

} // namespace PackageCommands
