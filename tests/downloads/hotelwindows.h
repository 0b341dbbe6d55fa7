#pragma once

class FTPErrorWindow;

namespace velktest {

// The FTP error window on screen, if one is.
FTPErrorWindow *errorWindow();

// Closes what a hotel data download may have left up: its progress window,
// the message window and every FTP error window.
void closeHotelWindows();

} // namespace velktest
