#pragma once

#include <optional>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "net/transferlimits.h"
#include "text/cidict.h"
#include "text/date.h"

namespace velk {
class plist;
class plistDict;
} // namespace velk

// The settings globals, filled from the settings file at start-up and
// written back by the settings windows.
//
// Initial values: booleans false, integers 0, strings empty, dates and
// dictionaries absent (std::nullopt), lists empty, except myDatesSelected,
// which starts with its placeholder element 0. Globals marked "run-time" are
// never read from or written to the settings file.
namespace prefsModule {

// Cell number (0 to 41) of the six-week points calendar mapped to a value.
template <typename V> using CellDict = QMap<qint32, V>;

// --- Root keys ---------------------------------------------------------
extern QString myLastBidFileOpened; // "lastBidFileOpened"
extern QString myBidReceipt;        // "bidReceipt"
extern QString myBidYear;           // "bidYear"
extern bool myDisclaimer;           // "disclaimer" ("mySecondRun" forces false)

// --- "exportPairingToiCal" / "exportLineToiCal" --------------------------
extern bool myPairingAirportCodeRadioButton;
extern bool myPairingCityNameRadioButton;
extern qint32 myPairingLastCalendarSelected;
extern bool myLineAirportCodeRadioButton;
extern bool myLineCityNameRadioButton;
extern qint32 myLineLastCalendarSelected;

// --- "newBidWindow" -------------------------------------------------------
extern bool myNewBidCaptain;
extern bool myNewBidFirstOfficer;
extern bool myNewBidMonthly;
extern bool myNewBidSecondRound;
extern QString myNewBidDomicile;

// --- "OpenExistingBid Window" ---------------------------------------------
extern bool myBidJanuary;
extern bool myBidFebruary;
extern bool myBidMarch;
extern bool myBidApril;
extern bool myBidMay;
extern bool myBidJune;
extern bool myBidJuly;
extern bool myBidAugust;
extern bool myBidSeptember;
extern bool myBidOctober;
extern bool myBidNovember;
extern bool myBidDecember;
extern bool myBidCaptain;
extern bool myBidFirstOfficer;
extern bool myBidMonthly;
extern bool myBidSecondRound;
extern QString myBidDomicile;

// --- Preferences window ---------------------------------------------------
extern qint32 myPrefsTabPanel; // "Last Prefs TabPanel used"
extern QString myFirstName;    // "general"
extern QString myLastName;
extern QString myEmployeeNumber;
extern bool myShowHotelCheckBox;
extern bool myShowHotelCalendarCheckBox;
extern bool myAutoCheckHotelData;
extern bool myAutoCheckForUpdates;
extern QStringList myColumnsAvailable; // root keys
extern QStringList myColumnsDesired;
extern qint32 myColumnsAvailableListCount;
extern qint32 myColumnsDesiredListCount;
extern QString myVacation1a; // "vacation": dates as typed
extern QString myVacation1b;
extern QString myVacation2a;
extern QString myVacation2b;
extern QString myVacation3a;
extern QString myVacation3b;
extern QString myVacation4a;
extern QString myVacation4b;
extern QString myVacation5a;
extern QString myVacation5b;
extern QString myAvoidance1; // "avoidance"
extern QString myAvoidance2;
extern QString myAvoidance3;

// --- Sort preferences window ----------------------------------------------
extern qint32 mySortPrefsTabPanel; // "sortPrefsLastSelected"
extern qint32 mySortPrefsPagepanel;
extern qint32 mySortPrefsConstrainChoicesRow;
extern qint32 mySortPrefsPointsChoicesRow;
extern bool myReserveCheckBox; // "sortParameters"
extern bool myBlankLineCheckbox;
extern bool myBlankLockedLineCheckbox;

// --- Constraints ----------------------------------------------------------
extern QString myacChangesPopupMenu; // "constraint Aircraft Changes"
extern bool myAMPMNoConstraint;      // "constraint AM/PM"
extern bool myAMsOnlyRadiobutton;
extern bool myPMsOnlyRadioButton;
extern bool myCommuteBothWays; // "constraint Commutable"
extern bool myCommuteToBase;
extern bool myCommuteHome;
extern bool myAnyBevelButton;
extern QString myanyBevelbuttonCaption;
extern QString mymtReportEditField;
extern QString mymtRTBEditField;
extern QString myfriReportEditField;
extern QString myfriRTBEditField;
extern QString mysatReportEditField;
extern QString mysatRTBEditField;
extern QString mysunReportEditField;
extern QString mysunRTBEditField;
// Root list "datesSelected": TotalSeconds of each date after the
// placeholder 0 at index 0; readers skip entries of 0.
extern QList<double> myDatesSelected;
extern bool mySunBevelButton; // "constraint Days of Week"
extern bool myMonBevelButton;
extern bool myTueBevelButton;
extern bool myWedBevelButton;
extern bool myThuBevelButton;
extern bool myFriBevelButton;
extern bool mySatBevelButton;
extern QString myDaysOffPopupMenu;    // "constraint Days Off"
extern QString myDutyPeriodEditField; // "constraint Duty Period"
extern bool myLongestRadioButton;
extern bool myShortestRadioButton;
extern QString myFlightTimeEditField; // "constraint Flight Time"
extern bool myMostRadioButton;
extern bool myLeastRadioButton;
extern QString myMaxLegsDayPopUpMenu;    // "constraint Max Legs Per Day"
extern QString myPreviousMonthPopupMenu; // "constraint Overlap"
extern QString myOverlapLineEditfield;
extern QString myReleaseTimeEditfield;
extern QString myReleaseDateEditfield;
extern QString myBlk1EditField;
extern QString myBlk2EditField;
extern QString myBlk3EditField;
extern QString myBlk4EditField;
extern QString myBlk5EditField;
extern QString myBlk6EditField;
extern QString myBlk7EditField;
extern QString myBlk8EditField;
extern QString myBlk9EditField;
extern bool myOverlapBevelButton;
extern QString myOverlapBevelButtonCaption;
extern QList<velk::Date> myLastUsedOverlapDates;
extern bool myOverNightBevelButton; // "constraint Overnight Cities"
extern QString myOverNightBevelButtonCaption;
extern std::optional<velk::CaseInsensitiveDict<bool>> myOvernightCityYes;
extern std::optional<velk::CaseInsensitiveDict<bool>> myOvernightCityNo;
extern QString myPayEditField; // "constraint Pay"
extern bool myPayBevelButton;
extern QString myPayBevelButtonCaption;
extern QString myConstraintPointsEF; // "constraint Points"
extern qint32 myStartDayPopupMenu;   // "constraint Start Day"
extern QString myConstraintTAFBEF;   // "constraint TAFB"
extern qint32 myTurnsBevelButton;    // "constraint Trip Length"
extern qint32 myTwoDaysBevelButton;
extern qint32 myThreeDaysBevelButton;
extern qint32 myFourDaysBevelButton;

// --- Points ---------------------------------------------------------------
extern QString myPointsAircraftChanges; // "points Aircraft Changes"
extern QString myPointsAM;              // "points AMPM"
extern QString myPointsPM;
extern QString myPointsMTReportEF; // "points Commutable"
extern QString myPointsFriReportEF;
extern QString myPointsSatReportEF;
extern QString myPointsSunReportEF;
extern QString myPointsMTRtbEF;
extern QString myPointsFriRtbEF;
extern QString myPointsSatRtbEF;
extern QString myPointsSunRtbEF;
extern QString myPointsComHome;
extern QString myPointsComBase;
extern QString myPointsComBoth;
// "points Days of Month" / "pointsDaysOfMonthPoints": cell -> points text.
extern std::optional<CellDict<QString>> myPointsDaysOfMonthPoints;
extern QString myPointsSun; // "points Days of Week"
extern QString myPointsMon;
extern QString myPointsTue;
extern QString myPointsWed;
extern QString myPointsThu;
extern QString myPointsFri;
extern QString myPointsSat;
extern QString myPointsDaysOff;   // "points Days Off"
extern QString myPointsDutyMaxEF; // "points Duty Period"
extern QString myPointsDutyPointsEF;
extern QString myPointsFlightTimeMaxEF; // "points Flight Time"
extern QString myPointsFlightTimePointsEF;
extern QString myPointsOverlapEF; // "points Overlap"
extern QString myPointsNoOverlapEF;
// "points Overnight Cities" / "pointsOvernightCities": city -> points text.
extern std::optional<velk::CaseInsensitiveDict<QString>> myPointsOvernightCitiesD;
extern bool myPointsPayBevelButton; // "points Pay"
extern QString myPointsPayBevelButtonCaption;
extern QString myPointsTurnsEF; // "points Trip Length"
extern QString myPointsTwoDaysEF;
extern QString myPointsThreeDaysEF;
extern QString myPointsFourDaysEF;

// --- The maker's services ---------------------------------------------------
// Read from the optional root dictionary "makerServices" when present; the
// program never writes it, so the defaults below never reach the file.
extern QString mySupportMailAddress;
extern QString mySupportWebSite;
extern QString myUpdateServerHost;
extern QString myUpdateServerAccount;
// Sent only to the update server; never logged or shown.
extern QString myUpdateServerPassword;
// The airline's web bid service: its host ("name" or "name:port") and an
// optional PEM file of a CA to trust besides the system's.
extern QString myWebBidHost;
extern QString myWebBidCAFile;
// Limits of every transfer, from its start to its end: a request, a
// listing or a text answer (a credential, a receipt, a refusal, the awards,
// release notes) may take myTransferTimeLimit seconds and bring
// myAnswerSizeLimit bytes; an archive or other file myDownloadTimeLimit
// seconds and myDownloadSizeLimit bytes. Read from "makerServices" when
// present ("transferTimeLimit", 1 s to 1 h; "downloadTimeLimit", 1 s to
// 24 h; "answerSizeLimit", 1 KiB to 16 MiB; "downloadSizeLimit", 1 MiB to
// 4 GiB); a value outside its range is refused and the default kept. A
// transfer of either kind that receives nothing for myTransferTimeLimit
// seconds has stalled and ends as if out of time.
extern qint32 myTransferTimeLimit;
extern qint32 myDownloadTimeLimit;
extern qint64 myAnswerSizeLimit;
extern qint64 myDownloadSizeLimit;
// The two sets of limits above.
velk::TransferLimits answerLimits();
velk::TransferLimits downloadLimits();

// --- Run-time values (never in the settings file) ------------------------
// The nine month-end overlap dates: the last six days of the month and the
// first three of the next.
extern QList<velk::Date> myOverlapDates;
extern QString myPosition; // "CAPT" or "FO" of the open package
// The station table: codes and their city names, parallel lists.
extern QStringList myAirportCode;
extern QStringList myCityName;
// Typed for the connection being started; never stored.
extern QString myUserID;
extern QString myPassword;
// Set by the month calendar each time it draws.
extern std::optional<velk::Date> myLastOfPreviousMonth;
extern std::optional<velk::Date> myFirstOfMonth;
extern std::optional<velk::Date> myLastOfMonth;
extern QString myBidChoices;    // line numbers in bid order, joined with ","
extern QString mySeat;          // "CAPT" or "FO"
extern QString myBidDataFolder; // package id of the open package
extern QStringList myPointsOvernightCities;
// Cell of the points calendar -> the date it shows.
extern std::optional<CellDict<velk::Date>> myPointsDaysOfMonthDays;
// Which package text file the viewer shows.
extern bool myLinesText;
extern bool myPairingsText;
extern bool myBidAwards;
extern bool myCoversheet;
extern bool mySeniorityList;
extern bool myBidReceiptboolean;

// Copies the settings tree into the globals above, creating every missing
// dictionary and key with its default. Runs once at start-up on the root of
// the settings document; the caller saves the document afterwards. A fault
// while reading stops it with "loadPrefsFromPlist NilObjectException" or
// "loadPrefsFromPlist OutOfBoundsException"; what was read before stays.
// A stored value of the wrong type, out of its range or disagreeing with
// another setting (a hand-edited or older file) is not used: the setting
// takes its default, in its global and in the tree. Answers the names of
// those settings ("sortParameters/sortSort"), for the caller to tell.
QStringList loadPrefsFromPlist(velk::plistDict &root);

// Saves the settings document, creating the settings file's folder first;
// a document as the file holds it (plist::asOnDisk) is not written again.
// A failed save is reported ("Could not save the settings: " and the reason,
// with the settings file's path in the detail line) and answered false; the
// old file stays. A failure just like the last one reported is not shown again.
bool savePrefs(velk::plist &prefs);

// Whether the settings document holds a change of the pilot's own since it
// was read or last written (or taken as such at the start). What Velk keeps
// there for itself is none: the open month's year, the month last opened,
// the last bid receipt's name, the choices the dialogs and windows come
// back with, and the windows' titles and places.
bool pilotsSettingsChanged(const velk::plist &prefs);

// Saves the settings document as a leave does (Quit, a close, the end from
// outside, the session's save), telling nothing: written only where it
// differs from the file as last read or written, as savePrefs. Answers the
// failure ("Could not save the settings: " and the reason, then the
// settings file) only when the document held changes of the pilot's
// (pilotsSettingsChanged), which the failure loses; none when it was
// written, needed no writing, or a failure loses nothing.
std::optional<QString> saveChangedPrefs(velk::plist &prefs);

// Puts every global back to its initial value (tests and a fresh start).
void resetToInitialValues();

} // namespace prefsModule
