/*
 * Runs fourteen constraint passes over the same lines, one after another in a fixed order; an
 * exception from one pass leaves the later ones unrun.
 */
#include "linelist/constraintpasses.h"

#include "sorting/constraints.h"

namespace linelist {

void runConstraintPasses(const LineArray &lines)
{
    using namespace constraints;
    constraintAircraftChanges(lines);
    constraintAMPM(lines);
    constraintDaysOfWeek(lines);
    constraintDaysOfMonth(lines);
    constraintDaysOff(lines);
    constraintDutyPeriod(lines);
    constraintFlightTime(lines);
    constraintOvernightCities(lines);
    constraintPay(lines);
    constraintPoints(lines);
    constraintPairingStartDay(lines);
    constraintTripLength(lines);
    constraintTAFB(lines);
    constraintMaxLegsDay(lines);
}

} // namespace linelist
