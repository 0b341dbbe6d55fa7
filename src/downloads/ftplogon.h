#pragma once

#include <QString>

namespace velk {
class FTPSocket;
}

// Logs a socket on to the maker's FTP server with the settings' host (which
// may carry a port, "host:2121"), account and password.
void logOnToMakerServer(velk::FTPSocket &socket);

// The remote folder that holds the hotel data, the update-info file and the
// update archive.
inline const QString kAssetsFolder = QStringLiteral("Velk/assets");
