// The settings of the Constraints tab: one row per control, in the order of
// the sections "constraint ..." of the settings tree. The dates of the Days
// of Month page are kept by the constraint calendar itself.

#include <QSignalBlocker>
#include <QTableWidget>

#include "plist/plistdict.h"
#include "settingbindings.h"
#include "settings/prefsmodule.h"
#include "sortprefs.h"

namespace sortprefs {

namespace {

using namespace prefsModule;
using CityMarks = velk::CaseInsensitiveDict<bool>;

constexpr int kYesColumn = 0;
constexpr int kCityColumn = 1;
constexpr int kNoColumn = 2;

const QString kOvernightSection = QStringLiteral("constraint Overnight Cities");

QTableWidget &cityList(const sortPrefs &window)
{
    return *window.control<QTableWidget>(QStringLiteral("overnightCitiesListBox"));
}

// Ticks the boxes of the cities a dictionary holds; cities it lacks keep
// their boxes. The tick rule between Yes and No is for the pilot's clicks:
// a city stored in both shows both boxes ticked.
void loadMarks(sortPrefs &window, const std::optional<CityMarks> &marks, int column)
{
    if (!marks)
        return;
    QTableWidget &list = cityList(window);
    const QSignalBlocker quiet(&list);
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString city = list.item(row, kCityColumn)->text();
        if (marks->hasKey(city))
            list.item(row, column)->setCheckState(marks->value(city) ? Qt::Checked : Qt::Unchecked);
    }
}

// The cities ticked in a column, each mapped to true.
CityMarks ticked(const sortPrefs &window, int column)
{
    const QTableWidget &list = cityList(window);
    CityMarks marks;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.item(row, column)->checkState() == Qt::Checked)
            marks.setValue(list.item(row, kCityColumn)->text(), true);
    }
    return marks;
}

// The dictionary is rebuilt from nothing; no entries, no dictionary.
void writeMarks(velk::plistDict &root, const QString &key, const std::optional<CityMarks> &marks)
{
    velk::plistDict &section = root.child(kOvernightSection);
    if (section.Exists(key))
        section.Remove(key);
    if (!marks)
        return;
    for (qsizetype i = 0; i < marks->count(); ++i)
        section.child(key).SetBoolean(marks->keyAt(i), marks->valueAt(i));
}

const SpecialSetting kCitiesYes{
    [](sortPrefs &w) { loadMarks(w, myOvernightCityYes, kYesColumn); },
    [](sortPrefs &w) { myOvernightCityYes = ticked(w, kYesColumn); },
    [](velk::plistDict &root, const sortPrefs &) {
        writeMarks(root, QStringLiteral("overnightCitiesYes"), myOvernightCityYes);
    },
};

const SpecialSetting kCitiesNo{
    [](sortPrefs &w) { loadMarks(w, myOvernightCityNo, kNoColumn); },
    [](sortPrefs &w) { myOvernightCityNo = ticked(w, kNoColumn); },
    [](velk::plistDict &root, const sortPrefs &) {
        writeMarks(root, QStringLiteral("overnightCitiesNo"), myOvernightCityNo);
    },
};

