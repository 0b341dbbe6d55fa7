#pragma once

#include <memory>

#include <QList>

class Lines;

// The constraint passes: each walks every line of the open month and marks
// the lines that fail one of the pilot's constraint settings (myConstraint
// true, constraint mark "C"). A pass reads the settings globals at each call,
// never clears a mark, never adds, removes or reorders a line, and tests
// every line alike: reserve, blank and locked lines included. A pass whose
// setting is off touches no line. Numbers typed into settings are read
// through velk::val (0 when the text holds none).
namespace constraints {

using LineList = QList<std::shared_ptr<Lines>>;

// Makes a line constrained.
void markLine(Lines &line);
// Clears every line's constraint flag and mark before a run.
void clearMarks(const LineList &lines);

// More aircraft changes than myacChangesPopupMenu.
void constraintAircraftChanges(const LineList &lines);
// A "PM" line with AM's only, an "AM" line with PM's only.
void constraintAMPM(const LineList &lines);
// A working day on a weekday the pilot wants off.
void constraintDaysOfWeek(const LineList &lines);
// A working day on one of the dates in myDatesSelected.
void constraintDaysOfMonth(const LineList &lines);
// Fewer days off than myDaysOffPopupMenu.
void constraintDaysOff(const LineList &lines);
// A duty day longer (Longest) or shorter (Shortest) than the hhmm limit.
void constraintDutyPeriod(const LineList &lines);
// More (Most) or less (Least) flight time than the hhmm limit.
void constraintFlightTime(const LineList &lines);
// A layover in a city of the No set, or none in a city of the Yes set.
void constraintOvernightCities(const LineList &lines);
// Less pay than myPayEditField.
void constraintPay(const LineList &lines);
// Fewer points than myConstraintPointsEF.
void constraintPoints(const LineList &lines);
// A pairing that starts on another weekday than the chosen one.
void constraintPairingStartDay(const LineList &lines);
// More one-, two-, three- or four-day pairings than their limits allow.
void constraintTripLength(const LineList &lines);
// More time away from base than myConstraintTAFBEF hours.
void constraintTAFB(const LineList &lines);
// A duty day with more legs than myMaxLegsDayPopUpMenu.
void constraintMaxLegsDay(const LineList &lines);

} // namespace constraints
