// The lines file "PS", read against a generated pairings file; then every
// line method in the property pass's order and the month-boundary overlap
// and conflict, none of which may raise.
#include "fuzzsupport.h"
#include "linepass.h"
#include "model/bidmonth.h"
#include "packagegen.h"
#include "settings/prefsmodule.h"

namespace {

// The pairings of a generated package, read once; every input's month
// shares them.
const velk::CaseInsensitiveDict<TripsRef> &pairings()
{
    static const velk::CaseInsensitiveDict<TripsRef> trips = [] {
        PackageGen::Options options;
        options.pairings = 120;
        options.lines = 10;
        options.year = 2010;
        options.month = 4;
        const QByteArray bytes = PackageGen::generate(options).trips;
        BidMonth month;
        month.readTripsFile(velkfuzz::writeInput(
            QStringLiteral("TRIPS"), reinterpret_cast<const uint8_t *>(bytes.constData()),
            static_cast<size_t>(bytes.size())));
        return month.AllTrips;
    }();
    return trips;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString ps = velkfuzz::writeInput(QStringLiteral("PS"), data, size);
    prefsModule::myOverlapDates = {velk::Date(2010, 4, 29), velk::Date(2010, 4, 30),
                                   velk::Date(2010, 5, 1), velk::Date(2010, 5, 2)};
    BidMonth month;
    month.bidYear = 2010;
    month.folderMonthNumber = 4;
    month.AllTrips = pairings();
    month.readPSFile(ps);
    for (const auto &line : std::as_const(month.AllLines)) {
        if (line->myPairings.size() != line->myTripsReference.size() ||
            line->myPairDays.size() != line->myTripsReference.size())
            velkfuzz::fail("a line's pairing lists are not parallel");
    }
    velktest::runLineMethods(month);
    for (const auto &line : std::as_const(month.AllLines)) {
        line->pairingOverlap(month);
        line->pairingConflict(month);
    }
    return 0;
}
