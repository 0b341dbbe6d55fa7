/*
 * Turns typed vacation dates into lists of days for the shared globals. The three functions are
 * steps for a caller to chain: take the texts from the settings, expand them, publish the result.
 * A period keeps its position throughout, so the third pair ends in vacationBlock3 even when the
 * first two are unset.
 */
#include "calendar/vacationperiods.h"

#include "scoring/vacation.h"
#include "scoring/vacationtext.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

VacationPeriods expandVacationPeriods(const VacationTexts &texts)
{
    VacationPeriods periods;
    for (std::size_t p = 0; p < texts.size(); ++p) {
        const auto &[startText, endText] = texts[p];
        if (startText.isEmpty() || endText.isEmpty())
            continue;
        const auto start = scoring::vacationDate(startText);
        const auto end = scoring::vacationDate(endText);
        if (!start || !end)
            continue;
        periods.blocks[p] = scoring::expandVacationPeriod(*start, *end);
        // Periods of 1 to 3 May and 3 to 4 May give five entries, the 3rd twice.
        periods.allDays += periods.blocks[p];
    }
    return periods;
}

VacationTexts vacationTextsOfSettings()
{
    using namespace prefsModule;
    return {{{myVacation1a, myVacation1b},
             {myVacation2a, myVacation2b},
             {myVacation3a, myVacation3b},
             {myVacation4a, myVacation4b},
             {myVacation5a, myVacation5b}}};
}

void publishVacationPeriods(const VacationPeriods &periods)
{
    // All six lists are replaced, so a period since cleared loses its old days.
    VelkGlobals::vacationBlock1 = periods.blocks[0];
    VelkGlobals::vacationBlock2 = periods.blocks[1];
    VelkGlobals::vacationBlock3 = periods.blocks[2];
    VelkGlobals::vacationBlock4 = periods.blocks[3];
    VelkGlobals::vacationBlock5 = periods.blocks[4];
    VelkGlobals::myVacationDates = periods.allDays;
}
