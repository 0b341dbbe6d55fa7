#include "sorting/constraintpasses.h"

namespace constraints {

void runConstraintPasses(const LineList &lines, const CommutablePass &constraintCommutable)
{
    constraintAircraftChanges(lines);
    constraintAMPM(lines);
    if (constraintCommutable)
        constraintCommutable(lines);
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

} // namespace constraints
