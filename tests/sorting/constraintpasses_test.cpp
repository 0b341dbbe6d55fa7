#include <gtest/gtest.h>

#include <functional>

#include "model/lines.h"
#include "model/trips.h"
#include "settings/prefsmodule.h"
#include "sorting/constraintpasses.h"

using namespace constraints;

namespace {

class ConstraintPasses : public ::testing::Test
{
protected:
    void SetUp() override { prefsModule::resetToInitialValues(); }
    void TearDown() override { prefsModule::resetToInitialValues(); }
};

} // namespace

TEST_F(ConstraintPasses, EveryPassTakesPartInARun)
{
    // One line that fails each pass alone, and one that fails none.
    auto trip = [](int length, const QString &overnight) {
        auto t = std::make_shared<Trips>(QString());
        t->myTripLength = length;
        t->myOvernightCitys = {overnight};
        return t;
    };
    struct Row
    {
        const char *name;
        std::function<void(Lines &)> fail;
    };
    const Row rows[] = {
        {"aircraft changes", [](Lines &l) { l.myAircraftChanges = 3; }},
        {"AM/PM", [](Lines &l) { l.myAMPM = QStringLiteral("PM"); }},
        {"days of week", [](Lines &l) { l.myDatesOfMonth = {velk::Date(2010, 3, 7)}; }},
        {"days of month", [](Lines &l) { l.myDatesOfMonth = {velk::Date(2010, 3, 17)}; }},
        {"days off", [](Lines &l) { l.myDaysOffInteger = 10; }},
        {"flight time", [](Lines &l) { l.myFlightMinutes = 6000; }},
        {"overnight cities", [&](Lines &l) { l.myTripsReference = {trip(2, "ORD")}; }},
        {"pay", [](Lines &l) { l.myPay = 60; }},
        {"points", [](Lines &l) { l.myPoints = -5; }},
        {"start day", [](Lines &l) { l.myPairingStartDates = {velk::Date(2010, 3, 2)}; }},
        {"trip length",
         [&](Lines &l) {
             l.myTripsReference = {trip(1, "BOS"), trip(1, "BOS")};
         }},
        {"TAFB", [](Lines &l) { l.myLineTAFB = 250; }},
        {"max legs per day", [](Lines &l) { l.myMaxLegs = 5; }},
    };

    prefsModule::myacChangesPopupMenu = QStringLiteral("2");
    prefsModule::myAMsOnlyRadiobutton = true;
    prefsModule::mySunBevelButton = true;
    prefsModule::myDatesSelected = {0, double(velk::Date(2010, 3, 17).totalSeconds())};
    prefsModule::myDaysOffPopupMenu = QStringLiteral("11");
    prefsModule::myFlightTimeEditField = QStringLiteral("9000");
    prefsModule::myMostRadioButton = true;
    prefsModule::myOverNightBevelButton = true;
    velk::CaseInsensitiveDict<bool> no;
    no.setValue(QStringLiteral("ORD"), true);
    prefsModule::myOvernightCityNo = no;
    prefsModule::myPayEditField = QStringLiteral("70");
    prefsModule::myConstraintPointsEF = QStringLiteral("0");
    prefsModule::myStartDayPopupMenu = 2; // Monday
    prefsModule::myTurnsBevelButton = 2;  // at most one turn
    prefsModule::myConstraintTAFBEF = QStringLiteral("200");
    prefsModule::myMaxLegsDayPopUpMenu = QStringLiteral("4");

    LineList lines;
    for (const Row &row : rows) {
        auto line = std::make_shared<Lines>(QString());
        line->myDaysOffInteger = 12;
        line->myPay = 80;
        line->myFlightMinutes = 60;
        row.fail(*line);
        lines.append(line);
    }
    auto clean = std::make_shared<Lines>(QString());
    clean->myDaysOffInteger = 12;
    clean->myPay = 80;
    clean->myPairingStartDates = {velk::Date(2010, 3, 1)};
    lines.append(clean);

    // The commutable pass sees the marks of the passes before it only.
    QList<bool> seenByCommutable;
    runConstraintPasses(lines, [&](const LineList &all) {
        for (const auto &l : all)
            seenByCommutable.append(l->myConstraint);
    });
    ASSERT_EQ(seenByCommutable.size(), lines.size());
    EXPECT_EQ(seenByCommutable.count(true), 2) << "aircraft changes and AM/PM ran first";
    EXPECT_TRUE(seenByCommutable[0] && seenByCommutable[1]);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool shouldFail = i < qsizetype(std::size(rows));
        EXPECT_EQ(lines[i]->myConstraint, shouldFail)
            << (shouldFail ? rows[i].name : "the clean line");
    }
}
