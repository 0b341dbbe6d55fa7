// The pairings file "TRIPS": read, then every per-pairing query of every
// pairing. Days 1 to the pairing's length always answer; other days answer
// or raise OutOfBounds.
#include "fuzzsupport.h"
#include "model/bidmonth.h"
#include "tripsfixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = velkfuzz::writeInput(QStringLiteral("TRIPS"), data, size);
    BidMonth month;
    month.readTripsFile(path);
    for (const auto &[name, trip] : month.AllTrips) {
        tripsfixture::askEverything(*trip);
        for (qint32 day = 1; day <= trip->myTripLength; ++day) {
            trip->reportTimeForDay(day);
            trip->releaseTimeForDay(day);
            trip->dutyTimeForDay(day);
            trip->dutyTimeForDay2(day);
            trip->crewRest(day);
            trip->departTimeForDay(day);
            trip->arriveTimeForDay(day);
        }
        trip->dutyTimeForTrip();
    }
    for (const QString &name : std::as_const(month.damagedPairings)) {
        const TripsRef trip = month.AllTrips.lookup(name);
        if (!trip || !trip->isDamaged())
            velkfuzz::fail("a listed damaged pairing is not damaged");
    }
    return 0;
}
