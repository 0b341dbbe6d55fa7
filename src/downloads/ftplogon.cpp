/*
 * Applies the settings to an FTP socket before a transfer and words its timeouts afterwards.
 * Limits are set before the log-on, which they also cover.
 */
#include "downloads/ftplogon.h"

#include "net/ftpclient.h"
#include "settings/prefsmodule.h"

void logOnToMakerServer(velk::FTPSocket &socket)
{
    QString host = prefsModule::myUpdateServerHost;
    int port = 21;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    // "host:2121" becomes "host" and port 2121; "host:0" or a text with two colons stays whole,
    // with port 21.
    if (colon > 0 && host.count(QLatin1Char(':')) == 1) {
        bool ok = false;
        const int given = host.mid(colon + 1).toInt(&ok);
        if (ok && given > 0 && given < 65536) {
            port = given;
            host.truncate(colon);
        }
    }
    socket.Login(host, port, prefsModule::myUpdateServerAccount,
                 prefsModule::myUpdateServerPassword);
}

void setTransferLimits(velk::FTPSocket &socket)
{
    socket.Limits = prefsModule::answerLimits();
    socket.FileLimits = prefsModule::downloadLimits();
}

// Reads the socket's last timeout, so call it before closing the window that owns the socket.
QString timeoutMessage(const velk::FTPSocket &socket)
{
    // A listing or file that kept arriving until its overall limit did not
    // find the server silent.
    if (socket.lastTimeoutUnfinished())
        return velk::transferFailureText(velk::unfinishedCode());
    return QStringLiteral("The server exceeded the %1 second timeout.")
        .arg(socket.lastTimeoutSeconds());
}
