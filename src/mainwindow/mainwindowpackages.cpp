// The main window's part in opening a package chosen on disk: the month on
// screen saved first, then the chosen one opened in its place.
#include <exception>

#include <QDir>
#include <QLabel>

#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

bool MainWindow::savePackageFilesOrTell()
{
    QString reason;
    try {
        if (savePackageFiles())
            return true;
        reason = QStringLiteral("A file in %1 could not be written.")
                     .arg(QDir::toNativeSeparators(selectedFolder));
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    velk::Messages::warning(QStringLiteral("Could not save the bid order and overlap data, so "
                                           "this month stays open."),
                            reason);
    return false;
}

void MainWindow::openAnotherBid()
{
    if (!folderName.isEmpty()) {
        const QString id = prefsModule::myLastBidFileOpened;
        const QString folder =
            velk::isPackageId(id) ? velk::findInFolder(velk::dataRoot(), id) : QString();
        if (folder.isEmpty() || velk::findInFolder(folder, QStringLiteral("TRIPS")).isEmpty()) {
            prefsModule::myLastBidFileOpened = folderName;
            velk::Messages::msgBox(QStringLiteral("No bid data files found for month selected."));
            return;
        }
    }
    LineNumber->clear();
    openBid();
}
