#pragma once

#include <QList>

class DateSelection;
namespace velk {
class plistDict;
}

// The days-of-month constraint dates travel between three places: the
// picker's selection, the settings global (TotalSeconds, 0 at index 0 and
// 0 for an empty slot) and the settings entry "datesSelected".

// Appends the dates of the global to the selection; empty slots are skipped.
void loadConstraintDates(DateSelection &selection, const QList<double> &stored);

// The global for a selection: the 0 slot, then each date in selection order.
QList<double> storedConstraintDates(const DateSelection &selection);

// Replaces the settings entry "datesSelected" under root with the
// selection's dates in order; with none picked the entry is left out.
void storeConstraintDatesInPlist(velk::plistDict &root, const DateSelection &selection);
