#pragma once

#include "model/trips.h"
#include "text/cidict.h"

// What the pairing windows read of the open bid month: its pairings by name
// and its hotel dictionaries (none until a hotel file has been read).
struct PairingMonth
{
    const velk::CaseInsensitiveDict<TripsRef> *trips = nullptr;
    const velk::CaseInsensitiveDict<QString> *hotelData = nullptr;
    const velk::CaseInsensitiveDict<QString> *hotelList = nullptr;

    // The pairing of a name in any letter case; none when the month has none.
    TripsRef find(const QString &name) const;
};

// The main window's month; an empty one while no main window is open.
PairingMonth mainWindowMonth();
