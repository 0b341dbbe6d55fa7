// What the pilot types as dates and times, and what the settings file hands
// back for them: the overlap settings' block times and release time, the
// sort preferences' four-digit time fields, the vacation periods and the
// FFDO start date. The input's lines are the texts of one sitting.
#include "calendar/vacationperiods.h"
#include "fuzzsupport.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "scoring/vacation.h"
#include "scoring/vacationtext.h"
#include "settings/prefsmodule.h"
#include "sorting/overlapconstraint.h"
#include "sortprefs/timefields.h"
#include "text/date.h"
#include "text/textvalue.h"

namespace {

void timeField(const QString &typed)
{
    const QString four = sortprefs::formatEditfieldText(typed);
    if (typed.isEmpty() != four.isEmpty() || (!four.isEmpty() && four.size() < 4))
        velkfuzz::fail("a time field's four-digit form is not four digits or more");
    for (const sortprefs::TimeRule rule :
         {sortprefs::TimeRule::ClockTime, sortprefs::TimeRule::DutyPeriod,
          sortprefs::TimeRule::FlightTime})
        sortprefs::timeFieldError(four, rule);
}

void date(const QString &typed)
{
    // The FFDO start date and the overlap release date.
    if (const std::optional<velk::Date> d = velk::Date::parse(typed)) {
        const std::optional<velk::Date> again = velk::Date::parse(d->sqlDate());
        if (!again || again->date() != d->date())
            velkfuzz::fail("a typed date does not read back from its own text");
        d->shortDate();
        d->longDate();
    }
    scoring::vacationText(typed);
    scoring::vacationDate(typed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // One sitting's worth of texts.
    const QStringList texts = input.split(u'\n').mid(0, 16);
    for (const QString &typed : texts) {
        OverlapConstraint::minutesFromString(typed);
        timeField(typed);
        date(typed);
    }

    // The first ten texts as the five vacation periods.
    VacationTexts vacation;
    for (std::size_t p = 0; p < vacation.size(); ++p)
        vacation[p] = {texts.value(qsizetype(2 * p)), texts.value(qsizetype(2 * p + 1))};
    const VacationPeriods periods = expandVacationPeriods(vacation);
    qsizetype days = 0;
    for (const QList<velk::Date> &block : periods.blocks) {
        if (block.size() > scoring::kMaxVacationPeriodDays)
            velkfuzz::fail("a vacation period lists more days than a period may hold");
        days += block.size();
    }
    if (days != periods.allDays.size())
        velkfuzz::fail("the vacation days do not add up to the periods' days");

    // The same texts as the overlap settings: nine block times and the
    // previous month's release, over one line flying on the first days.
    prefsModule::resetToInitialValues();
    prefsModule::myOverlapBevelButton = true;
    QString *const blocks[] = {
        &prefsModule::myBlk1EditField, &prefsModule::myBlk2EditField, &prefsModule::myBlk3EditField,
        &prefsModule::myBlk4EditField, &prefsModule::myBlk5EditField, &prefsModule::myBlk6EditField,
        &prefsModule::myBlk7EditField, &prefsModule::myBlk8EditField, &prefsModule::myBlk9EditField,
    };
    for (qsizetype i = 0; i < qsizetype(std::size(blocks)); ++i)
        *blocks[i] = texts.value(i);
    prefsModule::myReleaseDateEditfield = texts.value(9);
    prefsModule::myReleaseTimeEditfield = texts.value(10);
    BidMonth month;
    month.bidYear = 2010;
    month.folderMonthNumber = 4;
    auto line = std::make_shared<Lines>(QString());
    line->pairingConflictDict.insert(velk::Date(2010, 4, 1), texts.value(11));
    line->pairingConflictDict.insert(velk::Date(2010, 4, 2), texts.value(12));
    line->overlapReportDate = velk::Date(2010, 4, 1);
    line->conflictReportTime = texts.value(13);
    month.AllLines.append(line);
    OverlapConstraint().constraintOverlap(month);
    prefsModule::resetToInitialValues();
    return 0;
}
