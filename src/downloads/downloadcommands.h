#pragma once

#include "app/app.h"

// Connects the Support menu's Check for Updates to the update check window.
void installUpdateCheck(app::Neighbours &neighbours);

// The main window's File > Download Hotel Data..., given whether a bid
// package is open.
void FileDownloadHotel(bool packageOpen);
// The start-up checks the main window runs after opening the last bid month,
// each only when its setting is on and the network is up.
void autoCheckForUpdates();
void autoDownloadHotelFiles(bool packageOpen);
// Whether the open month's hotel data folder is present with files in it.
bool checkForHotelData(bool packageOpen);
