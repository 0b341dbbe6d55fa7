/*
 * Turns the month layout into a dictionary from cell index to date and stores it in the settings.
 * The scorer later joins these indexes with the points kept per cell, so both must number the
 * cells the same way.
 */
#include "scoring/pointsbydate.h"

#include "scoring/monthgrid.h"
#include "text/date.h"

namespace scoring {

prefsModule::CellDict<velk::Date> pointsByDateGrid(const velk::Date &firstOfMonth)
{
    const QTime time = firstOfMonth.time();
    const velk::MonthGrid layout = velk::monthGridLayout(firstOfMonth.year(), firstOfMonth.month());
    prefsModule::CellDict<velk::Date> grid;
    for (qint32 i = 0; i < velk::kMonthGridCells; ++i) {
        const velk::MonthGridCell &cell = layout[static_cast<size_t>(i)];
        if (!cell.isEmpty())
            grid.insert(i, velk::Date(cell.date, time));
    }
    return grid;
}

void pointsDaysOfMonthDays(const velk::Date &firstOfMonth)
{
    prefsModule::myPointsDaysOfMonthDays = pointsByDateGrid(firstOfMonth);
}

} // namespace scoring
