/*
 * Keeps the program's settings and working values as plain globals and turns four of them into
 * limits for transfers. One macro list feeds two expansions: the first defines the globals, the
 * second assigns the same initial values again on a reset. Other code, such as the checks run
 * after loading, reads and writes the globals directly, so a change shows at the next read with no
 * notification. The two limit functions hold no state of their own: they read the globals at each
 * call and raise values below 1 to 1, leaving the stored settings as they are.
 */
#include "prefsmodule.h"

#include <algorithm>

// Every global with its initial value, once: the definitions and the reset
// are both made from this list.
#define VELK_PREFS_GLOBALS(X)                                                                      \
    X(QString, myLastBidFileOpened, QString())                                                     \
    X(QString, myBidReceipt, QString())                                                            \
    X(QString, myBidYear, QString())                                                               \
    X(bool, myDisclaimer, false)                                                                   \
    X(bool, myPairingAirportCodeRadioButton, false)                                                \
    X(bool, myPairingCityNameRadioButton, false)                                                   \
    X(qint32, myPairingLastCalendarSelected, 0)                                                    \
    X(bool, myLineAirportCodeRadioButton, false)                                                   \
    X(bool, myLineCityNameRadioButton, false)                                                      \
    X(qint32, myLineLastCalendarSelected, 0)                                                       \
    X(bool, myNewBidCaptain, false)                                                                \
    X(bool, myNewBidFirstOfficer, false)                                                           \
    X(bool, myNewBidMonthly, false)                                                                \
    X(bool, myNewBidSecondRound, false)                                                            \
    X(QString, myNewBidDomicile, QString())                                                        \
    X(bool, myBidJanuary, false)                                                                   \
    X(bool, myBidFebruary, false)                                                                  \
    X(bool, myBidMarch, false)                                                                     \
    X(bool, myBidApril, false)                                                                     \
    X(bool, myBidMay, false)                                                                       \
    X(bool, myBidJune, false)                                                                      \
    X(bool, myBidJuly, false)                                                                      \
    X(bool, myBidAugust, false)                                                                    \
    X(bool, myBidSeptember, false)                                                                 \
    X(bool, myBidOctober, false)                                                                   \
    X(bool, myBidNovember, false)                                                                  \
    X(bool, myBidDecember, false)                                                                  \
    X(bool, myBidCaptain, false)                                                                   \
    X(bool, myBidFirstOfficer, false)                                                              \
    X(bool, myBidMonthly, false)                                                                   \
    X(bool, myBidSecondRound, false)                                                               \
    X(QString, myBidDomicile, QString())                                                           \
    X(qint32, myPrefsTabPanel, 0)                                                                  \
    X(QString, myFirstName, QString())                                                             \
    X(QString, myLastName, QString())                                                              \
    X(QString, myEmployeeNumber, QString())                                                        \
    X(bool, myShowHotelCheckBox, false)                                                            \
    X(bool, myShowHotelCalendarCheckBox, false)                                                    \
    X(bool, myAutoCheckHotelData, false)                                                           \
    X(bool, myAutoCheckForUpdates, false)                                                          \
    X(QStringList, myColumnsAvailable, QStringList())                                              \
    X(QStringList, myColumnsDesired, QStringList())                                                \
    X(qint32, myColumnsAvailableListCount, 0)                                                      \
    X(qint32, myColumnsDesiredListCount, 0)                                                        \
    X(QString, myVacation1a, QString())                                                            \
    X(QString, myVacation1b, QString())                                                            \
    X(QString, myVacation2a, QString())                                                            \
    X(QString, myVacation2b, QString())                                                            \
    X(QString, myVacation3a, QString())                                                            \
    X(QString, myVacation3b, QString())                                                            \
    X(QString, myVacation4a, QString())                                                            \
    X(QString, myVacation4b, QString())                                                            \
    X(QString, myVacation5a, QString())                                                            \
    X(QString, myVacation5b, QString())                                                            \
    X(QString, myAvoidance1, QString())                                                            \
    X(QString, myAvoidance2, QString())                                                            \
    X(QString, myAvoidance3, QString())                                                            \
    X(qint32, mySortPrefsTabPanel, 0)                                                              \
    X(qint32, mySortPrefsPagepanel, 0)                                                             \
    X(qint32, mySortPrefsConstrainChoicesRow, 0)                                                   \
    X(qint32, mySortPrefsPointsChoicesRow, 0)                                                      \
    X(bool, myReserveCheckBox, false)                                                              \
    X(bool, myBlankLineCheckbox, false)                                                            \
    X(bool, myBlankLockedLineCheckbox, false)                                                      \
    X(QString, myacChangesPopupMenu, QString())                                                    \
    X(bool, myAMPMNoConstraint, false)                                                             \
    X(bool, myAMsOnlyRadiobutton, false)                                                           \
    X(bool, myPMsOnlyRadioButton, false)                                                           \
    X(bool, myCommuteBothWays, false)                                                              \
    X(bool, myCommuteToBase, false)                                                                \
    X(bool, myCommuteHome, false)                                                                  \
    X(bool, myAnyBevelButton, false)                                                               \
    X(QString, myanyBevelbuttonCaption, QString())                                                 \
    X(QString, mymtReportEditField, QString())                                                     \
    X(QString, mymtRTBEditField, QString())                                                        \
    X(QString, myfriReportEditField, QString())                                                    \
    X(QString, myfriRTBEditField, QString())                                                       \
    X(QString, mysatReportEditField, QString())                                                    \
    X(QString, mysatRTBEditField, QString())                                                       \
    X(QString, mysunReportEditField, QString())                                                    \
    X(QString, mysunRTBEditField, QString())                                                       \
    X(QList<double>, myDatesSelected, QList<double>{0.0})                                          \
    X(bool, mySunBevelButton, false)                                                               \
    X(bool, myMonBevelButton, false)                                                               \
    X(bool, myTueBevelButton, false)                                                               \
    X(bool, myWedBevelButton, false)                                                               \
    X(bool, myThuBevelButton, false)                                                               \
    X(bool, myFriBevelButton, false)                                                               \
    X(bool, mySatBevelButton, false)                                                               \
    X(QString, myDaysOffPopupMenu, QString())                                                      \
    X(QString, myDutyPeriodEditField, QString())                                                   \
    X(bool, myLongestRadioButton, false)                                                           \
    X(bool, myShortestRadioButton, false)                                                          \
    X(QString, myFlightTimeEditField, QString())                                                   \
    X(bool, myMostRadioButton, false)                                                              \
    X(bool, myLeastRadioButton, false)                                                             \
    X(QString, myMaxLegsDayPopUpMenu, QString())                                                   \
    X(QString, myPreviousMonthPopupMenu, QString())                                                \
    X(QString, myOverlapLineEditfield, QString())                                                  \
    X(QString, myReleaseTimeEditfield, QString())                                                  \
    X(QString, myReleaseDateEditfield, QString())                                                  \
    X(QString, myBlk1EditField, QString())                                                         \
    X(QString, myBlk2EditField, QString())                                                         \
    X(QString, myBlk3EditField, QString())                                                         \
    X(QString, myBlk4EditField, QString())                                                         \
    X(QString, myBlk5EditField, QString())                                                         \
    X(QString, myBlk6EditField, QString())                                                         \
    X(QString, myBlk7EditField, QString())                                                         \
    X(QString, myBlk8EditField, QString())                                                         \
    X(QString, myBlk9EditField, QString())                                                         \
    X(bool, myOverlapBevelButton, false)                                                           \
    X(QString, myOverlapBevelButtonCaption, QString())                                             \
    X(QList<velk::Date>, myLastUsedOverlapDates, QList<velk::Date>())                              \
    X(bool, myOverNightBevelButton, false)                                                         \
    X(QString, myOverNightBevelButtonCaption, QString())                                           \
    X(std::optional<velk::CaseInsensitiveDict<bool>>, myOvernightCityYes,                          \
      std::optional<velk::CaseInsensitiveDict<bool>>())                                            \
    X(std::optional<velk::CaseInsensitiveDict<bool>>, myOvernightCityNo,                           \
      std::optional<velk::CaseInsensitiveDict<bool>>())                                            \
    X(QString, myPayEditField, QString())                                                          \
    X(bool, myPayBevelButton, false)                                                               \
    X(QString, myPayBevelButtonCaption, QString())                                                 \
    X(QString, myConstraintPointsEF, QString())                                                    \
    X(qint32, myStartDayPopupMenu, 0)                                                              \
    X(QString, myConstraintTAFBEF, QString())                                                      \
    X(qint32, myTurnsBevelButton, 0)                                                               \
    X(qint32, myTwoDaysBevelButton, 0)                                                             \
    X(qint32, myThreeDaysBevelButton, 0)                                                           \
    X(qint32, myFourDaysBevelButton, 0)                                                            \
    X(QString, myPointsAircraftChanges, QString())                                                 \
    X(QString, myPointsAM, QString())                                                              \
    X(QString, myPointsPM, QString())                                                              \
    X(QString, myPointsMTReportEF, QString())                                                      \
    X(QString, myPointsFriReportEF, QString())                                                     \
    X(QString, myPointsSatReportEF, QString())                                                     \
    X(QString, myPointsSunReportEF, QString())                                                     \
    X(QString, myPointsMTRtbEF, QString())                                                         \
    X(QString, myPointsFriRtbEF, QString())                                                        \
    X(QString, myPointsSatRtbEF, QString())                                                        \
    X(QString, myPointsSunRtbEF, QString())                                                        \
    X(QString, myPointsComHome, QString())                                                         \
    X(QString, myPointsComBase, QString())                                                         \
    X(QString, myPointsComBoth, QString())                                                         \
    X(std::optional<CellDict<QString>>, myPointsDaysOfMonthPoints,                                 \
      std::optional<CellDict<QString>>())                                                          \
    X(QString, myPointsSun, QString())                                                             \
    X(QString, myPointsMon, QString())                                                             \
    X(QString, myPointsTue, QString())                                                             \
    X(QString, myPointsWed, QString())                                                             \
    X(QString, myPointsThu, QString())                                                             \
    X(QString, myPointsFri, QString())                                                             \
    X(QString, myPointsSat, QString())                                                             \
    X(QString, myPointsDaysOff, QString())                                                         \
    X(QString, myPointsDutyMaxEF, QString())                                                       \
    X(QString, myPointsDutyPointsEF, QString())                                                    \
    X(QString, myPointsFlightTimeMaxEF, QString())                                                 \
    X(QString, myPointsFlightTimePointsEF, QString())                                              \
    X(QString, myPointsOverlapEF, QString())                                                       \
    X(QString, myPointsNoOverlapEF, QString())                                                     \
    X(std::optional<velk::CaseInsensitiveDict<QString>>, myPointsOvernightCitiesD,                 \
      std::optional<velk::CaseInsensitiveDict<QString>>())                                         \
    X(bool, myPointsPayBevelButton, false)                                                         \
    X(QString, myPointsPayBevelButtonCaption, QString())                                           \
    X(QString, myPointsTurnsEF, QString())                                                         \
    X(QString, myPointsTwoDaysEF, QString())                                                       \
    X(QString, myPointsThreeDaysEF, QString())                                                     \
    X(QString, myPointsFourDaysEF, QString())                                                      \
    X(QString, mySupportMailAddress, QStringLiteral("support@velk.example"))                       \
    X(QString, mySupportWebSite, QStringLiteral("www.velk.example"))                               \
    X(QString, myUpdateServerHost, QStringLiteral("ftp.velk.example"))                             \
    X(QString, myUpdateServerAccount, QStringLiteral("velkupdates"))                               \
    X(QString, myUpdateServerPassword, QStringLiteral("quiver"))                                   \
    X(QString, myWebBidHost, QStringLiteral("webbid.airline.example"))                             \
    X(QString, myWebBidCAFile, QString())                                                          \
    X(qint32, myTransferTimeLimit, 60)                                                             \
    X(qint32, myDownloadTimeLimit, 600)                                                            \
    X(qint64, myAnswerSizeLimit, qint64(1) << 20)                                                  \
    X(qint64, myDownloadSizeLimit, qint64(256) << 20)                                              \
    X(QList<velk::Date>, myOverlapDates, QList<velk::Date>())                                      \
    X(QString, myPosition, QString())                                                              \
    X(QStringList, myAirportCode, QStringList())                                                   \
    X(QStringList, myCityName, QStringList())                                                      \
    X(QString, myUserID, QString())                                                                \
    X(QString, myPassword, QString())                                                              \
    X(std::optional<velk::Date>, myLastOfPreviousMonth, std::optional<velk::Date>())               \
    X(std::optional<velk::Date>, myFirstOfMonth, std::optional<velk::Date>())                      \
    X(std::optional<velk::Date>, myLastOfMonth, std::optional<velk::Date>())                       \
    X(QString, myBidChoices, QString())                                                            \
    X(QString, mySeat, QString())                                                                  \
    X(QString, myBidDataFolder, QString())                                                         \
    X(QStringList, myPointsOvernightCities, QStringList())                                         \
    X(std::optional<CellDict<velk::Date>>, myPointsDaysOfMonthDays,                                \
      std::optional<CellDict<velk::Date>>())                                                       \
    X(bool, myLinesText, false)                                                                    \
    X(bool, myPairingsText, false)                                                                 \
    X(bool, myBidAwards, false)                                                                    \
    X(bool, myCoversheet, false)                                                                   \
    X(bool, mySeniorityList, false)                                                                \
    X(bool, myBidReceiptboolean, false)

