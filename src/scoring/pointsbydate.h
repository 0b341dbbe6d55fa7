#pragma once

#include "settings/prefsmodule.h"

namespace velk {
class Date;
}

namespace scoring {

// The points by date: which date each cell of the points calendar stands
// for in the month of firstOfMonth (only its year and month choose the
// layout; see monthGridLayout). Every date keeps the time of day of
// firstOfMonth; empty cells have no entry, so a month of D days gives D + 3.
prefsModule::CellDict<velk::Date> pointsByDateGrid(const velk::Date &firstOfMonth);

// Replaces prefsModule::myPointsDaysOfMonthDays with a new grid for the month
// of firstOfMonth. Whoever kept the old grid keeps it unchanged.
void pointsDaysOfMonthDays(const velk::Date &firstOfMonth);

} // namespace scoring
