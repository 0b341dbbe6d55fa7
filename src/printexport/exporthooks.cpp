/*
 * Fills the pairing side's hand-off slots with functions that make the calendars, or raise the
 * export window or the date prompt; none runs at install time, so the data root is looked up at
 * each call.
 */
#include "printexport/exporthooks.h"

#include "app/app.h"
#include "app/windowlist.h"
#include "disk/files.h"
#include "pairingview/pairinghandoff.h"
#include "printexport/calendarexportwindow.h"
#include "printexport/calendarstore.h"
#include "printexport/enterstartdatewindow.h"

namespace printexport {

void installPairingHandOffs()
{
    pairinghandoff::HandOff &hooks = pairinghandoff::hooks();
    pairinghandoff::prepareCalendars() = [] {
        return calendarstore::ensureCalendars(velk::dataRoot());
    };
    hooks.showExportPairingToiCal = [] {
        App().windows().bringToFront(CalendarExportWindow::exportPairingToiCal());
    };
    hooks.showEnterStartDateWindow = [] {
        App().windows().bringToFront(enterStartDateWindow::instance());
    };
}

} // namespace printexport
