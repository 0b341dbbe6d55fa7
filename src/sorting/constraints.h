#pragma once

#include <memory>

#include <QList>

class Lines;

// The constraint passes: each walks every line of the open month and marks
// the lines that fail one of the pilot's constraint settings (myConstraint
// true, constraint mark "C"). A pass reads the settings globals at each call,
// never clears a mark, never adds, removes or reorders a line, and tests
// every line alike: reserve, blank and locked lines included. A line's test
// reads only that line (and its pairings) and the settings, so a pass over
// the parts of a list marks what a pass over the whole list marks. A pass whose
// setting is off touches no line. Numbers typed into settings are read
// through velk::val (0 when the text holds none).
namespace constraints {

using LineList = QList<std::shared_ptr<Lines>>;

// A run of consecutive lines of a list, which a pass walks as it walks the
// whole list; made from a list without copying it.
class LineSpan
{
public:
    LineSpan(const LineList &lines) : m_first(lines.constData()), m_count(lines.size()) {}
    LineSpan(const std::shared_ptr<Lines> *first, qsizetype count) : m_first(first), m_count(count)
    {
    }

    const std::shared_ptr<Lines> *begin() const { return m_first; }
    const std::shared_ptr<Lines> *end() const { return m_first + m_count; }

private:
    const std::shared_ptr<Lines> *m_first;
    qsizetype m_count;
};

// Makes a line constrained.
void markLine(Lines &line);
// Clears every line's constraint flag and mark before a run.
void clearMarks(const LineList &lines);

// More aircraft changes than myacChangesPopupMenu.
void constraintAircraftChanges(LineSpan lines);
// A "PM" line with AM's only, an "AM" line with PM's only.
void constraintAMPM(LineSpan lines);
// A working day on a weekday the pilot wants off.
void constraintDaysOfWeek(LineSpan lines);
// A working day on one of the dates in myDatesSelected.
void constraintDaysOfMonth(LineSpan lines);
// Fewer days off than myDaysOffPopupMenu.
void constraintDaysOff(LineSpan lines);
// A duty day longer (Longest) or shorter (Shortest) than the hhmm limit.
void constraintDutyPeriod(LineSpan lines);
// More (Most) or less (Least) flight time than the hhmm limit.
void constraintFlightTime(LineSpan lines);
// A layover in a city of the No set, or none in a city of the Yes set.
void constraintOvernightCities(LineSpan lines);
// Less pay than myPayEditField.
void constraintPay(LineSpan lines);
// Fewer points than myConstraintPointsEF.
void constraintPoints(LineSpan lines);
// A pairing that starts on another weekday than the chosen one.
void constraintPairingStartDay(LineSpan lines);
// More one-, two-, three- or four-day pairings than their limits allow.
void constraintTripLength(LineSpan lines);
// More time away from base than myConstraintTAFBEF hours.
void constraintTAFB(LineSpan lines);
// A duty day with more legs than myMaxLegsDayPopUpMenu.
void constraintMaxLegsDay(LineSpan lines);

} // namespace constraints
