// The settings of the Points tab: one row per control, in the order of the
// sections "points ..." of the settings tree. The day grid and the station
// points are dictionaries; the grid is keyed by cell, so it is kept with the
// first day of the month it was typed for.

#include <QLineEdit>
#include <QTableWidget>

#include "app/app.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settingbindings.h"
#include "settings/prefsmodule.h"
#include "sortprefs.h"

namespace sortprefs {

namespace {

using namespace prefsModule;

constexpr int kCityColumn = 0;
constexpr int kPointsColumn = 1;

// These texts are keys of the saved settings, so changing one cuts off the values already stored
// under it. The section and key names are repeated in the rows of kPoints and must agree with
// them.
const QString kDaysSection = QStringLiteral("points Days of Month");
const QString kFirstOfMonth = QStringLiteral("firstOfMonth");
const QString kDayPoints = QStringLiteral("pointsDaysOfMonthPoints");
const QString kCitySection = QStringLiteral("points Overnight Cities");
const QString kCityPoints = QStringLiteral("pointsOvernightCities");

// The window's station list must exist before this is called, since the pointer is dereferenced at
// once.
QTableWidget &cityList(const sortPrefs &window)
{
    return *window.control<QTableWidget>(QStringLiteral("pointsOvernightListBox"));
}

// Day points go back into the grid only for the month they were typed for:
// the same cell is another date in any other month, or in the same month of
// another year. Without a bid month there is no grid to fill.
void loadDayPoints(sortPrefs &window)
{
    if (!myFirstOfMonth || !myPointsDaysOfMonthPoints || !App().prefs)
        return;
    // The date comes from the settings tree, where writeDayPoints puts it, while the points come
    // from the dictionary in memory. If the tree holds no date, no points are shown.
    const std::optional<velk::Date> typedFor =
        App().prefs->root().child(kDaysSection).GetDate(kFirstOfMonth);
    // Only year and month are compared: points typed for January 2010 are not shown for January
    // 2011, whose days fall in other cells.
    if (!typedFor || typedFor->year() != myFirstOfMonth->year() ||
        typedFor->month() != myFirstOfMonth->month())
        return;
    for (int i = 0; i < sortPrefs::kDayCells; ++i) {
        const auto cell = myPointsDaysOfMonthPoints->constFind(i);
        // A cell without an entry keeps whatever its field already shows; nothing is blanked here.
        if (cell != myPointsDaysOfMonthPoints->cend())
            window.dayPointsEF(i)->setText(*cell);
    }
}

// Without a bid month the grid was never filled, so the points typed for
// the last month stay as they are.
void storeDayPoints(sortPrefs &window)
{
    if (!myFirstOfMonth)
        return;
    // Built afresh and then swapped in, so a field the user has emptied loses its old entry. Empty
    // fields get no entry at all, unlike the station points, which are kept even when empty.
    CellDict<QString> points;
    for (int i = 0; i < sortPrefs::kDayCells; ++i) {
        const QString text = window.dayPointsEF(i)->text();
        if (!text.isEmpty())
            points.insert(i, text);
    }
    myPointsDaysOfMonthPoints = points;
}

// The section is rebuilt from nothing in its place, so that Saves of the
// same settings give the same file.
void writeDayPoints(velk::plistDict &root, const sortPrefs &)
{
    // With no bid month there is no date to write beside the points, so the section in the tree is
    // left untouched, its old date included.
    if (!myFirstOfMonth)
        return;
    // No dictionary means no points to keep, so the whole section goes, its date with it.
    if (!myPointsDaysOfMonthPoints) {
        if (root.Exists(kDaysSection))
            root.Remove(kDaysSection);
        return;
    }
    velk::plistDict &section = root.child(kDaysSection);
    // The keys are copied out first because removing an entry while counting through the section
    // would shift the positions that keyAt reads, and some keys would be skipped.
    QStringList keys;
    for (qsizetype i = 0; i < section.types().count(); ++i)
        keys.append(section.types().keyAt(i));
    for (const QString &key : keys)
        section.Remove(key);
    // The date is written even when there are no points, and loadDayPoints relies on it to decide
    // whether the points belong to the month on show.
    section.SetDate(kFirstOfMonth, *myFirstOfMonth);
    for (auto it = myPointsDaysOfMonthPoints->cbegin(); it != myPointsDaysOfMonthPoints->cend();
         ++it)
        section.child(kDayPoints).SetString(QString::number(it.key()), it.value());
}

// Points are matched to rows by station name, not by row number, so the order of the list may
// change between a store and a load. A station missing from the dictionary keeps the text its cell
// has. The caller blocks the list's signals meanwhile, so the cell action does not reformat the
// stored texts.
void loadCityPoints(sortPrefs &window)
{
    if (!myPointsOvernightCitiesD)
        return;
    QTableWidget &list = cityList(window);
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString city = list.item(row, kCityColumn)->text();
        if (myPointsOvernightCitiesD->hasKey(city))
            list.item(row, kPointsColumn)->setText(myPointsOvernightCitiesD->value(city));
    }
}

// Every station of the list, those without points too.
void storeCityPoints(sortPrefs &window)
{
    // Every row must have an item in both columns, as the items are read without a null check.
    const QTableWidget &list = cityList(window);
    velk::CaseInsensitiveDict<QString> points;
    for (int row = 0; row < list.rowCount(); ++row)
        points.setValue(list.item(row, kCityColumn)->text(), list.item(row, kPointsColumn)->text());
    myPointsOvernightCitiesD = points;
}

// Only the points entry is replaced; anything else in the section stays. The old entry is removed
// before the dictionary is tested, so having no dictionary clears the saved points, and stations
// no longer in it do not linger.
void writeCityPoints(velk::plistDict &root, const sortPrefs &)
{
    velk::plistDict &section = root.child(kCitySection);
    if (section.Exists(kCityPoints))
        section.Remove(kCityPoints);
    if (!myPointsOvernightCitiesD)
        return;
    for (qsizetype i = 0; i < myPointsOvernightCitiesD->count(); ++i)
        section.child(kCityPoints)
            .SetString(myPointsOvernightCitiesD->keyAt(i), myPointsOvernightCitiesD->valueAt(i));
}

// Each holds its functions in the order load, store, write: from the variables to the controls,
// from the controls to the variables, and from the variables to the settings tree. They stand
// before kPoints because its rows take their addresses.
const SpecialSetting kDayGrid{loadDayPoints, storeDayPoints, writeDayPoints};
const SpecialSetting kCities{loadCityPoints, storeCityPoints, writeCityPoints};

// loadPointsPrefs and storePointsPrefs walk these rows from top to bottom. The load runs under a
// single guard, so a row that throws also keeps the rows after it from loading. A Special row has
// an empty variable slot and names its three functions instead. The pay button has two rows, as
// its caption and its pressed state are saved under separate keys.
const Binding kPoints[] = {
    {"pointsACEditfield", Form::Text, "points Aircraft Changes", "pointsACEditfield",
     &myPointsAircraftChanges},

    {"pointsAMEditfield", Form::Text, "points AMPM", "pointsAMEditfield", &myPointsAM},
    {"pointsPMEditfield", Form::Text, "points AMPM", "pointsPMEditfield", &myPointsPM},

    {"pointsMTReportEF", Form::Text, "points Commutable", "pointsMTReportEF", &myPointsMTReportEF},
    {"pointsFriReportEF", Form::Text, "points Commutable", "pointsFriReportEF",
     &myPointsFriReportEF},
    {"pointsSatReportEF", Form::Text, "points Commutable", "pointsSatReportEF",
     &myPointsSatReportEF},
    {"pointsSunReportEF", Form::Text, "points Commutable", "pointsSunReportEF",
     &myPointsSunReportEF},
    {"pointsMTRtbEF", Form::Text, "points Commutable", "pointsMTRtbEF", &myPointsMTRtbEF},
    {"pointsFriRtbEF", Form::Text, "points Commutable", "pointsFriRtbEF", &myPointsFriRtbEF},
    {"pointsSatRtbEF", Form::Text, "points Commutable", "pointsSatRtbEF", &myPointsSatRtbEF},
    {"pointsSunRtbEF", Form::Text, "points Commutable", "pointsSunRtbEF", &myPointsSunRtbEF},
    {"pointsComHomeEditfield", Form::Text, "points Commutable", "pointsComHomeEditfield",
     &myPointsComHome},
    {"pointsComBaseEditfield", Form::Text, "points Commutable", "pointsComBaseEditfield",
     &myPointsComBase},
    {"pointsComBothEditfield", Form::Text, "points Commutable", "pointsComBothEditfield",
     &myPointsComBoth},

    {"dayPointsEF",
     Form::Special,
     "points Days of Month",
     "pointsDaysOfMonthPoints",
     {},
     &kDayGrid},

    {"pointsSunEditfield", Form::Text, "points Days of Week", "pointsSunEditfield", &myPointsSun},
    {"pointsMonEditfield", Form::Text, "points Days of Week", "pointsMonEditfield", &myPointsMon},
    {"pointsTueEditfield", Form::Text, "points Days of Week", "pointsTueEditfield", &myPointsTue},
    {"pointsWedEditfield", Form::Text, "points Days of Week", "pointsWedEditfield", &myPointsWed},
    {"pointsThuEditfield", Form::Text, "points Days of Week", "pointsThuEditfield", &myPointsThu},
    {"pointsFriEditfield", Form::Text, "points Days of Week", "pointsFriEditfield", &myPointsFri},
    {"pointsSatEditfield", Form::Text, "points Days of Week", "pointsSatEditfield", &myPointsSat},

    {"pointsDaysOffEditfield", Form::Text, "points Days Off", "pointsDaysOffEditfield",
     &myPointsDaysOff},

    {"pointsDutyMaxEF", Form::Text, "points Duty Period", "pointsDutyMaxEF", &myPointsDutyMaxEF},
    {"pointsDutyPointsEF", Form::Text, "points Duty Period", "pointsDutyPointsEF",
     &myPointsDutyPointsEF},

    {"pointsFlightTimeMaxEF", Form::Text, "points Flight Time", "pointsFlightTimeMaxEF",
     &myPointsFlightTimeMaxEF},
    {"pointsFlightTimePointsEF", Form::Text, "points Flight Time", "pointsFlightTimePointsEF",
     &myPointsFlightTimePointsEF},

    {"pointsOvernightListBox",
     Form::Special,
     "points Overnight Cities",
     "pointsOvernightCities",
     {},
     &kCities},

    {"pointsPayBevelButton", Form::Caption, "points Pay", "pointsPayBevelButtonCaption",
     &myPointsPayBevelButtonCaption},
    {"pointsPayBevelButton", Form::Pressed, "points Pay", "pointsPayBevelButtonValue",
     &myPointsPayBevelButton},

    {"pointsTurnsEF", Form::Text, "points Trip Length", "pointsTurnsEF", &myPointsTurnsEF},
    {"pointsTwoDaysEF", Form::Text, "points Trip Length", "pointsTwoDaysEF", &myPointsTwoDaysEF},
    {"pointsThreeDaysEF", Form::Text, "points Trip Length", "pointsThreeDaysEF",
     &myPointsThreeDaysEF},
    {"pointsFourDaysEF", Form::Text, "points Trip Length", "pointsFourDaysEF", &myPointsFourDaysEF},
};

} // namespace

// The span refers to a table that lives as long as the program, so callers may keep it.
std::span<const Binding> pointsBindings()
{
    return kPoints;
}

} // namespace sortprefs
