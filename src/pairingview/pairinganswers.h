#pragma once

#include <exception>

#include <QString>

class Trips;

// A pairing's per-day and whole-pairing texts as the pairing views show them.
// A question the pairing's data cannot answer (a day past its lists, a
// damaged record) reads as an empty text, so that a view is always drawn
// whole.
namespace pairinganswers {

// The values of one duty day's closing row.
struct DutyDay
{
    QString report;
    QString release;
    QString overnight;
    QString rest;
    QString block;
    QString duty;
    // Empty for a day without a pay entry (not a pay of zero).
    QString pay;
};

struct Totals
{
    QString timeAwayFromBase;
    QString flightTime;
    QString pay;
};

DutyDay dutyDay(const Trips &trip, qint32 day);
Totals totals(const Trips &trip);

// The text a question answers, or an empty text when it raises.
template <typename Question> QString answer(Question &&question)
{
    try {
        return question();
    } catch (const std::exception &) {
        return QString();
    }
}

} // namespace pairinganswers
