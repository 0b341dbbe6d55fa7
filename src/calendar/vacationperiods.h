#pragma once

#include <array>
#include <utility>

#include <QList>
#include <QString>

#include "text/date.h"

// The pilot's five vacation periods, each a start and an end date typed as
// text, expanded into single calendar days.
struct VacationPeriods
{
    // The days of each period in order; empty for a period that is not set.
    std::array<QList<velk::Date>, 5> blocks;
    // The blocks joined in period order (not sorted; a day in two periods
    // stands twice).
    QList<velk::Date> allDays;
};

using VacationTexts = std::array<std::pair<QString, QString>, 5>;

// Expands the periods: a period with an empty text, a text that is not a
// date, an end before its start, or more days than a period may hold (see
// scoring::expandVacationPeriod) lists no day; any other lists its start
// date and each following calendar day up to its end date.
VacationPeriods expandVacationPeriods(const VacationTexts &texts);

// The ten vacation texts of the settings.
VacationTexts vacationTextsOfSettings();

// Puts the periods into the shared lists that the vacation pay and the main
// window's calendar read.
void publishVacationPeriods(const VacationPeriods &periods);
