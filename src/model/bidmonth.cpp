#include "model/bidmonth.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/records.h"
#include "framework/textpool.h"
#include "framework/textvalue.h"
#include "model/packagenames.h"

namespace {

// The usual test of a record's name against its pairing's: the same
// characters.
bool sameChars(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace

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
    // (Split first and tested after: a split that does nothing else is a
    // tight loop over the characters.)
    velk::forEachRecord(text, [&records](QStringView record) { records.push_back(record); });
    // A record of blanks ends a pairing like an empty one and never becomes
    // a pairing of its own.
    for (QStringView &record : records) {
        if (std::all_of(record.cbegin(), record.cend(), [](QChar c) { return c.isSpace(); }))
            record = QStringView();
    }
    // Blank records at the end of the file would otherwise turn the end
    // marker, or the blank itself, into a pairing.
    while (!records.empty() && records.back().isEmpty())
        records.pop_back();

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

    // A pairing is the run of consecutive records that begin with its name
    // (most spell it alike; any other spelling is compared without case).
    std::vector<QString> groups;
    QStringView name;
    size_t first = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const QStringView head = records[i].left(4);
        if (name.isEmpty())
            name = head;
        if (!sameChars(head, name) && !velk::sameText(head, name)) {
            groups.push_back(joined(first, i));
            name = head;
            first = i;
        }
    }
    // The end marker closes the last pairing and is dropped; an empty file
    // has no pairing at all.
    QString last = joined(first, records.size());
    if (!last.isEmpty() && !last.startsWith(u"*E", Qt::CaseInsensitive))
        groups.push_back(std::move(last));

    // The pairings lie side by side in one block, in file order: every pass
    // over the lines reaches each line's pairings, and a month's pairings
    // spread over the whole heap cost a cache and page miss each.
    auto block = std::make_shared<std::vector<Trips>>();
    block->reserve(groups.size());
    AllTrips.reserve(AllTrips.count() + static_cast<qsizetype>(groups.size()));
    velk::TextPool pool;
    for (const QString &tripsData : groups) {
        TripsRef trip(block, &block->emplace_back(tripsData, pool));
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
