/*
 * Tests lines against the pilot's limits and marks those that break one. A pass reads its setting,
 * returns early or skips the test when that setting is off, and otherwise hands a yes/no test to
 * markWhere, which calls markLine on the lines that answer true. Marks add up across passes, so a
 * line stays unmarked only if it meets every limit tested, and the order of passes doesn't change
 * which lines end up marked. Call clearMarks before a new run, since no pass takes back an earlier
 * mark.
 */
#include "sorting/constraints.h"

#include "model/lines.h"
#include "model/trips.h"
#include "settings/prefsmodule.h"
#include "text/date.h"
#include "text/textvalue.h"

namespace constraints {

namespace {

// Marks every line for which the test answers true. A line already marked
// stays marked whatever the test says, so it is not tested again: each pass
// reaches only the lines (and their pairings) still unmarked.
template <typename Test> void markWhere(LineSpan lines, Test test)
{
    for (const auto &line : lines) {
        if (!line->myConstraint && test(*line))
            markLine(*line);
    }
}

// The pairings of a line that the pairings file holds.
template <typename Visit> void forEachTrip(const Lines &line, Visit visit)
{
    for (const auto &trip : line.myTripsReference) {
        if (trip)
            visit(*trip);
    }
}

// Both answer at the first day that decides, without reading the line's
// later pairings.
bool dutyDayBeyond(const Lines &line, double limit, bool longer)
{
    // Null pairings are skipped, so a line without any loaded pairing answers false for both
    // directions.
    for (const auto &trip : line.myTripsReference) {
        if (!trip)
            continue;
        // Days count from 1 up to and including the trip length. Both comparisons are strict: with
        // a limit of 1200, a day of 1230 is beyond it for longer, 1130 for shorter, and 1200 for
        // neither.
        for (qint32 n = 1; n <= trip->myTripLength; ++n) {
            const double duty = velk::val(trip->dutyTimeForDay(n));
            if (longer ? duty > limit : duty < limit)
                return true;
        }
    }
    return false;
}

// One matching city in one pairing is enough. A line with no overnight cities answers false, which
// the Yes test in constraintOvernightCities turns into a mark.
bool laysOverIn(const Lines &line, const velk::CaseInsensitiveDict<bool> &cities)
{
    for (const auto &trip : line.myTripsReference) {
        if (!trip)
            continue;
        for (const QString &city : trip->myOvernightCitys) {
            if (cities.hasKey(city))
                return true;
        }
    }
    return false;
}

// An unset set and an empty one both count as no choice. Without the empty check, an empty Yes set
// would mark every line, because no layover could be found in it.
bool inUse(const std::optional<velk::CaseInsensitiveDict<bool>> &cities)
{
    return cities && !cities->isEmpty();
}

} // namespace

// Flag and text are set together and must stay in step; clearMarks resets the same pair.
void markLine(Lines &line)
{
    line.myConstraint = true;
    line.myConstraintString = QStringLiteral("C");
}

void clearMarks(const LineList &lines)
{
    for (const auto &line : lines) {
        line->myConstraint = false;
        line->myConstraintString.clear();
    }
}

// An empty setting switches the pass off. The limit itself is allowed: with 2 chosen, a line with
// 2 changes stays and one with 3 is marked.
void constraintAircraftChanges(LineSpan lines)
{
    if (prefsModule::myacChangesPopupMenu.isEmpty())
        return;
    const qint32 limit = velk::valInt(prefsModule::myacChangesPopupMenu);
    markWhere(lines, [&](const Lines &l) { return l.myAircraftChanges > limit; });
}

// The two settings are tested independently, so with both on, "AM" and "PM" lines are all marked.
// A line whose text is neither is left alone by both.
void constraintAMPM(LineSpan lines)
{
    if (prefsModule::myAMsOnlyRadiobutton)
        markWhere(lines, [](const Lines &l) { return velk::sameText(l.myAMPM, u"PM"); });
    if (prefsModule::myPMsOnlyRadioButton)
        markWhere(lines, [](const Lines &l) { return velk::sameText(l.myAMPM, u"AM"); });
}

void constraintDaysOfWeek(LineSpan lines)
{
    // The order has to match the numbers dayOfWeek gives, with Sunday as 1 and Saturday as 7,
    // because the loop reads entry weekday - 1.
    const bool off[] = {prefsModule::mySunBevelButton, prefsModule::myMonBevelButton,
                        prefsModule::myTueBevelButton, prefsModule::myWedBevelButton,
                        prefsModule::myThuBevelButton, prefsModule::myFriBevelButton,
                        prefsModule::mySatBevelButton};
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (!off[weekday - 1])
            continue;
        // Each weekday wanted off gets its own walk, so working on any one of them is enough for a
        // mark.
        markWhere(lines, [&](const Lines &l) {
            for (const velk::Date &d : l.myDatesOfMonth) {
                if (d.dayOfWeek() == weekday)
                    return true;
            }
            return false;
        });
    }
}

void constraintDaysOfMonth(LineSpan lines)
{
    QList<QDate> wanted;
    // Entries of 0 are skipped as holding no date. If nothing else remains, the pass ends without
    // touching a line.
    for (const double seconds : std::as_const(prefsModule::myDatesSelected)) {
        if (seconds != 0)
            wanted.append(velk::Date::fromTotalSeconds(static_cast<qint64>(seconds)).date());
    }
    if (wanted.isEmpty())
        return;
    // Both sides are reduced to calendar dates, so a time of day within the stored seconds has no
    // effect on the match.
    markWhere(lines, [&](const Lines &l) {
        for (const velk::Date &d : l.myDatesOfMonth) {
            if (wanted.contains(d.date()))
                return true;
        }
        return false;
    });
}

