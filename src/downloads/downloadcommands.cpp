/*
 * Decides whether a hotel data download or an update check may begin, then hands the work to the
 * hotelProgress or updateProgress window. The manual hotel download explains a refusal in a
 * message box, while the start-up checks return silently. Both test the connection against the
 * update server's host from the settings. The update window is also reached through callbacks set
 * in the Neighbours object.
 */
#include "downloads/downloadcommands.h"

#include <QDir>

#include "disk/files.h"
#include "downloads/hotelprogress.h"
#include "downloads/updateprogress.h"
#include "net/network.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

void installUpdateCheck(app::Neighbours &neighbours)
{
    // Release notes that are up stay up: Check for Updates brings them to
    // the front in place of a new check.
    neighbours.hideUpdateWindow = [] {
        if (!updateProgress::showingNotes())
            updateProgress::instance()->hide();
    };
    neighbours.automaticUpdateCheckConnected = [] {
        return updateProgress::automaticCheckConnected();
    };
    neighbours.startUpdateCheck = [] {
        updateProgress *window = updateProgress::instance();
        if (!updateProgress::showingNotes()) {
            window->startManualCheck();
            return;
        }
        window->raise();
        window->activateWindow();
    };
}

void FileDownloadHotel(bool packageOpen)
{
    if (!packageOpen) {
        velk::Messages::msgBox(
            QStringLiteral("No bid data exists. You must download bid data first."));
        return;
    }
    if (!velk::Network::isConnected(prefsModule::myUpdateServerHost)) {
        velk::Messages::msgBox(QStringLiteral("You are not connected to the internet."));
        return;
    }
    // Manual and automatic downloads share one window and its staging folder, so a manual one is
    // refused while the automatic socket is connected.
    if (hotelProgress::automaticDownloadConnected()) {
        velk::Messages::msgBox(QStringLiteral("Velk is already checking for new hotel data."));
        return;
    }
    hotelProgress::instance()->startManualDownload();
}

void autoCheckForUpdates()
{
    if (!prefsModule::myAutoCheckForUpdates ||
        !velk::Network::isConnected(prefsModule::myUpdateServerHost))
        return;
    updateProgress::instance()->startAutomaticCheck();
}

void autoDownloadHotelFiles(bool packageOpen)
{
    if (!prefsModule::myAutoCheckHotelData ||
        !velk::Network::isConnected(prefsModule::myUpdateServerHost))
        return;
    if (checkForHotelData(packageOpen))
        return;
    // The window is hidden as the download starts and shows again only once the archive is listed
    // and the pilot has answered Yes.
    hotelProgress::instance()->startAutomaticDownload();
}

bool checkForHotelData(bool packageOpen)
{
    // False here means "no data found", which lets autoDownloadHotelFiles go on to the server.
    if (!packageOpen || VelkGlobals::datFolderName.isEmpty())
        return false;
    const QString folder = velk::findInFolder(velk::dataRoot(), VelkGlobals::datFolderName);
    // A folder without files (left by an interrupted older download) is no data.
    return !folder.isEmpty() && !QDir(folder).isEmpty(QDir::Files | QDir::NoDotAndDotDot);
}
