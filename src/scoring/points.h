#pragma once

#include <memory>

#include <QList>

#include "settings/prefsmodule.h"

class Lines;

// The points score: one whole number per line from the pilot's points
// weights (aircraft changes, AM/PM, commuting, dates, weekdays, days off,
// long duty days, flight time, overlap, overnight stations, credit, trip
// length). The main window scores at bid open and the sort preferences
// window when the pilot saves there; both call this one scorer.
namespace scoring {

// What the two callers read from different places.
struct PointsSources
{
    // Whether the line's credit counts as points: the main window reads the
    // setting, the sort preferences window its Points tab toggle.
    bool payToggle = false;
    // Which date each cell of the points calendar stands for; none skips
    // the date points.
    const prefsModule::CellDict<velk::Date> *daysOfMonthDays = nullptr;

    // The main window's sources: the pay setting and the current grid
    // prefsModule::myPointsDaysOfMonthDays.
    static PointsSources fromSettings();
};

// The points of one line from the settings' weights as they stand. Every
// weight is added on its own and the sum made whole at once (toward zero);
// commute and station points are added as whole numbers. Expects the line
// value pass to have run.
qint32 linePoints(const Lines &line, const PointsSources &sources);

// The same for lines one by one, under the weights read from the settings
// once, when the scorer is made.
class PointsScorer final
{
public:
    explicit PointsScorer(const PointsSources &sources);
    ~PointsScorer();
    PointsScorer(const PointsScorer &) = delete;
    PointsScorer &operator=(const PointsScorer &) = delete;

    qint32 points(const Lines &line) const;

    // The weights, as the points computation reads them.
    struct Weights;

private:
    std::unique_ptr<const Weights> m_weights;
};

// Sets myPoints of every line: first every line to 0, then each line's
// points in list order. A failure leaves the lines after the failing one at 0.
void computePoints(const QList<std::shared_ptr<Lines>> &lines, const PointsSources &sources);

} // namespace scoring
