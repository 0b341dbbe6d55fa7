#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "model/trips.h"
#include "text/date.h"

class QWidget;

// An open pairing window of either kind (the grid or the list box), as the
// windows that take a pairing over see it: the calendar export, the FFDO
// copy and their start-date prompts.
struct OpenPairing
{
    QWidget *window = nullptr;
    QString pairingNumber;
    // The window's own start date, which the start-date prompts set.
    std::optional<velk::Date> *pairingStartDate = nullptr;
    // The pairing of the open month, else the one the window holds (another
    // month may have been opened since).
    TripsRef trip;
    // The window's calendar events as it last built them, day by day; the
    // list-box window has no descriptions.
    QStringList iCalPairingSummary;
    QList<velk::Date> iCalPairingEventDate;
    QStringList iCalPairingDescription;
    // Rebuilds the window's calendar events and hands them to the export.
    std::function<void()> pairingCalendarEvents;
};

namespace openpairing {

// The open windows titled title (letter case ignored), from the front to the
// back. A closed window waiting for its deletion is hidden and not listed.
QList<QWidget *> windowsTitled(const QString &title);

// The frontmost pairing window of either kind titled title: the one whose
// button the pilot pressed, which rose to the front as he pressed it. None
// when no such window is open.
std::optional<OpenPairing> find(const QString &title);

// Closes every pairing window of either kind: they show one month's
// pairings, and another month is being opened.
void closeAll();

} // namespace openpairing
