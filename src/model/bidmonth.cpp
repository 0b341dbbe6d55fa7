#include "model/bidmonth.h"

#include <memory>

#include "framework/records.h"
#include "framework/textvalue.h"
#include "model/packagenames.h"

BidMonth::BidMonth() = default;

void BidMonth::readTripsFile(const QString &path)
{
    if (path.isEmpty())
        return;

    QStringList records = velk::readRecords(path);
    // A record of blanks ends a pairing like an empty one and never becomes a
    // pairing of its own; blank records at the end of the file would otherwise
    // turn the end marker, or the blank itself, into a pairing.
    for (QString &record : records) {
        if (record.trimmed().isEmpty())
            record.clear();
    }
    while (!records.isEmpty() && records.last().isEmpty())
        records.removeLast();

    const auto store = [this](const QString &tripsData) {
        auto trip = std::make_shared<Trips>(tripsData);
        const QString name = trip->Trip();
        AllTrips.setValue(name, std::move(trip));
    };

    // A pairing is the run of consecutive records that begin with its name.
    QString name;
    QString tripsData;
    for (const QString &record : std::as_const(records)) {
        const QString head = record.left(4);
        if (name.isEmpty())
            name = head;
        if (velk::sameText(head, name)) {
            tripsData += record;
        } else {
            store(tripsData);
            name = head;
            tripsData = record;
        }
    }
    // The end marker closes the last pairing and is dropped; an empty file
    // has no pairing at all.
    if (!tripsData.isEmpty() && !tripsData.startsWith(u"*E", Qt::CaseInsensitive))
        store(tripsData);

    if (pairingNumberInComboBox)
        pairingNumberInComboBox();
}

void BidMonth::mainWindowName(const QString &packageId)
{
    title = PackageNames::mainWindowName(packageId, bidYear);
}
