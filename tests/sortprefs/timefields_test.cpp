// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

#include "settings/prefsmodule.h"
#include "sortprefs/sortprefs.h"
#include "sortprefs/timefields.h"
#include "sortprefsfixture.h"

using sortprefs::TimeRule;

namespace {

const QString kInvalid = QStringLiteral("Invalid time format.");
const QString kTwelve = QStringLiteral("Scheduled duty period cannot exceed 12 hours.");
// The tests compare messages as whole strings, so punctuation counts: this text lacks the full
// stop that ends the other two.
const QString kMinutes = QStringLiteral("Invalid time format. Minutes cannot exceed 59");

} // namespace

// Short entries are padded with zeros on the left, so 24 becomes 0024, which is 24 minutes and not
// 24 hours. An empty field stays empty, while letters alone come out as 0000. The range is not
// looked at here: 0075 passes unchanged and is left for timeFieldError() to refuse.
TEST(TimeFields, TypedTimesTakeTheirFourDigitForm)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},         {"930", "0930"}, {"5", "0005"},   {"0", "0000"},
        {"1435", "1435"}, {"24", "0024"},  {"abc", "0000"}, {"0075", "0075"},
    };
    for (const auto &[typed, form] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(sortprefs::formatEditfieldText(QString::fromLatin1(typed)),
                  QString::fromLatin1(form));
    }
}

// The times are given in the four-digit form, two digits of hours and two of minutes. Hour 24
// passes as a clock time with minutes 00 alone. As a duty period 1260 breaks both limits and must
// name the twelve hours, while 1160 is short enough and fails on its minutes.
TEST(TimeFields, EachRuleAcceptsItsTimesAndNamesTheFault)
{
    struct Case
    {
        TimeRule rule;
        const char *time;
        const QString &refused; // empty: accepted
    };
    const QString accepted;
    const Case cases[] = {
        // Clock times: to 2359, and midnight as 2400.
        {TimeRule::ClockTime, "0000", accepted},
        {TimeRule::ClockTime, "2359", accepted},
        {TimeRule::ClockTime, "2400", accepted},
        {TimeRule::ClockTime, "0024", accepted},
        {TimeRule::ClockTime, "2401", kInvalid},
        {TimeRule::ClockTime, "2460", kInvalid},
        {TimeRule::ClockTime, "2500", kInvalid},
        {TimeRule::ClockTime, "2360", kInvalid},
        {TimeRule::ClockTime, "0075", kInvalid},
        // Duty periods: twelve hours at most, the length tested first.
        {TimeRule::DutyPeriod, "1200", accepted},
        {TimeRule::DutyPeriod, "0045", accepted},
        {TimeRule::DutyPeriod, "1201", kTwelve},
        {TimeRule::DutyPeriod, "1300", kTwelve},
        {TimeRule::DutyPeriod, "1260", kTwelve},
        {TimeRule::DutyPeriod, "1160", kInvalid},
        // Flight time: any hours, minutes to 59.
        {TimeRule::FlightTime, "7845", accepted},
        {TimeRule::FlightTime, "9959", accepted},
        {TimeRule::FlightTime, "7860", kMinutes},
        {TimeRule::FlightTime, "0060", kMinutes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        // QString compares a null and an empty string as equal, so an accepted time may return
        // either.
        EXPECT_EQ(sortprefs::timeFieldError(QString::fromLatin1(c.time), c.rule), c.refused);
    }
}

namespace {

// One bad entry and where the window must stand after refusing it: tab is an index in
// sortPrefsTabPanel, page an index in the stacked widget named by panel.
struct Refusal
{
    const char *field;
    const char *typed;
    const char *shown; // the field's text while the message is up
    const QString &message;
    int tab;
    const char *panel;
    int page;
};

} // namespace

TEST_F(SortPrefsSavingTest, SaveStopsAtTheFirstRefusedFieldOnItsPage)
{
    const Refusal cases[] = {
        {"mtReportEditField", "2401", "2401", kInvalid, 1, "sortPrefsPagePanel", 2},
        {"sunRTBEditField", "960", "0960", kInvalid, 1, "sortPrefsPagePanel", 2},
        {"dutyPeriodEditField", "960", "0960", kInvalid, 1, "sortPrefsPagePanel", 6},
        {"dutyPeriodEditField", "1201", "1201", kTwelve, 1, "sortPrefsPagePanel", 6},
        {"flightTimeEditField", "60", "0060", kMinutes, 1, "sortPrefsPagePanel", 7},
        {"pointsFriRtbEF", "2500", "2500", kInvalid, 2, "pointsPagePanel", 2},
        {"pointsDutyMaxEF", "1300", "1300", kTwelve, 2, "pointsPagePanel", 6},
        {"pointsFlightTimeMaxEF", "875", "0875", kMinutes, 2, "pointsPagePanel", 7},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.field);
        sortPrefs *window = open();
        // Shown from the Sort tab, so the refusal has to switch tabs.
        window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))->setCurrentIndex(0);
        auto *field = window->control<QLineEdit>(QString::fromLatin1(c.field));
        field->setText(QString::fromLatin1(c.typed));
        // An entry beside the refused one: were the save to go on past the refusal, this 12 would
        // turn up in the settings checked below.
        window->control<QLineEdit>(QStringLiteral("pointsACEditfield"))->setText("12");

        window->checkStoreSaveSortStuff();

        EXPECT_EQ(shownTexts(), QStringList{c.message});
        EXPECT_TRUE(window->invalidFormat);
        EXPECT_TRUE(window->isVisible());
        // The four-digit form is written back before the check, so 960 already reads 0960 in the
        // field when its 60 minutes are refused.
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))->currentIndex(),
                  c.tab);
        EXPECT_EQ(window->control<QStackedWidget>(QString::fromLatin1(c.panel))->currentIndex(),
                  c.page);
        // focusWidget() gives the child that last took the focus within this window, so the check
        // holds even when the window is not the active one.
        EXPECT_EQ(window->focusWidget(), field);
        // Nothing reached the settings.
        EXPECT_EQ(prefsModule::myPointsAircraftChanges, QString());
        EXPECT_EQ(
            stored(QStringLiteral("points Aircraft Changes"), QStringLiteral("pointsACEditfield")),
            QString());
        window->close();
    }
}

