/*
 * Holds the time fields' tables, with each field's rule, tab and page, and the two functions that
 * check a typed time. A text goes first through formatEditfieldText, which pads it with zeros, and
 * then through timeFieldError, which returns the message to show or an empty string when the time
 * is accepted. That order matters, since the rules read hours and minutes from fixed places.
 */
#include "timefields.h"

#include "text/textvalue.h"

namespace sortprefs {

namespace {

// Tab indexes in the order of the tab captions, with Sort at 0; checkTimeFields picks the page
// panel by them.
constexpr int kConstraintsTab = 1;
constexpr int kPointsTab = 2;
// Pages of both tabs' panels.
constexpr int kCommutablePage = 2;
constexpr int kDutyPeriodPage = 6;
constexpr int kFlightTimePage = 7;

// Row order is the order of checking, so the first bad time in it gets the message and the focus.
constexpr TimeField kCommuteFields[] = {
    {"mtReportEditField", TimeRule::ClockTime, kConstraintsTab, kCommutablePage},
    {"mtRTBEditField", TimeRule::ClockTime, kConstraintsTab, kCommutablePage},
    {"friReportEditField", TimeRule::ClockTime, kConstraintsTab, kCommutablePage},
    {"friRTBEditField", TimeRule::ClockTime, kConstraintsTab, kCommutablePage},
    {"satReportEditField", TimeRule::ClockTime, kConstraintsTab, kCommutablePage},
    {"satRTBEditField", TimeRule::ClockTime, kConstraintsTab, kCommutablePage},
    {"sunReportEditField", TimeRule::ClockTime, kConstraintsTab, kCommutablePage},
    {"sunRTBEditField", TimeRule::ClockTime, kConstraintsTab, kCommutablePage},
};

constexpr TimeField kDutyPeriod{"dutyPeriodEditField", TimeRule::DutyPeriod, kConstraintsTab,
                                kDutyPeriodPage};
constexpr TimeField kFlightTime{"flightTimeEditField", TimeRule::FlightTime, kConstraintsTab,
                                kFlightTimePage};

// Mixes all three rules, so one call checks the whole Points tab.
constexpr TimeField kPointsFields[] = {
    {"pointsMTReportEF", TimeRule::ClockTime, kPointsTab, kCommutablePage},
    {"pointsMTRtbEF", TimeRule::ClockTime, kPointsTab, kCommutablePage},
    {"pointsFriReportEF", TimeRule::ClockTime, kPointsTab, kCommutablePage},
    {"pointsFriRtbEF", TimeRule::ClockTime, kPointsTab, kCommutablePage},
    {"pointsSatReportEF", TimeRule::ClockTime, kPointsTab, kCommutablePage},
    {"pointsSatRtbEF", TimeRule::ClockTime, kPointsTab, kCommutablePage},
    {"pointsSunReportEF", TimeRule::ClockTime, kPointsTab, kCommutablePage},
    {"pointsSunRtbEF", TimeRule::ClockTime, kPointsTab, kCommutablePage},
    {"pointsDutyMaxEF", TimeRule::DutyPeriod, kPointsTab, kDutyPeriodPage},
    {"pointsFlightTimeMaxEF", TimeRule::FlightTime, kPointsTab, kFlightTimePage},
};

const QString kInvalidTime = QStringLiteral("Invalid time format.");
const QString kDutyTooLong = QStringLiteral("Scheduled duty period cannot exceed 12 hours.");
const QString kMinutesTooMany = QStringLiteral("Invalid time format. Minutes cannot exceed 59");

} // namespace

QString formatEditfieldText(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The text is read as a number, so short input fills up from the left: "5" becomes "0005",
    // five minutes and not five hours.
    return velk::format(velk::val(text), u"0000");
}

QString timeFieldError(const QString &fourDigits, TimeRule rule)
{
    const double hours = velk::val(fourDigits.left(2));
    const double minutes = velk::val(fourDigits.right(2));
    switch (rule) {
    case TimeRule::ClockTime:
        // Midnight may be written "2400", while "2401" and "0760" are refused.
        if ((hours == 24 && minutes != 0) || hours > 24 || minutes > 59)
            return kInvalidTime;
        return {};
    case TimeRule::DutyPeriod:
        // The length is tested before the minutes: "1260" is too long.
        if ((hours == 12 && minutes != 0) || hours > 12)
            return kDutyTooLong;
        // Reached with "1160", for example, which is short enough but has too many minutes; "1200"
        // passes both tests.
        if (minutes > 59)
            return kInvalidTime;
        return {};
    case TimeRule::FlightTime:
        // Hours have no upper limit under this rule: "9959" is accepted.
        if (minutes > 59)
            return kMinutesTooMany;
        return {};
    }
    return {};
}

std::span<const TimeField> commuteTimeFields()
{
    return kCommuteFields;
}

const TimeField &dutyPeriodField()
{
    return kDutyPeriod;
}

const TimeField &flightTimeField()
{
    return kFlightTime;
}

std::span<const TimeField> pointsTimeFields()
{
    return kPointsFields;
}

} // namespace sortprefs
