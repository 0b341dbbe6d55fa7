// The settings loader: copies the settings tree into the prefsModule globals
// once at start-up, creating every missing dictionary and key with its
// default on the way, so that the next save writes a complete file.

#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

#include <QDir>
#include <QFileInfo>

#include "disk/newitems.h"
#include "pilotswork.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "prefschecks.h"
#include "prefsmodule.h"
#include "text/textvalue.h"
#include "velkglobals.h"
#include "widgets/messages.h"

namespace prefsModule {

namespace {

using velk::plistDict;

// The four kinds of plain settings, each with the global it fills.
struct Text
{
    QString *global;
};
struct Flag
{
    bool *global;
    bool missing; // the value taken, and stored, when the key is missing
};
struct Number
{
    qint32 *global;
};
struct Texts
{
    QStringList *global;
};
// A step that is more than one getter call.
using Special = void (*)(plistDict &root);

struct Setting
{
    const char *dict; // nullptr: a key of the root itself
    const char *key;
    std::variant<Text, Flag, Number, Texts, Special> read;
};

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// --- steps that are more than one getter call ------------------------------

// Group 1: "mySecondRun" (written by older versions) clears the disclaimer
// once; otherwise the stored "disclaimer" is read.
void readDisclaimer(plistDict &root)
{
    if (root.Exists(QStringLiteral("mySecondRun"))) {
        root.Remove(QStringLiteral("mySecondRun"));
        myDisclaimer = false;
        return;
    }
    myDisclaimer = root.GetBoolean(QStringLiteral("disclaimer"), false);
}

// Reads the dates of a date list in element order. The element count is
// taken once, so the loop ends whatever the entry holds; an element that is
// missing or is no date is passed over rather than read as today.
void readDateList(plistDict &holder, const QString &key,
                  const std::function<void(const velk::Date &)> &append)
{
    if (!holder.Exists(key))
        return;
    const int n = holder.child(key).count();
    for (int i = 0; i < n; ++i) {
        plistDict &list = holder.child(key);
        const QString element = QString::number(i);
        if (!list.Exists(element))
            continue;
        // The fallback is the zero date, which a real element never holds.
        const std::optional<velk::Date> date = list.GetDate(element, velk::Date());
        if (date && date->totalSeconds() != 0)
            append(*date);
    }
}

// Group 16: index 0 is the placeholder that every reader skips.
void readDatesSelected(plistDict &root)
{
    myDatesSelected = QList<double>{0.0};
    readDateList(root, QStringLiteral("datesSelected"), [](const velk::Date &date) {
        myDatesSelected.append(static_cast<double>(date.totalSeconds()));
    });
}

void readLastUsedOverlapDates(plistDict &root)
{
    myLastUsedOverlapDates.clear();
    readDateList(root.child(QStringLiteral("constraint Overlap")),
                 QStringLiteral("lastUsedOverlapDates"),
                 [](const velk::Date &date) { myLastUsedOverlapDates.append(date); });
}

// Visits the keys of a dictionary with free keys through its key cursor.
// The cursor reports a node without keys by an empty key; withEmptyPass
// keeps that one pass (it stores an entry for the empty key), otherwise a
// node without keys gives nothing.
void forEachKey(plistDict &node, bool withEmptyPass,
                const std::function<void(const QString &)> &read)
{
    node.MoveFirst();
    while (!node.eof) {
        const QString key = node.CurrentKey();
        if (node.eof && !withEmptyPass)
            break;
        read(key);
        node.MoveNext();
    }
}

// Groups 23: the cities ticked "Yes" and "No", each only when stored. An
// empty city dictionary gives an empty dictionary: an entry for the empty
// city code would make the overnight test mark every line.
void readCityDictionary(plistDict &root, const QString &key,
                        std::optional<velk::CaseInsensitiveDict<bool>> &global)
{
    plistDict &group = root.child(QStringLiteral("constraint Overnight Cities"));
    if (!group.Exists(key))
        return;
    global = velk::CaseInsensitiveDict<bool>();
    plistDict &cities = group.child(key);
    forEachKey(cities, false,
               [&](const QString &city) { global->setValue(city, cities.GetBoolean(city)); });
}

void readOvernightCitiesYes(plistDict &root)
{
    readCityDictionary(root, QStringLiteral("overnightCitiesYes"), myOvernightCityYes);
}

void readOvernightCitiesNo(plistDict &root)
{
    readCityDictionary(root, QStringLiteral("overnightCitiesNo"), myOvernightCityNo);
}

// Group 32: cell number (the number a key starts with, "12abc" is 12, no
// number is 0) mapped to its points text; only when the group is stored.
void readDaysOfMonthPoints(plistDict &root)
{
    const QString group = QStringLiteral("points Days of Month");
    if (!root.Exists(group))
        return;
    myPointsDaysOfMonthPoints = CellDict<QString>();
    plistDict &cells = root.child(group).child(QStringLiteral("pointsDaysOfMonthPoints"));
    forEachKey(cells, true, [&](const QString &key) {
        const double number = velk::val(key);
        // Whole cells only; anything outside the 32-bit range is no cell.
        const qint32 cell =
            (number >= -2147483648.0 && number <= 2147483647.0) ? static_cast<qint32>(number) : 0;
        myPointsDaysOfMonthPoints->insert(cell, cells.GetString(key));
    });
}

// Group 38: city code mapped to its points text; only when stored.
void readOvernightCityPoints(plistDict &root)
{
    const QString group = QStringLiteral("points Overnight Cities");
    if (!root.Exists(group))
        return;
    myPointsOvernightCitiesD = velk::CaseInsensitiveDict<QString>();
    plistDict &cities = root.child(group).child(QStringLiteral("pointsOvernightCities"));
    forEachKey(cities, true, [&](const QString &city) {
        myPointsOvernightCitiesD->setValue(city, cities.GetString(city));
    });
}

// The maker's addresses and update account: read only when the pilot's
// file holds them; nothing is created, so the built-in values never reach
// the file.
void readMakerServices(plistDict &root)
{
    const QString group = QStringLiteral("makerServices");
    if (!root.Exists(group))
        return;
    plistDict &node = root.child(group);
    const std::pair<const char *, QString *> keys[] = {
        {"supportMailAddress", &mySupportMailAddress},
        {"supportWebSite", &mySupportWebSite},
        {"updateServerHost", &myUpdateServerHost},
        {"updateServerAccount", &myUpdateServerAccount},
        {"updateServerPassword", &myUpdateServerPassword},
        {"webBidHost", &myWebBidHost},
        {"webBidCAFile", &myWebBidCAFile},
    };
    for (const auto &[key, global] : keys) {
        if (node.Exists(text(key)))
            *global = node.GetString(text(key));
    }
}

// The transfer limits, from "makerServices" when stored there: whole
// seconds and bytes within a range that keeps every transfer bounded and
// every sound answer possible. A value outside it, or no number, is
// refused: it is named, taken out of the file and the default stands.
void readTransferLimits(plistDict &root, QStringList &unusable)
{
    const QString group = QStringLiteral("makerServices");
    if (!root.Exists(group) || root.GetType(group) != QLatin1String("dict"))
        return;
    plistDict &node = root.child(group);
    const auto limit = [&](const char *name, auto &global, double least, double most) {
        const QString key = text(name);
        if (!node.Exists(key))
            return;
        const double value = checks::isNumber(node.GetType(key)) ? node.GetDouble(key) : -1.0;
        // Compared as written, so that no value is converted before it is
        // known to fit (NaN fails both tests).
        if (value >= least && value <= most) {
            global = static_cast<std::remove_reference_t<decltype(global)>>(value);
            return;
        }
        node.Remove(key);
        unusable.append(checks::settingName("makerServices", key));
    };
    constexpr double kKiB = 1024.0;
    constexpr double kMiB = 1024.0 * kKiB;
    limit("transferTimeLimit", myTransferTimeLimit, 1.0, 3600.0);
    limit("downloadTimeLimit", myDownloadTimeLimit, 1.0, 24 * 3600.0);
    limit("answerSizeLimit", myAnswerSizeLimit, kKiB, 16 * kMiB);
    limit("downloadSizeLimit", myDownloadSizeLimit, kMiB, 4096 * kMiB);
}

// --- the reading order ----------------------------------------------------

const Setting kSettings[] = {
    // 1: root keys
    {nullptr, "lastBidFileOpened", Text{&myLastBidFileOpened}},
    {nullptr, "bidReceipt", Text{&myBidReceipt}},
    {nullptr, "bidYear", Text{&myBidYear}},
    {nullptr, "disclaimer", Special{readDisclaimer}},
    // 2, 3: calendar export dialogs
    {"exportPairingToiCal", "airportCodeRadioButton", Flag{&myPairingAirportCodeRadioButton, true}},
    {"exportPairingToiCal", "cityNameRadioButton", Flag{&myPairingCityNameRadioButton, false}},
    {"exportPairingToiCal", "lastCalendarSelected", Number{&myPairingLastCalendarSelected}},
    {"exportLineToiCal", "airportCodeRadioButton", Flag{&myLineAirportCodeRadioButton, true}},
    {"exportLineToiCal", "cityNameRadioButton", Flag{&myLineCityNameRadioButton, false}},
    {"exportLineToiCal", "lastCalendarSelected", Number{&myLineLastCalendarSelected}},
    // 4: new-package dialog
    {"newBidWindow", "Captain", Flag{&myNewBidCaptain, true}},
    {"newBidWindow", "FirstOfficer", Flag{&myNewBidFirstOfficer, false}},
    {"newBidWindow", "Monthly", Flag{&myNewBidMonthly, true}},
    {"newBidWindow", "secondRound", Flag{&myNewBidSecondRound, false}},
    {"newBidWindow", "newBidDomicile", Text{&myNewBidDomicile}},
    // 5: open-package dialog
    {"OpenExistingBid Window", "January", Flag{&myBidJanuary, false}},
    {"OpenExistingBid Window", "February", Flag{&myBidFebruary, false}},
    {"OpenExistingBid Window", "March", Flag{&myBidMarch, false}},
    {"OpenExistingBid Window", "April", Flag{&myBidApril, false}},
    {"OpenExistingBid Window", "May", Flag{&myBidMay, false}},
    {"OpenExistingBid Window", "June", Flag{&myBidJune, false}},
    {"OpenExistingBid Window", "July", Flag{&myBidJuly, false}},
    {"OpenExistingBid Window", "August", Flag{&myBidAugust, false}},
    {"OpenExistingBid Window", "September", Flag{&myBidSeptember, false}},
    {"OpenExistingBid Window", "October", Flag{&myBidOctober, false}},
    {"OpenExistingBid Window", "November", Flag{&myBidNovember, false}},
    {"OpenExistingBid Window", "December", Flag{&myBidDecember, false}},
    {"OpenExistingBid Window", "Captain", Flag{&myBidCaptain, true}},
    {"OpenExistingBid Window", "FirstOfficer", Flag{&myBidFirstOfficer, false}},
    {"OpenExistingBid Window", "Monthly", Flag{&myBidMonthly, true}},
    {"OpenExistingBid Window", "secondRound", Flag{&myBidSecondRound, false}},
    {"OpenExistingBid Window", "bidDomicile", Text{&myBidDomicile}},
    // 6, 7: preferences window
    {"Last Prefs TabPanel used", "prefsTabPanel", Number{&myPrefsTabPanel}},
    {"general", "FirstNameField", Text{&myFirstName}},
    {"general", "LastNameField", Text{&myLastName}},
    {"general", "EmployeeNumberField", Text{&myEmployeeNumber}},
    {"general", "showHotelCheckBox", Flag{&myShowHotelCheckBox, false}},
    {"general", "showHotelCalendarCheckBox", Flag{&myShowHotelCalendarCheckBox, false}},
    {"general", "autoCheckHotelData", Flag{&myAutoCheckHotelData, false}},
    {"general", "autoCheckForUpdates", Flag{&myAutoCheckForUpdates, false}},
    // 8: column lists and counts, at the root
    {nullptr, "columnsAvailable", Texts{&myColumnsAvailable}},
    {nullptr, "columnsDesired", Texts{&myColumnsDesired}},
    {nullptr, "columnsAvailableListCount", Number{&myColumnsAvailableListCount}},
    {nullptr, "columnsDesiredListCount", Number{&myColumnsDesiredListCount}},
    // 9, 10: vacation and avoidance
    {"vacation", "vacation1a", Text{&myVacation1a}},
    {"vacation", "vacation1b", Text{&myVacation1b}},
    {"vacation", "vacation2a", Text{&myVacation2a}},
    {"vacation", "vacation2b", Text{&myVacation2b}},
    {"vacation", "vacation3a", Text{&myVacation3a}},
    {"vacation", "vacation3b", Text{&myVacation3b}},
    {"vacation", "vacation4a", Text{&myVacation4a}},
    {"vacation", "vacation4b", Text{&myVacation4b}},
    {"vacation", "vacation5a", Text{&myVacation5a}},
    {"vacation", "vacation5b", Text{&myVacation5b}},
    {"avoidance", "avoidance1", Text{&myAvoidance1}},
    {"avoidance", "avoidance2", Text{&myAvoidance2}},
    {"avoidance", "avoidance3", Text{&myAvoidance3}},
    // 11, 12: sort preferences window
    {"sortPrefsLastSelected", "sortPrefsTabPanel", Number{&mySortPrefsTabPanel}},
    {"sortPrefsLastSelected", "sortPrefsPagePanel", Number{&mySortPrefsPagepanel}},
    {"sortPrefsLastSelected", "SortPrefsConstraintChoicesRow",
     Number{&mySortPrefsConstrainChoicesRow}},
    {"sortPrefsLastSelected", "SortPrefsPointsChoicesRow", Number{&mySortPrefsPointsChoicesRow}},
    {"sortParameters", "sortList", Texts{&VelkGlobals::sortListItems}},
    {"sortParameters", "sortSort", Texts{&VelkGlobals::sortSortItems}},
    {"sortParameters", "ReserveLineCheckBox", Flag{&myReserveCheckBox, false}},
    {"sortParameters", "BlankLineCheckBox", Flag{&myBlankLineCheckbox, false}},
    {"sortParameters", "BlankLockedLineCheckbox", Flag{&myBlankLockedLineCheckbox, false}},
    // 13 to 21: constraints, first group
    {"constraint Aircraft Changes", "acChangesPopupMenu", Text{&myacChangesPopupMenu}},
    {"constraint AM/PM", "AMPMNoConstraint", Flag{&myAMPMNoConstraint, true}},
    {"constraint AM/PM", "AMsOnly", Flag{&myAMsOnlyRadiobutton, false}},
    {"constraint AM/PM", "PMsOnly", Flag{&myPMsOnlyRadioButton, false}},
    {"constraint Commutable", "commuteBothWays", Flag{&myCommuteBothWays, false}},
    {"constraint Commutable", "commuteToBase", Flag{&myCommuteToBase, false}},
    {"constraint Commutable", "commuteHome", Flag{&myCommuteHome, false}},
    {"constraint Commutable", "anyBevelButton", Flag{&myAnyBevelButton, false}},
    {"constraint Commutable", "anyBevelbuttonCaption", Text{&myanyBevelbuttonCaption}},
    {"constraint Commutable", "mtReportEditField", Text{&mymtReportEditField}},
    {"constraint Commutable", "mtRTBEditField", Text{&mymtRTBEditField}},
    {"constraint Commutable", "friReportEditField", Text{&myfriReportEditField}},
    {"constraint Commutable", "friRTBEditField", Text{&myfriRTBEditField}},
    {"constraint Commutable", "satReportEditField", Text{&mysatReportEditField}},
    {"constraint Commutable", "satRTBEditField", Text{&mysatRTBEditField}},
    {"constraint Commutable", "sunReportEditField", Text{&mysunReportEditField}},
    {"constraint Commutable", "sunRTBEditField", Text{&mysunRTBEditField}},
    {nullptr, "datesSelected", Special{readDatesSelected}},
    {"constraint Days of Week", "sunBevelButton", Flag{&mySunBevelButton, false}},
    {"constraint Days of Week", "monBevelButton", Flag{&myMonBevelButton, false}},
    {"constraint Days of Week", "tueBevelButton", Flag{&myTueBevelButton, false}},
    {"constraint Days of Week", "wedBevelButton", Flag{&myWedBevelButton, false}},
    {"constraint Days of Week", "thuBevelButton", Flag{&myThuBevelButton, false}},
    {"constraint Days of Week", "friBevelButton", Flag{&myFriBevelButton, false}},
    {"constraint Days of Week", "satBevelButton", Flag{&mySatBevelButton, false}},
    {"constraint Days Off", "daysOffPopupMenu", Text{&myDaysOffPopupMenu}},
    {"constraint Duty Period", "dutyPeriodEditField", Text{&myDutyPeriodEditField}},
    {"constraint Duty Period", "longestRadioButton", Flag{&myLongestRadioButton, false}},
    {"constraint Duty Period", "shortestRadioButton", Flag{&myShortestRadioButton, false}},
    {"constraint Flight Time", "flightTimeEditField", Text{&myFlightTimeEditField}},
    {"constraint Flight Time", "mostRadioButton", Flag{&myMostRadioButton, false}},
    {"constraint Flight Time", "leastRadioButton", Flag{&myLeastRadioButton, false}},
    {"constraint Max Legs Per Day", "maxLegsDayPopupMenu", Text{&myMaxLegsDayPopUpMenu}},
    // 22 to 28: constraints, second group
    {"constraint Overlap", "previousMonthPopupMenu", Text{&myPreviousMonthPopupMenu}},
    {"constraint Overlap", "overlapLineEditField", Text{&myOverlapLineEditfield}},
    {"constraint Overlap", "releaseTimeEditField", Text{&myReleaseTimeEditfield}},
    {"constraint Overlap", "releaseDateEditField", Text{&myReleaseDateEditfield}},
    {"constraint Overlap", "block1EditField", Text{&myBlk1EditField}},
    {"constraint Overlap", "block2EditField", Text{&myBlk2EditField}},
    {"constraint Overlap", "block3EditField", Text{&myBlk3EditField}},
    {"constraint Overlap", "block4EditField", Text{&myBlk4EditField}},
    {"constraint Overlap", "block5EditField", Text{&myBlk5EditField}},
    {"constraint Overlap", "block6EditField", Text{&myBlk6EditField}},
    {"constraint Overlap", "block7EditField", Text{&myBlk7EditField}},
    {"constraint Overlap", "block8EditField", Text{&myBlk8EditField}},
    {"constraint Overlap", "block9EditField", Text{&myBlk9EditField}},
    {"constraint Overlap", "overlapBevelButtonValue", Flag{&myOverlapBevelButton, false}},
    {"constraint Overlap", "overlapBevelButtonCaption", Text{&myOverlapBevelButtonCaption}},
    {"constraint Overlap", "lastUsedOverlapDates", Special{readLastUsedOverlapDates}},
    {"constraint Overnight Cities", "overnightBevelButton", Flag{&myOverNightBevelButton, false}},
    {"constraint Overnight Cities", "overnightBevelButtonCaption",
     Text{&myOverNightBevelButtonCaption}},
    {"constraint Overnight Cities", "overnightCitiesYes", Special{readOvernightCitiesYes}},
    {"constraint Overnight Cities", "overnightCitiesNo", Special{readOvernightCitiesNo}},
    {"constraint Pay", "payEditField", Text{&myPayEditField}},
    {"constraint Pay", "payBevelButton", Flag{&myPayBevelButton, false}},
    {"constraint Pay", "payBevelButtonCaption", Text{&myPayBevelButtonCaption}},
    {"constraint Points", "constraintPointsEF", Text{&myConstraintPointsEF}},
    {"constraint Start Day", "startDayPopupMenu", Number{&myStartDayPopupMenu}},
    {"constraint TAFB", "constraintTAFBEF", Text{&myConstraintTAFBEF}},
    {"constraint Trip Length", "turnsBevelButton", Number{&myTurnsBevelButton}},
    {"constraint Trip Length", "twoDaysBevelButton", Number{&myTwoDaysBevelButton}},
    {"constraint Trip Length", "threeDaysBevelButton", Number{&myThreeDaysBevelButton}},
    {"constraint Trip Length", "fourDaysBevelButton", Number{&myFourDaysBevelButton}},
    // 29 to 40: points
    {"points Aircraft Changes", "pointsACEditfield", Text{&myPointsAircraftChanges}},
    {"points AMPM", "pointsAMEditfield", Text{&myPointsAM}},
    {"points AMPM", "pointsPMEditfield", Text{&myPointsPM}},
    {"points Commutable", "pointsMTReportEF", Text{&myPointsMTReportEF}},
    {"points Commutable", "pointsFriReportEF", Text{&myPointsFriReportEF}},
    {"points Commutable", "pointsSatReportEF", Text{&myPointsSatReportEF}},
    {"points Commutable", "pointsSunReportEF", Text{&myPointsSunReportEF}},
    {"points Commutable", "pointsMTRtbEF", Text{&myPointsMTRtbEF}},
    {"points Commutable", "pointsFriRtbEF", Text{&myPointsFriRtbEF}},
    {"points Commutable", "pointsSatRtbEF", Text{&myPointsSatRtbEF}},
    {"points Commutable", "pointsSunRtbEF", Text{&myPointsSunRtbEF}},
    {"points Commutable", "pointsComHomeEditfield", Text{&myPointsComHome}},
    {"points Commutable", "pointsComBaseEditfield", Text{&myPointsComBase}},
    {"points Commutable", "pointsComBothEditfield", Text{&myPointsComBoth}},
    {nullptr, "points Days of Month", Special{readDaysOfMonthPoints}},
    {"points Days of Week", "pointsSunEditfield", Text{&myPointsSun}},
    {"points Days of Week", "pointsMonEditfield", Text{&myPointsMon}},
    {"points Days of Week", "pointsTueEditfield", Text{&myPointsTue}},
    {"points Days of Week", "pointsWedEditfield", Text{&myPointsWed}},
    {"points Days of Week", "pointsThuEditfield", Text{&myPointsThu}},
    {"points Days of Week", "pointsFriEditfield", Text{&myPointsFri}},
    {"points Days of Week", "pointsSatEditfield", Text{&myPointsSat}},
    {"points Days Off", "pointsDaysOffEditfield", Text{&myPointsDaysOff}},
    {"points Duty Period", "pointsDutyMaxEF", Text{&myPointsDutyMaxEF}},
    {"points Duty Period", "pointsDutyPointsEF", Text{&myPointsDutyPointsEF}},
    {"points Flight Time", "pointsFlightTimeMaxEF", Text{&myPointsFlightTimeMaxEF}},
    {"points Flight Time", "pointsFlightTimePointsEF", Text{&myPointsFlightTimePointsEF}},
    {"points Overlap", "pointsOverlapEF", Text{&myPointsOverlapEF}},
    {"points Overlap", "pointsNoOverlapEF", Text{&myPointsNoOverlapEF}},
    {nullptr, "points Overnight Cities", Special{readOvernightCityPoints}},
    {"points Pay", "pointsPayBevelButtonValue", Flag{&myPointsPayBevelButton, false}},
    {"points Pay", "pointsPayBevelButtonCaption", Text{&myPointsPayBevelButtonCaption}},
    {"points Trip Length", "pointsTurnsEF", Text{&myPointsTurnsEF}},
    {"points Trip Length", "pointsTwoDaysEF", Text{&myPointsTwoDaysEF}},
    {"points Trip Length", "pointsThreeDaysEF", Text{&myPointsThreeDaysEF}},
    {"points Trip Length", "pointsFourDaysEF", Text{&myPointsFourDaysEF}},
    // The maker's services (optional, never created)
    {nullptr, "makerServices", Special{readMakerServices}},
};

// The stored types each kind of setting reads; a text takes any plain value.
bool storedAs(const Text &, const QString &type)
{
    return !checks::isContainer(type);
}
bool storedAs(const Flag &, const QString &type)
{
    return type == QLatin1String("boolean");
}
bool storedAs(const Number &, const QString &type)
{
    return checks::isNumber(type);
}
// A list the loader found missing is left as an empty dictionary, which
// reads as an empty list again.
bool storedAs(const Texts &, const QString &type)
{
    return checks::isContainer(type);
}
bool storedAs(const Special &, const QString &)
{
    return true; // a step of its own takes what it finds
}

void read(plistDict &root, const Setting &setting, QStringList &unusable)
{
    if (const Special *special = std::get_if<Special>(&setting.read)) {
        (*special)(root);
        return;
    }
    // A group stored as something else than a dictionary would swallow
    // every later change of its settings: it starts again empty.
    if (setting.dict)
        checks::dropUnless(root, text(setting.dict), QStringLiteral("dict"), {}, unusable);
    // The node is looked up anew for every setting: child() adds a missing
    // dictionary and answers the same node on every call.
    plistDict &node = setting.dict ? root.child(text(setting.dict)) : root;
    const QString key = text(setting.key);
    std::visit(
        [&](const auto &target) {
            using T = std::decay_t<decltype(target)>;
            // A value of the wrong type is dropped, so that the getter
            // takes the setting's default and stores it in its place.
            if (node.Exists(key) && !storedAs(target, node.GetType(key))) {
                node.Remove(key);
                unusable.append(checks::settingName(setting.dict, key));
            }
            if constexpr (std::is_same_v<T, Text>)
                *target.global = node.GetString(key);
            else if constexpr (std::is_same_v<T, Flag>)
                *target.global = node.GetBoolean(key, target.missing);
            else if constexpr (std::is_same_v<T, Number>)
                *target.global = node.GetInteger(key);
            else if constexpr (std::is_same_v<T, Texts>)
                node.GetList(key, *target.global, 0);
        },
        setting.read);
}

} // namespace

QStringList loadPrefsFromPlist(velk::plistDict &root)
{
    QStringList unusable;
    // A fault stops the reading where it happened; what was read before it
    // stays, and start-up goes on.
    try {
        for (const Setting &setting : kSettings)
            read(root, setting, unusable);
        readTransferLimits(root, unusable);
        checks::checkLoadedValues(root, unusable);
    } catch (const std::bad_optional_access &) {
        velk::Messages::warning(QStringLiteral("loadPrefsFromPlist NilObjectException"));
    } catch (const velk::OutOfBounds &) {
        velk::Messages::warning(QStringLiteral("loadPrefsFromPlist OutOfBoundsException"));
    }
    unusable.removeDuplicates();
    return unusable;
}

namespace {

// What Velk keeps in the settings for itself, beside the pilot's own: the
// open month's year, which every opening of a month sets again; the month
// last opened, which opening a month sets; the name of the last bid
// receipt, which Submit Bid makes from his employee number and which only
// records where the receipt went (the receipt itself stays in the month's
// folder); and the choices the dialogs and windows come back with (Open Bid,
// New Bid, the calendar the calendar exports last added to, the page and
// rows of the sort preferences and the tab of the preferences), which only
// spare him a click. Losing any of them loses nothing he set. (The
// windows' titles and places, in every window's entry, are left out by the
// document itself.) Everything else is his: what he types or ticks in
// Preferences and the sort preferences, the columns, how the calendar
// exports name places (airport codes or city names), and the note he asked
// not to be shown again ("disclaimer").
const QStringList kKeptForItself = {
    QStringLiteral("bidYear"),
    QStringLiteral("lastBidFileOpened"),
    QStringLiteral("bidReceipt"),
    QStringLiteral("OpenExistingBid Window"),
    QStringLiteral("newBidWindow"),
    QStringLiteral("exportPairingToiCal/lastCalendarSelected"),
    QStringLiteral("exportLineToiCal/lastCalendarSelected"),
    QStringLiteral("sortPrefsLastSelected"),
    QStringLiteral("Last Prefs TabPanel used"),
};

// The document written where it differs from the file as this Velk last
// read or wrote it, or that file is gone, creating the settings file's
// folder first; the failure when it could not be. Settings as they were
// are not written again: another Velk of the pilot's may have saved its
// own since.
std::optional<QString> writePrefs(velk::plist &prefs)
{
    pilotsWork::aboutToSave();
    if (prefs.asOnDisk())
        return std::nullopt;
    const QString folder = QFileInfo(prefs.savePath()).absolutePath();
    if (!velk::makeFolderPath(folder))
        return QStringLiteral("Could not save the settings: the folder ") +
               QDir::toNativeSeparators(folder) + QStringLiteral(" could not be created");
    // Save clears the record first, so type mismatches the getters left
    // there do not count, and words its own failure "Could not save the
    // settings: ...".
    prefs.Save();
    pilotsWork::saved();
    if (prefs.error)
        return prefs.errorMessage;
    return std::nullopt;
}

QString settingsFileOf(const velk::plist &prefs)
{
    return QDir::toNativeSeparators(QFileInfo(prefs.savePath()).absoluteFilePath());
}

} // namespace

bool savePrefs(velk::plist &prefs)
{
    // The failure last reported; the same failure again at a later save (a
    // full disk, a read-only folder) is not shown a second time.
    static QString lastReported;
    const std::optional<QString> failure = writePrefs(prefs);
    if (!failure) {
        lastReported.clear();
        return true;
    }
    const QString file = settingsFileOf(prefs);
    if (*failure + file != lastReported) {
        lastReported = *failure + file;
        velk::Messages::warning(*failure, QStringLiteral("Settings file: ") + file);
    }
    return false;
}

bool pilotsSettingsChanged(const velk::plist &prefs)
{
    return prefs.changedSinceSaved(kKeptForItself);
}

std::optional<QString> saveChangedPrefs(velk::plist &prefs)
{
    const bool changed = pilotsSettingsChanged(prefs);
    const std::optional<QString> failure = writePrefs(prefs);
    if (!failure || !changed)
        return std::nullopt;
    return *failure + QStringLiteral(" (settings file ") + settingsFileOf(prefs) + u')';
}

} // namespace prefsModule
