/*
 * Prepares the process, creates the Qt application, and returns what runVelk answers as the exit
 * status.
 */
#include <unistd.h>

#include <QApplication>

#include "app/desktopsession.h"
#include "app/endrequests.h"
#include "app/heap.h"
#include "app/profileowner.h"
#include "app/programrun.h"
#include "app/version.h"
#include "widgets/messagebox.h"

int main(int argc, char *argv[])
{
    EndRequests::holdSignals();
    // Read before workAsProfileOwner, so that readyDesktopSession is given the user id the process
    // began with.
    const uid_t startedAs = ::getuid();
    velk::workAsProfileOwner();
    velk::keepFreedMemoryForReuse();
    velk::readyDesktopSession(startedAs);
    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velk"));
    QApplication::setApplicationVersion(velk::versionText());
    velk::installMessageBoxPresenter();
    return runVelk();
}
