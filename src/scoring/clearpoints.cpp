/*
 * Takes points back to nothing in the three places that hold them: the settings variables, each
 * line's total and the groups of the settings document. sortClearPoints asks the pilot, then calls
 * clearPoints, which begins with clearPointsSettings, and last runs the caller's refill.
 */
#include "scoring/clearpoints.h"

#include "model/lines.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

namespace scoring {

namespace {

// The settings groups that hold points, in the order they are removed.
const char *const kPointsGroups[] = {
    "points Aircraft Changes", "points AMPM",         "points Commutable",
    "points Days of Month",    "points Days of Week", "points Days Off",
    "points Duty Period",      "points Flight Time",  "points Overlap",
    "points Overnight Cities", "points Pay",          "points Trip Length",
};

} // namespace

void clearPointsSettings()
{
    using namespace prefsModule;
    // The loop goes over addresses, so it empties the settings themselves and not copies.
    for (QString *text : {&myPointsAircraftChanges, &myPointsAM, &myPointsPM, &myPointsMTReportEF,
                          &myPointsFriReportEF, &myPointsSatReportEF, &myPointsSunReportEF,
                          &myPointsMTRtbEF, &myPointsFriRtbEF, &myPointsSatRtbEF, &myPointsSunRtbEF,
                          &myPointsComHome, &myPointsComBase, &myPointsComBoth})
        text->clear();
    if (myPointsDaysOfMonthPoints)
        myPointsDaysOfMonthPoints->clear();
    for (QString *text : {&myPointsSun, &myPointsMon, &myPointsTue, &myPointsWed, &myPointsThu,
                          &myPointsFri, &myPointsSat, &myPointsDaysOff, &myPointsDutyMaxEF,
                          &myPointsDutyPointsEF, &myPointsFlightTimeMaxEF,
                          &myPointsFlightTimePointsEF, &myPointsOverlapEF, &myPointsNoOverlapEF})
        text->clear();
    if (myPointsOvernightCitiesD)
        myPointsOvernightCitiesD->clear();
    myPointsOvernightCities.clear();
    // The caption is stored apart from the toggle, so both are set here to stay in step.
    myPointsPayBevelButton = false;
    myPointsPayBevelButtonCaption = QStringLiteral("Off");
    for (QString *text :
         {&myPointsTurnsEF, &myPointsTwoDaysEF, &myPointsThreeDaysEF, &myPointsFourDaysEF})
        text->clear();
}

void clearPoints(const QList<std::shared_ptr<Lines>> &lines, velk::plistDict &root)
{
    clearPointsSettings();
    for (const auto &line : lines)
        line->myPoints = 0;
    // Emptying the variables leaves the document as it was, so its groups are removed separately;
    // a group that is absent is skipped.
    for (const char *group : kPointsGroups) {
        const QString key = QString::fromLatin1(group);
        if (root.Exists(key))
            root.Remove(key);
    }
}

bool sortClearPoints(const QList<std::shared_ptr<Lines>> &lines, velk::plistDict &root,
                     const std::function<void()> &refill)
{
    // Declining returns before anything has been touched.
    if (!velk::Messages::confirmDiscard(
            QStringLiteral("Are you sure you want to clear your Points?"),
            QStringLiteral("This will reset the points to zero and resort. The Sort Prefs "
                           "and Constraints will not be affected. "),
            QStringLiteral("Clear")))
        return false;
    clearPoints(lines, root);
    // Runs after the clearing, so that a sort done here sees the zeroed points. An empty function
    // is allowed and leaves the lists unsorted.
    if (refill)
        refill();
    return true;
}

} // namespace scoring
