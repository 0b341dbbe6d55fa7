#pragma once

#include <QString>
#include <QStringList>

// Run-time values that windows hand to each other.
namespace VelkGlobals {

// The three-letter domicile of the open bid package; empty until first set.
extern QString domicile;
// The receipt number kept in the package's "Sort Order" file.
extern qint32 receiptNumber;
// Emptied by the month-end overlap pass; nothing fills it.
extern QStringList overlapReleaseTime;

} // namespace VelkGlobals
