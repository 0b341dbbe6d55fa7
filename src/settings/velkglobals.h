#pragma once

#include <QString>

// Run-time values that windows hand to each other.
namespace VelkGlobals {

// The three-letter domicile of the open bid package; empty until first set.
extern QString domicile;
// The receipt number kept in the package's "Sort Order" file.
extern qint32 receiptNumber;

} // namespace VelkGlobals