// Radio buttons of one group are loaded in turn: where the settings hold
// more than one choice, the last one of the group wins.
const Binding kConstraints[] = {
    {"acChangesPopupMenu", Form::RowText, "constraint Aircraft Changes", "acChangesPopupMenu",
     &myacChangesPopupMenu},

    {"AMPMNoConstraint", Form::Choice, "constraint AM/PM", "AMPMNoConstraint", &myAMPMNoConstraint},
    {"AMsOnly", Form::Choice, "constraint AM/PM", "AMsOnly", &myAMsOnlyRadiobutton},
    {"PMsOnly", Form::Choice, "constraint AM/PM", "PMsOnly", &myPMsOnlyRadioButton},

    {"mtReportEditField", Form::Text, "constraint Commutable", "mtReportEditField",
     &mymtReportEditField},
    {"mtRTBEditField", Form::Text, "constraint Commutable", "mtRTBEditField", &mymtRTBEditField},
    {"friReportEditField", Form::Text, "constraint Commutable", "friReportEditField",
     &myfriReportEditField},
    {"friRTBEditField", Form::Text, "constraint Commutable", "friRTBEditField", &myfriRTBEditField},
    {"satReportEditField", Form::Text, "constraint Commutable", "satReportEditField",
     &mysatReportEditField},
    {"satRTBEditField", Form::Text, "constraint Commutable", "satRTBEditField", &mysatRTBEditField},
    {"sunReportEditField", Form::Text, "constraint Commutable", "sunReportEditField",
     &mysunReportEditField},
    {"sunRTBEditField", Form::Text, "constraint Commutable", "sunRTBEditField", &mysunRTBEditField},
    {"commuteBothWays", Form::Choice, "constraint Commutable", "commuteBothWays",
     &myCommuteBothWays},
    {"commuteToBase", Form::Choice, "constraint Commutable", "commuteToBase", &myCommuteToBase},
    {"commuteHome", Form::Choice, "constraint Commutable", "commuteHome", &myCommuteHome},
    {"anyBevelButton", Form::Pressed, "constraint Commutable", "anyBevelButton", &myAnyBevelButton},
    {"anyBevelButton", Form::Caption, "constraint Commutable", "anyBevelbuttonCaption",
     &myanyBevelbuttonCaption},

    {"sunBevelButton", Form::Pressed, "constraint Days of Week", "sunBevelButton",
     &mySunBevelButton},
    {"monBevelButton", Form::Pressed, "constraint Days of Week", "monBevelButton",
     &myMonBevelButton},
    {"tueBevelButton", Form::Pressed, "constraint Days of Week", "tueBevelButton",
     &myTueBevelButton},
    {"wedBevelButton", Form::Pressed, "constraint Days of Week", "wedBevelButton",
     &myWedBevelButton},
    {"thuBevelButton", Form::Pressed, "constraint Days of Week", "thuBevelButton",
     &myThuBevelButton},
    {"friBevelButton", Form::Pressed, "constraint Days of Week", "friBevelButton",
     &myFriBevelButton},
    {"satBevelButton", Form::Pressed, "constraint Days of Week", "satBevelButton",
     &mySatBevelButton},

    {"daysOffPopupMenu", Form::RowText, "constraint Days Off", "daysOffPopupMenu",
     &myDaysOffPopupMenu},

    {"dutyPeriodEditField", Form::Text, "constraint Duty Period", "dutyPeriodEditField",
     &myDutyPeriodEditField},
    {"dutyPeriodNoConstraint", Form::Choice, "constraint Duty Period", "dutyPeriodNoConstraint"},
    {"longestRadioButton", Form::Choice, "constraint Duty Period", "longestRadioButton",
     &myLongestRadioButton},
    {"shortestRadioButton", Form::Choice, "constraint Duty Period", "shortestRadioButton",
     &myShortestRadioButton},

    {"flightTimeEditField", Form::Text, "constraint Flight Time", "flightTimeEditField",
     &myFlightTimeEditField},
    {"flightTimeNoConstraint", Form::Choice, "constraint Flight Time", "flightTimeNoConstraint"},
    {"mostRadioButton", Form::Choice, "constraint Flight Time", "mostRadioButton",
     &myMostRadioButton},
    {"leastRadioButton", Form::Choice, "constraint Flight Time", "leastRadioButton",
     &myLeastRadioButton},

    {"maxLegsDayPopupMenu", Form::RowText, "constraint Max Legs Per Day", "maxLegsDayPopupMenu",
     &myMaxLegsDayPopUpMenu},

    {"overnightBevelButton", Form::Pressed, "constraint Overnight Cities", "overnightBevelButton",
     &myOverNightBevelButton},
    {"overnightBevelButton", Form::Caption, "constraint Overnight Cities",
     "overnightBevelButtonCaption", &myOverNightBevelButtonCaption},
    {"overnightCitiesListBox",
     Form::Special,
     "constraint Overnight Cities",
     "overnightCitiesYes",
     {},
     &kCitiesYes},
    {"overnightCitiesListBox",
     Form::Special,
     "constraint Overnight Cities",
     "overnightCitiesNo",
     {},
     &kCitiesNo},

    {"payEditField", Form::Text, "constraint Pay", "payEditField", &myPayEditField},
    {"payBevelButton", Form::Pressed, "constraint Pay", "payBevelButton", &myPayBevelButton},
    {"payBevelButton", Form::Caption, "constraint Pay", "payBevelButtonCaption",
     &myPayBevelButtonCaption},

    {"constraintPointsEF", Form::Text, "constraint Points", "constraintPointsEF",
     &myConstraintPointsEF},

    {"startDayPopupMenu", Form::RowIndex, "constraint Start Day", "startDayPopupMenu",
     &myStartDayPopupMenu},

    {"constraintTAFBEF", Form::Text, "constraint TAFB", "constraintTAFBEF", &myConstraintTAFBEF},

    {"turnsBevelButton", Form::MenuValue, "constraint Trip Length", "turnsBevelButton",
     &myTurnsBevelButton},
    {"twoDaysBevelButton", Form::MenuValue, "constraint Trip Length", "twoDaysBevelButton",
     &myTwoDaysBevelButton},
    {"threeDaysBevelButton", Form::MenuValue, "constraint Trip Length", "threeDaysBevelButton",
     &myThreeDaysBevelButton},
    {"fourDaysBevelButton", Form::MenuValue, "constraint Trip Length", "fourDaysBevelButton",
     &myFourDaysBevelButton},
};

} // namespace

std::span<const Binding> constraintBindings()
{
    return kConstraints;
}

} // namespace sortprefs
