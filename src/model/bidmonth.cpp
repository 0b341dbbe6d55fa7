#include "model/bidmonth.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/records.h"
#include "framework/textpool.h"
#include "framework/textvalue.h"
#include "model/packagenames.h"

BidMonth::BidMonth() = default;

void BidMonth::readTripsFile(const QString &path)
{
    damagedPairings.clear();
    if (path.isEmpty())
        return;

    // The records are views into the file's text, so that only the joined
    // text of each pairing is copied.
    const QString text = velk::readMacRomanText(path);
    std::vector<QStringView> records;
    records.reserve(static_cast<size_t>(text.size() / 81 + 1));
    velk::forEachRecord(text, [&records](QStringView record) {
        // A record of blanks ends a pairing like an empty one and never
        // becomes a pairing of its own.
        const bool blank =
            std::all_of(record.cbegin(), record.cend(), [](QChar c) { return c.isSpace(); });
        records.push_back(blank ? QStringView() : record);
    });
    // Blank records at the end of the file would otherwise turn the end
    // marker, or the blank itself, into a pairing.
    while (!records.empty() && records.back().isEmpty())
        records.pop_back();

    velk::TextPool pool;
    const auto joined = [&records](size_t first, size_t last) {
        qsizetype size = 0;
        for (size_t i = first; i < last; ++i)
            size += records[i].size();
        QString tripsData;
        tripsData.reserve(size);
        for (size_t i = first; i < last; ++i)
            tripsData += records[i];
        return tripsData;
    };
    const auto store = [this, &pool](const QString &tripsData) {
        auto trip = std::make_shared<Trips>(tripsData, pool);
        const QString name = trip->Trip();
        // A later group of the same name replaces the earlier one, sound or not.
        if (AllTrips.hasKey(name))
            damagedPairings.removeIf([&name](const QString &n) { return velk::sameText(n, name); });
        if (trip->isDamaged())
            damagedPairings.append(name);
        AllTrips.setValue(name, std::move(trip));
    };

    // A pairing is the run of consecutive records that begin with its name
    // (most spell it alike; any other spelling is compared without case).
    QStringView name;
    size_t first = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const QStringView head = records[i].left(4);
        if (name.isEmpty())
            name = head;
        if (head != name && !velk::sameText(head, name)) {
            store(joined(first, i));
            name = head;
            first = i;
        }
    }
    // The end marker closes the last pairing and is dropped; an empty file
    // has no pairing at all.
    const QString last = joined(first, records.size());
    if (!last.isEmpty() && !last.startsWith(u"*E", Qt::CaseInsensitive))
        store(last);

    if (pairingNumberInComboBox)
        pairingNumberInComboBox();
}

void BidMonth::mainWindowName(const QString &packageId)
{
    title = PackageNames::mainWindowName(packageId, bidYear);
}
