// The pairings file "TRIPS": read, then every per-pairing query of every
// pairing and every text of every leg, as the pairing windows, printouts
// and FFDO lines ask for them. Days 1 to the pairing's length always
// answer; other days answer or raise OutOfBounds. A leg's texts agree with
// the marks the pairing's counts are made from, its clock times are times
// of day, and no field is longer than its place in the file.
#include "fuzzsupport.h"
#include "model/bidmonth.h"
#include "tripsfixture.h"

namespace {

// A time of day as HHMM: four digits, hours below 24, minutes below 60.
bool isTimeOfDay(const QString &text)
{
    if (text.size() != 4)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return text.first(2).toInt() < 24 && text.sliced(2).toInt() < 60;
}

void askEveryLeg(Trips &trip)
{
    qint32 deadheads = 0;
    qint32 changes = 0;
    for (const Legs &leg : std::as_const(trip.myLegs)) {
        if (!isTimeOfDay(leg.departTime()) || !isTimeOfDay(leg.arriveTime()))
            velkfuzz::fail("a leg's clock time is no time of day");
        leg.groundTime();
        leg.flightTime();
        if (leg.departCity().size() > 3 || leg.arriveCity().size() > 3 ||
            leg.deadHead().size() > 2 || leg.newDay().size() > 1 || leg.aircraftType().size() > 1 ||
            leg.flightNumber().size() > 4 || leg.stopStart().size() > 12)
            velkfuzz::fail("a leg's text is longer than its field");
        const bool deadhead = leg.deadHead().compare(u"DH", Qt::CaseInsensitive) == 0;
        if (leg.isDeadhead() != deadhead || (deadhead && leg.flightTime() != u"0"))
            velkfuzz::fail("a leg's deadhead mark and texts disagree");
        deadheads += deadhead;
        if (leg.changesAircraft() != (leg.aircraftChange() == u"C"))
            velkfuzz::fail("a leg's aircraft change mark and text disagree");
        changes += leg.aircraftChange() == u"C";
        if (leg.startsDutyDay() != (leg.newDay() == u"9"))
            velkfuzz::fail("a leg's new-day mark and text disagree");
    }
    if (trip.myLegs.isEmpty())
        return;
    if (trip.aircraftChangeCount() != changes)
        velkfuzz::fail("the pairing's aircraft changes are not its legs' marks");
    trip.tripDeadheads();
    if (trip.myTripDeadheads != deadheads)
        velkfuzz::fail("the pairing's deadheads are not its legs' marks");
    trip.maxLegsPerDay();
    if (trip.myMaxLegsPerDay < 1 || trip.myMaxLegsPerDay > trip.legCount() ||
        trip.legCount() != trip.myLegs.size())
        velkfuzz::fail("the pairing's legs per day do not fit its legs");
}

} // namespace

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
        askEveryLeg(*trip);
        trip->Trip();
        trip->DepartCity();
        trip->ArriveCity();
        trip->tripAMPM();
        trip->DepartTime();
        trip->ArriveTime();
        trip->isReserve();
    }
    for (const QString &name : std::as_const(month.damagedPairings)) {
        const TripsRef trip = month.AllTrips.lookup(name);
        if (!trip || !trip->isDamaged())
            velkfuzz::fail("a listed damaged pairing is not damaged");
    }
    return 0;
}
