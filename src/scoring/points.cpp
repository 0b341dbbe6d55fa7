/*
 * Scores lines by adding weighted facts about each line and its trips to one running whole-number
 * total. A PointsScorer reads the weights from the settings when it is made, and score then
 * applies them to each line it is given. The order of the additions is part of the result, because
 * the fraction is dropped after each one: from 0, adding 1.5 and then -0.5 gives 0, while -0.5 and
 * then 1.5 gives 1.
 */
#include "scoring/points.h"

#include <QDate>
#include <QHash>

#include "model/lines.h"
#include "model/trips.h"
#include "scoring/commute.h"
#include "scoring/pointsum.h"
#include "sorting/lineprefetch.h"
#include "text/date.h"
#include "text/textvalue.h"

namespace scoring {

// The weights of one run, read from the settings once.
struct PointsScorer::Weights
{
    double aircraftChanges = 0;
    double am = 0;
    double pm = 0;
    CommuteLimits commuteLimits;
    QString comHome, comBase, comBoth;
    // Date of a cell to the points of that cell, in cell order; only cells
    // that have both a date and points.
    QHash<QDate, QList<double>> dateWeights;
    double weekday[7] = {}; // Sunday first
    double daysOff = 0;
    double dutyMax = 0;
    double dutyPoints = 0;
    qint32 flightMinutesMax = 0;
    double flightPoints = 0;
    double overlap = 0;
    double noOverlap = 0;
    // Borrowed from the settings and not owned, so the dictionary has to outlive the scorer; null
    // skips the station points.
    const velk::CaseInsensitiveDict<QString> *stations = nullptr;
    bool pay = false;
    double tripLength[4] = {}; // one to four days

