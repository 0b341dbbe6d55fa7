#pragma once

#include "model/bidmonth.h"
#include "model/lines.h"

namespace velktest {

// Runs every line method over all lines in the order the property pass runs
// them, each method over every line before the next.
inline void runLineMethods(const BidMonth &month)
{
    const auto &lines = month.AllLines;
    for (const auto &l : lines)
        l->datesOfMonth(month);
    for (const auto &l : lines)
        l->pairingConflict(month);
    for (const auto &l : lines)
        l->payPerDay(month);
    for (const auto &l : lines)
        l->payPerHour();
    for (const auto &l : lines)
        l->payPerDutyDay(month);
    for (const auto &l : lines)
        l->daysOff(month);
    for (const auto &l : lines)
        l->aircraftChanges();
    for (const auto &l : lines)
        l->payPerTAFB();
    for (const auto &l : lines)
        l->ampm();
    for (const auto &l : lines)
        l->T234();
    for (const auto &l : lines)
        l->carryOutPay();
    for (const auto &l : lines)
        l->legs();
    for (const auto &l : lines)
        l->datePay();
    for (const auto &l : lines)
        l->maxLegs();
    for (const auto &l : lines)
        l->deadHeads();
    for (const auto &l : lines)
        l->daysOffVacation();
    for (const auto &l : lines)
        l->TAFB();
}

} // namespace velktest