namespace prefsModule {

// Turns one list entry into one definition: X(qint32, myTransferTimeLimit, 60) becomes "qint32
// myTransferTimeLimit = 60;". The semicolon comes from here, since the entries carry none. The
// preprocessor splits an entry at each comma outside round brackets, and angle brackets or braces
// do not protect one. A type with two template arguments, or a braced list of two values, would
// therefore arrive as four arguments and fail to compile; such a type needs an alias first. The
// entries are also joined into one line by their backslashes, so a // comment among them would
// swallow the entries after it.
#define VELK_DEFINE(type, name, init) type name = init;
// The expansion has to stay inside the namespace, because the checks in prefsModule::checks reach
// these names unqualified. Their kRanges table also holds qint32 pointers to five of the globals,
// such as myPrefsTabPanel, so those must remain qint32 objects. Within this source file, initial
// values computed at run time are set in list order, but no entry's value names another global, so
// entries can be moved freely. Across source files the language fixes no such order: code that
// runs before main elsewhere cannot count on a value like a string literal's being in place yet.
VELK_PREFS_GLOBALS(VELK_DEFINE)
#undef VELK_DEFINE

velk::TransferLimits answerLimits()
{
    // The floor is applied to the plain number before it becomes a duration: a stored 60 gives 60
    // seconds, while 0 or -5 gives 1 second, so a hand-edited setting never yields a zero or
    // negative time. There is no upper bound here; a large value passes through as it stands. Both
    // arguments of std::max must have the same type for it to deduce one, which holds because
    // qint32 is int, like the literal 1. Widening the setting to qint64 would need the explicit
    // form used for the sizes.
    const std::chrono::seconds request(std::max(1, myTransferTimeLimit));
    // The same duration fills the first and the third place: the time for the whole request and
    // the longest wait for the next bytes, so a silent server is given no less time than the
    // request as a whole. The places are positional and both times have one type, so exchanging
    // them in a function where they differ would still compile. The size needs std::max<qint64>
    // because the literal 1 is an int and the setting is not. With the initial values the result
    // is 60 seconds, 1 << 20 = 1048576 bytes and 60 seconds.
    return {request, std::max<qint64>(1, myAnswerSizeLimit), request};
}

// Differs from answerLimits in taking its total time and its size from the download settings,
// while the wait between bytes still comes from myTransferTimeLimit. Changing that one setting
// therefore affects both kinds of transfer. With the initial values a download gets 600 seconds in
// all, 256 << 20 = 268435456 bytes and at most 60 seconds of silence: one that keeps arriving may
// run for ten minutes, but one that stalls is given up after a minute. Each setting is raised to
// at least 1 separately, so a stored 0 in one leaves the other two as set.
velk::TransferLimits downloadLimits()
{
    // A download may take long while it arrives, but it may wait for its
    // next bytes no longer than a request may wait for its answer.
    return {std::chrono::seconds(std::max(1, myDownloadTimeLimit)),
            std::max<qint64>(1, myDownloadSizeLimit),
            std::chrono::seconds(std::max(1, myTransferTimeLimit))};
}

// Works on memory alone: it writes no file, leaves the settings tree as it is and does not run the
// save watch. The globals keep their addresses, so pointers to them stay good, but references into
// their contents do not: an optional dictionary becomes empty and its old value is destroyed. The
// assignments follow one another without a lock, so no other thread may use the globals meanwhile.
// The result agrees with the checks made after loading: tabs, pages and rows are 0, both column
// counts are 0 beside empty lists, and both blank-line options are off.
void resetToInitialValues()
{
// Leaves the type out on purpose, though the list passes it: with the type in front, each line
// would declare a local variable that hides the global, and a myTransferTimeLimit of 120 would
// still be 120 after the reset instead of 60. The initial value is pasted in as text and evaluated
// anew at each reset, so it should be a constant expression of the same value each time; one that
// read the clock would give a reset a different result from the start of the program.
#define VELK_RESET(type, name, init) name = init;
    // Expands to one assignment for each entry, in list order, so a new entry is reset without any
    // change here, whereas a global defined by hand outside the list would keep its old value. An
    // initial value that named another global would see that global's value from before the reset
    // if its entry came later in the list. Not each reset value is empty or zero: myDatesSelected
    // goes back to a list with the single entry 0.0, so its size is 1, and the time and size
    // limits return to their working values.
    VELK_PREFS_GLOBALS(VELK_RESET)
#undef VELK_RESET
}

} // namespace prefsModule
