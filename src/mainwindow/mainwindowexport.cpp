// The File menu's calendar export of the selected line, and the pairing
// windows' way to the same export.
#include "app/app.h"
#include "app/menuhandlers.h"
#include "app/windowlist.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "printexport/calendarexportwindow.h"
#include "printexport/calendarstore.h"
#include "printexport/exporthooks.h"
#include "widgets/messages.h"

void MainWindow::addExportHandlers()
{
    MenuHandlers::of(this)->add(QStringLiteral("FileExporttoICal"),
                                [this] { return FileExporttoICal_Action(); });
    printexport::installPairingHandOffs();
}

bool MainWindow::FileExporttoICal_Action()
{
    if (!selectedLine()) {
        velk::Messages::msgBox(QStringLiteral("You must select a line to export."));
        return true;
    }
    // The pilot's first export makes the calendar "Velk" to export to.
    if (const std::optional<QString> none = calendarstore::ensureCalendars(velk::dataRoot())) {
        velk::Messages::msgBox(*none);
        return true;
    }
    App().windows().bringToFront(CalendarExportWindow::exportLineToiCal());
    return true;
}