void constraintDaysOff(LineSpan lines)
{
    if (prefsModule::myDaysOffPopupMenu.isEmpty())
        return;
    const qint32 least = velk::valInt(prefsModule::myDaysOffPopupMenu);
    // The setting is a minimum: with 12 chosen, a line with 12 days off stays and one with 11 is
    // marked.
    markWhere(lines, [&](const Lines &l) { return l.myDaysOffInteger < least; });
}

void constraintDutyPeriod(LineSpan lines)
{
    // Duty times and the limit are hhmm numbers; minutes stay below 60, so
    // their order is the order of the durations.
    const double limit = velk::val(prefsModule::myDutyPeriodEditField);
    // The two radio buttons, not the text of the limit, decide whether a test runs.
    if (prefsModule::myLongestRadioButton)
        markWhere(lines, [&](const Lines &l) { return dutyDayBeyond(l, limit, true); });
    if (prefsModule::myShortestRadioButton)
        markWhere(lines, [&](const Lines &l) { return dutyDayBeyond(l, limit, false); });
}

void constraintFlightTime(LineSpan lines)
{
    const QString &text = prefsModule::myFlightTimeEditField;
    if (text.isEmpty())
        return;
    // The hhmm text becomes minutes to match myFlightMinutes: hours 85 and minutes 30 give 85 * 60
    // + 30 = 5130. The minutes are always the last two characters of the text.
    const qint32 limit = velk::toInt32(
        static_cast<qint64>(velk::val(velk::mid(text, 1, 2)) * 60 + velk::val(text.right(2))));
    if (prefsModule::myMostRadioButton)
        markWhere(lines, [&](const Lines &l) { return l.myFlightMinutes > limit; });
    if (prefsModule::myLeastRadioButton)
        markWhere(lines, [&](const Lines &l) { return l.myFlightMinutes < limit; });
}

void constraintOvernightCities(LineSpan lines)
{
    // This button switches off both city sets, whatever they hold.
    if (!prefsModule::myOverNightBevelButton)
        return;
    if (inUse(prefsModule::myOvernightCityNo)) {
        const auto &no = *prefsModule::myOvernightCityNo;
        markWhere(lines, [&](const Lines &l) { return laysOverIn(l, no); });
    }
    // A line needs only one layover from the Yes set, not all of them. It must also have got past
    // the No set above, so a line with one city from each set is marked.
    if (inUse(prefsModule::myOvernightCityYes)) {
        const auto &yes = *prefsModule::myOvernightCityYes;
        markWhere(lines, [&](const Lines &l) { return !laysOverIn(l, yes); });
    }
}

void constraintPay(LineSpan lines)
{
    if (prefsModule::myPayEditField.isEmpty())
        return;
    const double least = velk::val(prefsModule::myPayEditField);
    // Pay equal to the minimum is enough.
    markWhere(lines, [&](const Lines &l) { return l.myPay < least; });
}

void constraintPoints(LineSpan lines)
{
    if (prefsModule::myConstraintPointsEF.isEmpty())
        return;
    const double least = velk::val(prefsModule::myConstraintPointsEF);
    // The points are widened to double so that a limit typed with a fraction is compared as typed.
    markWhere(lines, [&](const Lines &l) { return double(l.myPoints) < least; });
}

void constraintPairingStartDay(LineSpan lines)
{
    const qint32 weekday = prefsModule::myStartDayPopupMenu;
    // Zero or less means that no start day is chosen.
    if (weekday <= 0)
        return;
    // Every start date has to fall on the chosen weekday, so a single other one marks the line. A
    // line without start dates is never marked here.
    markWhere(lines, [&](const Lines &l) {
        for (const velk::Date &d : l.myPairingStartDates) {
            if (d.dayOfWeek() != weekday)
                return true;
        }
        return false;
    });
}

void constraintTripLength(LineSpan lines)
{
    // A limit code p of 1 to 11 allows at most p - 1 pairings of its length;
    // 0 and below set no limit.
    const qint32 codes[] = {prefsModule::myTurnsBevelButton, prefsModule::myTwoDaysBevelButton,
                            prefsModule::myThreeDaysBevelButton,
                            prefsModule::myFourDaysBevelButton};
    // Lengths 1 to 4 pick entries 0 to 3 of codes. Pairings of five days or more are not counted
    // against any limit.
    for (qint32 length = 1; length <= 4; ++length) {
        const qint32 code = codes[length - 1];
        if (code <= 0)
            continue;
        markWhere(lines, [&](const Lines &l) {
            qint32 count = 0;
            // The comparison adds 1 for a match and 0 otherwise. With code 3, two pairings of this
            // length pass and a third makes count >= code true; code 1 allows none.
            forEachTrip(l, [&](const Trips &trip) { count += trip.myTripLength == length; });
            return count >= code;
        });
    }
}

void constraintTAFB(LineSpan lines)
{
    if (prefsModule::myConstraintTAFBEF.isEmpty())
        return;
    const double most = velk::val(prefsModule::myConstraintTAFBEF);
    // Time away equal to the limit is still allowed.
    markWhere(lines, [&](const Lines &l) { return most < double(l.myLineTAFB); });
}

void constraintMaxLegsDay(LineSpan lines)
{
    if (prefsModule::myMaxLegsDayPopUpMenu.isEmpty())
        return;
    const qint32 most = velk::valInt(prefsModule::myMaxLegsDayPopUpMenu);
    // One number per line is enough here, so the pairings aren't walked; a value equal to the
    // limit passes.
    markWhere(lines, [&](const Lines &l) { return l.myMaxLegs > most; });
}

} // namespace constraints
