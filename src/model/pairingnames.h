#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringView>

#include "text/cidict.h"
#include "text/textpool.h"

class Trips;

// The month's pairings found by their names exactly as the pairings file
// spells them, for the lines file, which names every pairing several times:
// a name of two to four Latin-1 characters is packed into one number and
// found in a table of those numbers alone, so that linking a big month's
// lines reads neither the names' texts nor the dictionary's index. A name
// spelled otherwise (in another letter case, longer, or not a pairing's) is
// not found here and goes the dictionary's way.
class PairingNames final
{
public:
    using Entry = std::pair<QString, std::shared_ptr<Trips>>;

    // The dictionary must not change while this is used.
    explicit PairingNames(const velk::CaseInsensitiveDict<std::shared_ptr<Trips>> &allTrips);

    // The dictionary's entry whose name is exactly name; none otherwise.
    const Entry *find(QStringView name) const;
    // The longest run of filled slots: the most slots one look-up compares,
    // whether it finds its name or not.
    qsizetype longestProbe() const;

private:
    struct Slot
    {
        quint64 key = 0; // 0: empty
        const Entry *entry = nullptr;
    };
    velk::SlotKey m_slotKey = velk::programSlotKey();
    std::vector<Slot> m_slots;
};
