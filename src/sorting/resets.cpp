#include "sorting/resets.h"

#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

namespace resets {

namespace {

// Removes an entry when it is there, so that a tree without it is no fault.
void removeIfPresent(velk::plistDict &dict, const QString &key)
{
    if (dict.Exists(key))
        dict.Remove(key);
}

void setStrings(velk::plistDict &dict, std::initializer_list<const char *> keys,
                const QString &value)
{
    for (const char *key : keys)
        dict.SetString(QString::fromLatin1(key), value);
}

void setBooleans(velk::plistDict &dict, std::initializer_list<const char *> keys, bool value)
{
    for (const char *key : keys)
        dict.SetBoolean(QString::fromLatin1(key), value);
}

void clearConstraintGlobals()
{
    using namespace prefsModule;
    myacChangesPopupMenu.clear();
    myAMPMNoConstraint = false;
    myAMsOnlyRadiobutton = false;
    myPMsOnlyRadioButton = false;
    for (QString *text :
         {&mymtReportEditField, &myfriReportEditField, &mysatReportEditField, &mysunReportEditField,
          &mymtRTBEditField, &myfriRTBEditField, &mysatRTBEditField, &mysunRTBEditField})
        text->clear();
    myCommuteBothWays = false;
    myCommuteToBase = false;
    myCommuteHome = false;
    myAnyBevelButton = false;
    myanyBevelbuttonCaption = QStringLiteral("Any Pairing");
    // The placeholder at index 0 stays; no date remains selected.
    if (myDatesSelected.size() > 1)
        myDatesSelected.resize(1);
    for (bool *day : {&mySunBevelButton, &myMonBevelButton, &myTueBevelButton, &myWedBevelButton,
                      &myThuBevelButton, &myFriBevelButton, &mySatBevelButton})
        *day = false;
    myDaysOffPopupMenu.clear();
    myDutyPeriodEditField.clear();
    myLongestRadioButton = false;
    myShortestRadioButton = false;
    myFlightTimeEditField.clear();
    myMostRadioButton = false;
    myLeastRadioButton = false;
    myMaxLegsDayPopUpMenu.clear();
    for (QString *text : {&myPreviousMonthPopupMenu, &myOverlapLineEditfield,
                          &myReleaseTimeEditfield, &myReleaseDateEditfield, &myBlk1EditField,
                          &myBlk2EditField, &myBlk3EditField, &myBlk4EditField, &myBlk5EditField,
                          &myBlk6EditField, &myBlk7EditField, &myBlk8EditField, &myBlk9EditField})
        text->clear();
    myOverlapBevelButtonCaption = QStringLiteral("Overlap Off");
    myOverlapBevelButton = false;
    myOverNightBevelButton = false;
    myOverNightBevelButtonCaption = QStringLiteral("Off");
    // A set that was never made stays absent.
    if (myOvernightCityNo)
        myOvernightCityNo->clear();
    if (myOvernightCityYes)
        myOvernightCityYes->clear();
    myPayEditField.clear();
    myPayBevelButton = false;
    myPayBevelButtonCaption = QStringLiteral("Off");
    myConstraintPointsEF.clear();
    myStartDayPopupMenu = 0;
    myConstraintTAFBEF.clear();
    myTurnsBevelButton = -1;
    myTwoDaysBevelButton = -1;
    myThreeDaysBevelButton = -1;
    myFourDaysBevelButton = -1;
}

void clearConstraintTree(velk::plistDict &root)
{
    const QString empty;
    root.child(QStringLiteral("constraint Aircraft Changes"))
        .SetString(QStringLiteral("acChangesPopupMenu"), empty);
    setBooleans(root.child(QStringLiteral("constraint AM/PM")),
                {"AMPMNoConstraint", "AMsOnly", "PMsOnly"}, false);

    velk::plistDict &commutable = root.child(QStringLiteral("constraint Commutable"));
    setStrings(commutable,
               {"mtReportEditField", "mtRTBEditField", "friReportEditField", "friRTBEditField",
                "satReportEditField", "satRTBEditField", "sunReportEditField", "sunRTBEditField"},
               empty);
    setBooleans(commutable, {"commuteBothWays", "commuteToBase", "commuteHome", "anyBevelButton"},
                false);
    commutable.SetString(QStringLiteral("anyBevelbuttonCaption"), QStringLiteral("Any Pairing"));

    removeIfPresent(root, QStringLiteral("datesSelected"));
    setBooleans(root.child(QStringLiteral("constraint Days of Week")),
                {"sunBevelButton", "monBevelButton", "tueBevelButton", "wedBevelButton",
                 "thuBevelButton", "friBevelButton", "satBevelButton"},
                false);
    root.child(QStringLiteral("constraint Days Off"))
        .SetString(QStringLiteral("daysOffPopupMenu"), empty);

    velk::plistDict &duty = root.child(QStringLiteral("constraint Duty Period"));
    duty.SetString(QStringLiteral("dutyPeriodEditField"), empty);
    setBooleans(duty, {"dutyPeriodNoConstraint", "longestRadioButton", "shortestRadioButton"},
                false);

    velk::plistDict &flight = root.child(QStringLiteral("constraint Flight Time"));
    flight.SetString(QStringLiteral("flightTimeEditField"), empty);
    setBooleans(flight, {"flightTimeNoConstraint", "mostRadioButton", "leastRadioButton"}, false);

    root.child(QStringLiteral("constraint Max Legs Per Day"))
        .SetString(QStringLiteral("maxLegsDayPopupMenu"), empty);

    velk::plistDict &overlap = root.child(QStringLiteral("constraint Overlap"));
    setStrings(overlap,
               {"previousMonthPopupMenu", "overlapLineEditField", "releaseTimeEditField",
                "releaseDateEditField", "block1EditField", "block2EditField", "block3EditField",
                "block4EditField", "block5EditField", "block6EditField", "block7EditField",
                "block8EditField", "block9EditField"},
               empty);
    overlap.SetString(QStringLiteral("overlapBevelButtonCaption"), QStringLiteral("Overlap Off"));
    overlap.SetBoolean(QStringLiteral("overlapBevelButtonValue"), false);
    removeIfPresent(overlap, QStringLiteral("lastUsedOverlapDates"));

    velk::plistDict &cities = root.child(QStringLiteral("constraint Overnight Cities"));
    cities.SetBoolean(QStringLiteral("overnightBevelButton"), false);
    cities.SetString(QStringLiteral("overnightBevelButtonCaption"), QStringLiteral("Off"));
    removeIfPresent(cities, QStringLiteral("overnightCitiesYes"));
    removeIfPresent(cities, QStringLiteral("overnightCitiesNo"));

    velk::plistDict &pay = root.child(QStringLiteral("constraint Pay"));
    pay.SetString(QStringLiteral("payEditField"), empty);
    pay.SetBoolean(QStringLiteral("payBevelButton"), false);
    pay.SetString(QStringLiteral("payBevelButtonCaption"), QStringLiteral("Off"));

    root.child(QStringLiteral("constraint Points"))
        .SetString(QStringLiteral("constraintPointsEF"), empty);
    root.child(QStringLiteral("constraint Start Day"))
        .SetInteger(QStringLiteral("startDayPopupMenu"), 0);
    root.child(QStringLiteral("constraint TAFB"))
        .SetString(QStringLiteral("constraintTAFBEF"), empty);

    velk::plistDict &tripLength = root.child(QStringLiteral("constraint Trip Length"));
    for (const char *key :
         {"turnsBevelButton", "twoDaysBevelButton", "threeDaysBevelButton", "fourDaysBevelButton"})
        tripLength.SetInteger(QString::fromLatin1(key), -1);
}

} // namespace

const QStringList &defaultSortKeys()
{
    static const QStringList keys = {
        QStringLiteral("Aircraft Changes"),
        QStringLiteral("AM then PM"),
        QStringLiteral("Carry Over Pay (Least)"),
        QStringLiteral("Carry Over Pay (Most)"),
        QStringLiteral("Days Off"),
        QStringLiteral("Days Off Vacation"),
        QStringLiteral("Deadheads (Least)"),
        QStringLiteral("Deadheads (Most)"),
        QStringLiteral("Flight Time"),
        QStringLiteral("Legs"),
        QStringLiteral("Max Legs Per Day"),
        QStringLiteral("Pay"),
        QStringLiteral("Pay per Day"),
        QStringLiteral("Pay per Duty Day"),
        QStringLiteral("Pay per Hour"),
        QStringLiteral("Pay per TAFB"),
        QStringLiteral("PM then AM"),
        QStringLiteral("Points"),
        QStringLiteral("TAFB (Least)"),
        QStringLiteral("TAFB (Most)"),
        QStringLiteral("Total Line Pay"),
        QStringLiteral("Trips (Least)"),
        QStringLiteral("Trips (Most)"),
        QStringLiteral("Vacation Line Pay"),
        QStringLiteral("Vacation Pay"),
    };
    return keys;
}

void clearSortPrefs(velk::plistDict &root)
{
    VelkGlobals::sortListItems = defaultSortKeys();
    VelkGlobals::sortSortItems.clear();
    prefsModule::myReserveCheckBox = false;
    prefsModule::myBlankLineCheckbox = false;

    velk::plistDict &sort = root.child(QStringLiteral("sortParameters"));
    removeIfPresent(sort, QStringLiteral("sortList"));
    sort.AddArray(QStringLiteral("sortList"));
    velk::plistDict &available = sort.child(QStringLiteral("sortList"));
    for (const QString &key : std::as_const(VelkGlobals::sortListItems))
        available.AppendString(key);
    removeIfPresent(sort, QStringLiteral("sortSort"));
    sort.AddArray(QStringLiteral("sortSort"));
    sort.SetBoolean(QStringLiteral("ReserveLineCheckBox"), false);
    sort.SetBoolean(QStringLiteral("BlankLineCheckBox"), false);
}

void clearConstraints(velk::plistDict &root)
{
    clearConstraintGlobals();
    clearConstraintTree(root);
}

} // namespace resets
