/*
 * Carries out the calendar and FFDO buttons for both window kinds through hooks that other parts
 * fill in. calendarButton checks that there is somewhere to export to and then calls the window's
 * rebuild; pairingCalendarEvents fills the window's lists and picks between the export window and
 * the start-date prompt. The pairing's number travels separately, in VelkGlobals, and is set
 * before either window shows.
 */
#include "pairinghandoff.h"

#include <QFileInfo>

#include "disk/files.h"
#include "pairingevents.h"
#include "settings/velkglobals.h"
#include "widgets/messages.h"

namespace pairinghandoff {

namespace {

void showIfThere(const std::function<void()> &show)
{
    // An empty std::function throws when called, so an unset hook is skipped.
    if (show)
        show();
}

} // namespace

HandOff &hooks()
{
    static HandOff handOff;
    return handOff;
}

std::function<std::optional<QString>()> &prepareCalendars()
{
    static std::function<std::optional<QString>()> prepare;
    return prepare;
}

bool canExport()
{
    return hooks().showExportPairingToiCal && hooks().showEnterStartDateWindow;
}

bool canCopyFFDO()
{
    return hooks().showFFDOPairingWindow && hooks().showEnterStartDateWindowFFDO;
}

void calendarButton(const std::function<void()> &rebuild)
{
    // The call here only asks whether a function is set; the doubled parentheses on the next line
    // run it.
    if (prepareCalendars()) {
        if (const std::optional<QString> notMade = prepareCalendars()()) {
            velk::Messages::msgBox(*notMade);
            return;
        }
    }
    const QString dataRoot = velk::dataRoot();
    // absolutePath() gives the folder that holds the data root, which serves as the library
    // folder.
    switch (pairingevents::checkCalendars(dataRoot, QFileInfo(dataRoot).absolutePath())) {
    case pairingevents::CalendarCheck::Export:
        rebuild();
        break;
    case pairingevents::CalendarCheck::NoCalendars:
        velk::Messages::msgBox(QString::fromLatin1(pairingevents::kNoCalendars));
        break;
    case pairingevents::CalendarCheck::Nothing:
        break;
    }
}

void pairingCalendarEvents(const QString &pairingNumber, const std::optional<velk::Date> &start,
                           const TripsRef &trip, QStringList &summaries, QList<velk::Date> &dates)
{
    summaries.clear();
    dates.clear();
    VelkGlobals::exportiCalPairingNumber = pairingNumber;
    if (!start) {
        showIfThere(hooks().showEnterStartDateWindow);
        return;
    }
    // Without a pairing the lists stay empty, yet the export window still shows.
    if (trip) {
        const pairingevents::Events events = pairingevents::build(*trip, *start);
        summaries = events.summaries;
        dates = events.dates;
    }
    showIfThere(hooks().showExportPairingToiCal);
}

void ffdoButton(const QString &pairingNumber, bool hasStartDate)
{
    VelkGlobals::ffdoPairingNumber = pairingNumber;
    showIfThere(hasStartDate ? hooks().showFFDOPairingWindow
                             : hooks().showEnterStartDateWindowFFDO);
}

} // namespace pairinghandoff