    explicit Weights(const PointsSources &sources);
};

namespace {

using Weights = PointsScorer::Weights;

// A flight-time limit typed hhmm: its first two characters are the hours and
// its last two the minutes, so that a short text is read from both ends
// ("930" is 93 hours and 30 minutes, "5" is 5 hours and 5 minutes).
qint32 flightTimeLimitMinutes(const QString &limit)
{
    return wholeNumber(velk::val(limit.left(2)) * 60 + velk::val(limit.right(2)));
}

} // namespace

PointsScorer::Weights::Weights(const PointsSources &sources)
{
    using namespace prefsModule;
    aircraftChanges = velk::val(myPointsAircraftChanges);
    am = velk::val(myPointsAM);
    pm = velk::val(myPointsPM);
    commuteLimits = CommuteLimits::points();
    comHome = myPointsComHome;
    comBase = myPointsComBase;
    comBoth = myPointsComBoth;
    // Both dictionaries are keyed by calendar cell, and a cell counts only when each of them has
    // it. Storing by QDate drops the time of day, so a line's dates match on the calendar day
    // alone.
    if (sources.daysOfMonthDays && myPointsDaysOfMonthPoints) {
        for (auto it = sources.daysOfMonthDays->cbegin(); it != sources.daysOfMonthDays->cend();
             ++it) {
            const auto points = myPointsDaysOfMonthPoints->constFind(it.key());
            if (points != myPointsDaysOfMonthPoints->cend())
                dateWeights[it.value().date()].append(velk::val(*points));
        }
    }
    // Sunday comes first because score indexes the result with dayOfWeek() - 1, and velk::Date
    // counts Sunday as 1.
    const QString *days[7] = {&myPointsSun, &myPointsMon, &myPointsTue, &myPointsWed,
                              &myPointsThu, &myPointsFri, &myPointsSat};
    for (int d = 0; d < 7; ++d)
        weekday[d] = velk::val(*days[d]);
    daysOff = velk::val(myPointsDaysOff);
    dutyMax = velk::val(myPointsDutyMaxEF);
    dutyPoints = velk::val(myPointsDutyPointsEF);
    flightMinutesMax = flightTimeLimitMinutes(myPointsFlightTimeMaxEF);
    flightPoints = velk::val(myPointsFlightTimePointsEF);
    overlap = velk::val(myPointsOverlapEF);
    noOverlap = velk::val(myPointsNoOverlapEF);
    if (myPointsOvernightCitiesD)
        stations = &*myPointsOvernightCitiesD;
    pay = sources.payToggle;
    const QString *lengths[4] = {&myPointsTurnsEF, &myPointsTwoDaysEF, &myPointsThreeDaysEF,
                                 &myPointsFourDaysEF};
    for (int l = 0; l < 4; ++l)
        tripLength[l] = velk::val(*lengths[l]);
}

namespace {

qint32 score(const Lines &line, const Weights &w)
{
    PointSum total;
    total.add(line.myAircraftChanges * w.aircraftChanges);

    if (velk::sameText(line.myAMPM, u"AM"))
        total.add(w.am);
    else if (velk::sameText(line.myAMPM, u"PM"))
        total.add(w.pm);

    const CommutePoints commute =
        pointsCommute(line, w.commuteLimits, w.comHome, w.comBase, w.comBoth);
    total.addCount(commute.home);
    total.addCount(commute.base);
    total.addCount(commute.both);

    if (!w.dateWeights.isEmpty()) {
        for (const velk::Date &day : line.myDatesOfMonth) {
            const auto cell = w.dateWeights.constFind(day.date());
            if (cell == w.dateWeights.cend())
                continue;
            for (const double points : *cell)
                total.add(points);
        }
    }

    // Each date is a separate addition, so a weekday weight of 0.5 never lifts a total of zero or
    // more, however many such days the line has.
    for (const velk::Date &day : line.myDatesOfMonth)
        total.add(w.weekday[day.dayOfWeek() - 1]);

    // Multiplied before the fraction is dropped: 15 days off at 0.5 make 7.5, which raises a total
    // of 10 to 17.
    total.add(line.myDaysOffInteger * w.daysOff);

    for (const auto &trip : line.myTripsReference) {
        for (qint32 k = 1; k <= trip->myTripLength; ++k) {
            // A trip earns once for every duty day strictly above the limit; a day equal to it
            // earns nothing.
            if (velk::val(trip->dutyTimeForDay(k)) > w.dutyMax)
                total.add(w.dutyPoints);
        }
    }

    if (line.myFlightMinutes > w.flightMinutesMax)
        total.add(w.flightPoints);

    total.add(line.overlapConstraint ? w.overlap : w.noOverlap);

    if (w.stations) {
        for (const auto &trip : line.myTripsReference) {
            // Each overnight counts on its own, so a city listed twice earns its points twice, and
            // the weight is made whole before it is added.
            for (const QString &code : trip->myOvernightCitys) {
                if (w.stations->hasKey(code))
                    total.addCount(velk::valInt(w.stations->value(code)));
            }
        }
    }

    if (w.pay)
        total.add(line.myPay);

    for (const auto &trip : line.myTripsReference) {
        // The range check also guards the index into the four-entry array; a trip of five days or
        // more earns nothing here.
        if (trip->myTripLength >= 1 && trip->myTripLength <= 4)
            total.add(w.tripLength[trip->myTripLength - 1]);
    }
    return total.value();
}

} // namespace

PointsSources PointsSources::fromSettings()
{
    PointsSources sources;
    sources.payToggle = prefsModule::myPointsPayBevelButton;
    if (prefsModule::myPointsDaysOfMonthDays)
        sources.daysOfMonthDays = &*prefsModule::myPointsDaysOfMonthDays;
    return sources;
}

qint32 linePoints(const Lines &line, const PointsSources &sources)
{
    return PointsScorer(sources).points(line);
}

PointsScorer::PointsScorer(const PointsSources &sources)
    : m_weights(std::make_unique<const Weights>(sources))
{
}

// Defined here, where Weights is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
PointsScorer::~PointsScorer() = default;

qint32 PointsScorer::points(const Lines &line) const
{
    return score(line, *m_weights);
}

void computePoints(const QList<std::shared_ptr<Lines>> &lines, const PointsSources &sources)
{
    // Clearing comes before the settings are read, so a failure there cannot leave points of an
    // earlier run on a line.
    for (const auto &line : lines)
        line->myPoints = 0;
    const PointsScorer scorer(sources);
    sorting::forEachLineAhead(lines, 0, lines.size(), lines.size(), [&scorer](Lines &line) {
        line.myPoints = static_cast<float>(scorer.points(line));
    });
}

} // namespace scoring
