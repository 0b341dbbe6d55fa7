#pragma once

#include <QString>

// Texts of the minute counts that pairings and legs show.

// The time of day of a minute count from 00:00 of a pairing's first day, as
// HHMM ("0#" hours, "00" minutes), on whatever day it falls: 1800 is 0600,
// 7300 is 0140, and -30 (before the first midnight) is 2330.
QString clockText(qint64 minutes);

// A duration as hours without leading zero followed by two-digit minutes:
// 615 is 1015, 45 is 45, 5 is 05, and whole days stay in the hours (1560 is
// 2600). A negative duration is the same text after a "-".
QString durationText(qint64 minutes);
