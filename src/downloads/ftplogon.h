#pragma once

#include <QString>

namespace velk {
class FTPSocket;
}

// Logs a socket on to the maker's FTP server with the settings' host (which
// may carry a port, "host:2121"), account and password.
void logOnToMakerServer(velk::FTPSocket &socket);

// Gives a socket the settings' transfer limits: the answer limits for the
// log-on, listings and text files, the download limits for other files.
void setTransferLimits(velk::FTPSocket &socket);

// The error window's text for a socket's TimedOut: "The server exceeded the
// <n> second timeout.", with the limit that ran out, or, when the overall
// limit ended a listing or file that was still arriving, that it did not
// finish in time.
QString timeoutMessage(const velk::FTPSocket &socket);

// The remote folder that holds the hotel data, the update-info file and the
// update archive.
inline const QString kAssetsFolder = QStringLiteral("Velk/assets");
