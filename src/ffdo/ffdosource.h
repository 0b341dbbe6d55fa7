#pragma once

#include <optional>

#include <QString>

#include "framework/date.h"
#include "model/trips.h"

class QWidget;

// The pairing window an FFDO copy works from: the open pairing window whose
// title is the pairing handed over, of either kind (grid or list box),
// whichever of them the pilot pressed FFDO in.
struct FFDOSource
{
    QWidget *window = nullptr;
    QString pairingNumber;
    // The window's own start date, which the start-date dialog sets.
    std::optional<velk::Date> *pairingStartDate = nullptr;
    // The pairing of the open month, else the one the window holds.
    TripsRef trip;
};

namespace ffdo {

// The open pairing window titled title (letter case ignored); of several,
// the rearmost. None when no such window is open.
std::optional<FFDOSource> findSource(const QString &title);

// Connects the pairing windows' FFDO buttons to the FFDO windows.
void install();

} // namespace ffdo
