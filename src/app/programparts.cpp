/*
 * Passes the application to each part's install function in turn; the update check gets only its
 * neighbours member.
 */
#include "app/programparts.h"

#include "app/app.h"
#include "downloads/downloadcommands.h"
#include "packages/packagecommands.h"
#include "prefswindow/prefswindow.h"
#include "webbid/webbid.h"

void installProgramParts(app &application)
{
    installUpdateCheck(application.neighbours);
    WebBid::install(application);
    PackageCommands::install(application);
    prefsWindow::install(application);
}