// Three saves on one window meet the fields in a fixed order: report and RTB times, then duty
// period, then flight time. The first stops at 2460. The second, with that mended to 2400, gets as
// far as the 1300 duty period, and the third finds nothing to refuse.
TEST_F(SortPrefsSavingTest, TheFirstRefusalHidesTheLaterOnesUntilItIsMended)
{
    sortPrefs *window = open();
    const auto field = [&](const char *name) {
        return window->control<QLineEdit>(QString::fromLatin1(name));
    };
    field("mtReportEditField")->setText("930");
    field("mtRTBEditField")->setText("5");
    field("friReportEditField")->setText("2460");
    field("friRTBEditField")->setText("7");
    field("dutyPeriodEditField")->setText("1300");
    field("flightTimeEditField")->setText("845");

    window->checkStoreSaveSortStuff();
    EXPECT_EQ(shownTexts(), QStringList{kInvalid});
    // Fields before the refused one are rewritten; those after it are not.
    EXPECT_EQ(field("mtReportEditField")->text(), "0930");
    EXPECT_EQ(field("mtRTBEditField")->text(), "0005");
    EXPECT_EQ(field("friRTBEditField")->text(), "7");
    EXPECT_EQ(field("flightTimeEditField")->text(), "845");

    field("friReportEditField")->setText("2400");
    window->checkStoreSaveSortStuff();
    // Only the new message is expected, so shownTexts() has to give what appeared since its last
    // call and not the whole history.
    EXPECT_EQ(shownTexts(), QStringList{kTwelve});
    EXPECT_EQ(field("flightTimeEditField")->text(), "845");

    field("dutyPeriodEditField")->setText("1200");
    // A QPointer turns null when its object is deleted, so the check below holds whether the
    // successful save destroys the window or just hides it.
    QPointer<sortPrefs> watched = window;
    window->checkStoreSaveSortStuff();
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_FALSE(watched && watched->isVisible());
    // The four-digit forms are what the settings keep.
    EXPECT_EQ(prefsModule::myfriRTBEditField, "0007");
    EXPECT_EQ(prefsModule::myFlightTimeEditField, "0845");
}
