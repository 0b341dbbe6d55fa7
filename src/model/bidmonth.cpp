#include "model/bidmonth.h"

#include <memory>
#include <vector>

#include "model/packagenames.h"
#include "model/tripsfile.h"
#include "text/records.h"
#include "text/textpool.h"
#include "text/textvalue.h"

BidMonth::BidMonth() = default;

void BidMonth::readTripsFile(const QString &path)
{
    damagedPairings.clear();
    tripsRecords = RecordTally();
    if (path.isEmpty())
        return;

    // The file is split into pairings as bytes, and each pairing's text is
    // decoded into a buffer that the next one reuses: reading holds no
    // decoded copy of the file, and the month keeps none of its text.
    const QByteArray bytes = velk::readFileBytes(path);
    tripsfile::PairingTexts pairings(bytes);
    tripsRecords = pairings.records();
    // The pairings lie side by side in one block, in file order: every pass
    // over the lines reaches each line's pairings, and a month's pairings
    // spread over the whole heap cost a cache and page miss each.
    auto block = std::make_shared<std::vector<Trips>>();
    block->reserve(static_cast<size_t>(pairings.size()));
    AllTrips.reserve(AllTrips.count() + pairings.size());
    velk::TextPool pool;
    for (qsizetype i = 0; i < pairings.size(); ++i) {
        TripsRef trip(block, &block->emplace_back(pairings.text(i), pool));
        const QString name = trip->Trip();
        const bool damaged = trip->isDamaged();
        // A later group of the same name replaces the earlier one, sound or not.
        if (AllTrips.setValue(name, std::move(trip)))
            damagedPairings.removeIf([&name](const QString &n) { return velk::sameText(n, name); });
        if (damaged)
            damagedPairings.append(name);
    }

    if (pairingNumberInComboBox)
        pairingNumberInComboBox();
}

void BidMonth::mainWindowName(const QString &packageId)
{
    title = PackageNames::mainWindowName(packageId, bidYear);
}
