#include "model/pairingnames.h"

#include <optional>

#include "text/textpool.h"

PairingNames::PairingNames(const velk::CaseInsensitiveDict<std::shared_ptr<Trips>> &allTrips)
{
    // At most half full, so that probes stay short.
    size_t room = 16;
    while (room < 2 * static_cast<size_t>(allTrips.count()))
        room *= 2;
    m_slots.resize(room);
    const size_t mask = room - 1;
    for (const Entry &entry : allTrips) {
        const std::optional<quint64> key = velk::shortTextKey(entry.first);
        if (!key)
            continue;
        // The dictionary's names differ in more than letter case, so no
        // two of them have one key.
        size_t at = velk::shortTextSlot(*key, mask, m_slotKey);
        while (m_slots[at].key != 0)
            at = (at + 1) & mask;
        m_slots[at] = {*key, &entry};
    }
}

const PairingNames::Entry *PairingNames::find(QStringView name) const
{
    const std::optional<quint64> key = velk::shortTextKey(name);
    if (!key)
        return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t at = velk::shortTextSlot(*key, mask, m_slotKey); m_slots[at].key != 0;
         at = (at + 1) & mask) {
        if (m_slots[at].key == *key)
            return m_slots[at].entry;
    }
    return nullptr;
}

qsizetype PairingNames::longestProbe() const
{
    return velk::longestFilledRun(m_slots);
}
