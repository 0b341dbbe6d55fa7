// The line's duty days around the month boundary: the overlap into the next
// month and the days before the 10th that may clash with the last month.
#include <algorithm>
#include <optional>
#include <utility>

#include <QVarLengthArray>

#include "model/bidmonth.h"
#include "model/bidmonthdates.h"
#include "model/lines.h"
#include "model/trips.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "text/textpool.h"
#include "text/textvalue.h"

namespace {

enum class LineKind { Flying, Reserve, Other };

LineKind kindOf(const QString &lineType)
{
    if (velk::sameText(lineType, u"H"))
        return LineKind::Flying;
    if (velk::sameText(lineType, u"R"))
        return LineKind::Reserve;
    return LineKind::Other;
}

// The credit text of duty day `day` (from 1) of a pairing; none for a line
// that is neither flying nor reserve.
std::optional<QString> creditText(LineKind kind, const Trips &trip, qint32 day)
{
    switch (kind) {
    case LineKind::Flying:
        return trip.flightTimeForDay(day);
    case LineKind::Reserve:
        return trip.myTripLength < 4 ? QStringLiteral("600") : QStringLiteral("500");
    case LineKind::Other:
        break;
    }
    return std::nullopt;
}

// Whether a day is one of the overlap dates, whatever their time of day.
bool isOverlapDay(QDate day)
{
    const QList<velk::Date> &overlap = prefsModule::myOverlapDates;
    return std::any_of(overlap.cbegin(), overlap.cend(),
                       [day](const velk::Date &d) { return d.date() == day; });
}

} // namespace

void Lines::pairingOverlap(const BidMonth &month)
{
    myPairingOverlap.clear();
    myPairingOverlapDates.clear();
    myPairingOverlapFlighttime.clear();
    VelkGlobals::overlapReleaseTime.clear();

    const LineKind kind = kindOf(myLineType);
    for (qsizetype i = 0; i < myPairings.size(); ++i) {
        const Trips *trip = tripAt(i);
        if (!trip)
            continue;
        const velk::Date start = velk::bidMonthDay(month, myPairDays[i]);
        for (qint32 j = 1; j <= trip->myTripLength; ++j) {
            const velk::Date day = start.addDays(j - 1);
            if (!isOverlapDay(day.date()))
                continue;
            myPairingOverlapDates.append(day);
            if (const auto credit = creditText(kind, *trip, j)) {
                myPairingOverlap.insert(day, *credit);
                myPairingOverlapFlighttime.append(*credit);
            }
        }
    }

    // A line without pairings, or ending in a pairing whose length is
    // missing, has no release to record.
    const Trips *last = tripAt(myPairings.size() - 1);
    if (!last || last->myTripLength < 1)
        return;
    const qint32 length = last->myTripLength;
    const velk::Date lastDay = velk::bidMonthDay(month, myPairDays.last()).addDays(length - 1);
    if (kind == LineKind::Flying) {
        myOverlapReleaseTime = last->releaseTimeForDay(length);
        myOverlapReleaseDate = lastDay;
    } else if (kind == LineKind::Reserve) {
        // An afternoon reserve day releases after midnight.
        myOverlapReleaseTime = last->myAMPM == 1 ? QStringLiteral("1900") : QStringLiteral("0230");
        myOverlapReleaseDate = last->myAMPM == 2 ? lastDay.addDays(1) : lastDay;
    }
}

void Lines::pairingConflict(const BidMonth &month)
{
    pairingConflictDict.clear();
    pairingConflictDates.clear();
    pairingConflictFlighttime.clear();

    // The days are found first, so that the line's lists get just their
    // room; the time texts are the program's shared copies, as every line
    // keeps some.
    QVarLengthArray<std::pair<velk::Date, std::optional<QString>>, 16> days;
    qsizetype credits = 0;
    const LineKind kind = kindOf(myLineType);
    for (qsizetype i = 0; i < myPairings.size(); ++i) {
        if (myPairDays[i] >= 10)
            continue;
        const velk::Date start = velk::bidMonthDay(month, myPairDays[i]);
        if (i == 0)
            overlapReportDate = start;
        const Trips *trip = tripAt(i);
        if (!trip)
            continue;
        if (i == 0) {
            if (kind == LineKind::Flying)
                conflictReportTime = velk::sharedShortText(trip->reportTimeForDay(1));
            else if (kind == LineKind::Reserve)
                conflictReportTime =
                    trip->myAMPM == 1 ? QStringLiteral("0400") : QStringLiteral("1130");
        }
        for (qint32 j = 1; j <= trip->myTripLength; ++j) {
            const velk::Date day = start.addDays(j - 1);
            if (day.day() >= 10)
                break;
            std::optional<QString> credit = creditText(kind, *trip, j);
            if (credit) {
                *credit = velk::sharedShortText(*credit);
                ++credits;
            }
            days.append({day, std::move(credit)});
        }
    }
    pairingConflictDates.reserve(days.size());
    pairingConflictFlighttime.reserve(credits);
    for (const auto &[day, credit] : days) {
        pairingConflictDates.append(day);
        if (credit) {
            pairingConflictDict.insert(day, *credit);
            pairingConflictFlighttime.append(*credit);
        }
    }
}
