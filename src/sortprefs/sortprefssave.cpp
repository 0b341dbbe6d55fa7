// The window's open sequence, its navigation memory, and Save: the time
// checks, the stores into the settings globals and the settings tree, the
// points of the open month and the main window's re-sort.

#include <stdexcept>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include "app/app.h"
#include "app/viewlinestextwindow.h"
#include "calendar/monthcalendar.h"
#include "handlerguard.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "scoring/points.h"
#include "settingbindings.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sortprefs.h"
#include "timefields.h"
#include "widgets/messages.h"

using namespace sortprefs;

namespace {

// The settings section shared by storeSortPrefsLastSelected and storeInPlist, which write the same
// four keys into it.
const QString kLastSelected = QStringLiteral("sortPrefsLastSelected");

// The last selected row of a choice list, or none.
int lastSelectedRow(const QListWidget &list)
{
    // Looks at the selection and not at the current row, since a row can be current without being
    // selected; -1 tells the caller to keep its earlier value.
    int chosen = -1;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->isSelected())
            chosen = row;
    }
    return chosen;
}

// Replaces the whole array. The old one is removed first, so that keys taken out of the list do
// not survive in the settings, and the order of the keys is the order stored.
void writeKeyList(velk::plistDict &section, const QString &key, const QStringList &keys)
{
    if (section.Exists(key))
        section.Remove(key);
    if (!section.AddArray(key))
        return;
    velk::plistDict &list = section.child(key);
    for (const QString &item : keys)
        list.AppendString(item);
}

} // namespace

// Relies on the handlers connected by the constructor: the navigation loader selects rows and
// leaves it to them to show the matching pages.
void sortPrefs::Event_Open()
{
    // The loaders report their own failures and let the opening go on.
    guarded("sortPrefs open event", Report::Name, [this] {
        loadSortPrefsLastSelected();
        loadSortParameterPrefs();
        loadConstraintPrefs();
        loadPointsPrefs();
        loadTripLengthStaticText();
        updatePointsCalendar();
    });
}

// --- Navigation ------------------------------------------------------------------

void sortPrefs::loadSortPrefsLastSelected()
{
    // Qt ignores an index that no tab or page has, so such a stored value leaves the panel as it
    // was built.
    control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))
        ->setCurrentIndex(prefsModule::mySortPrefsTabPanel);
    control<QStackedWidget>(QStringLiteral("sortPrefsPagePanel"))
        ->setCurrentIndex(prefsModule::mySortPrefsPagepanel);
    // Choosing the row shows its page, so the row decides over the page.
    control<QListWidget>(QStringLiteral("constraintChoices"))
        ->setCurrentRow(prefsModule::mySortPrefsConstrainChoicesRow);
    // The points page panel has no stored page of its own; the page shown there follows from this
    // row.
    control<QListWidget>(QStringLiteral("pointsChoices"))
        ->setCurrentRow(prefsModule::mySortPrefsPointsChoicesRow);
}

// Runs on every close and also within Save, before storeInPlist, which takes the two row numbers
// from the globals set here.
void sortPrefs::storeSortPrefsLastSelected()
{
    using namespace prefsModule;
    mySortPrefsTabPanel = control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))->currentIndex();
    mySortPrefsPagepanel =
        control<QStackedWidget>(QStringLiteral("sortPrefsPagePanel"))->currentIndex();
    // Without a selected row the row chosen before is kept.
    if (const int row = lastSelectedRow(*control<QListWidget>(QStringLiteral("constraintChoices")));
        row >= 0)
        mySortPrefsConstrainChoicesRow = row;
    if (const int row = lastSelectedRow(*control<QListWidget>(QStringLiteral("pointsChoices")));
        row >= 0)
        mySortPrefsPointsChoicesRow = row;
    // Without open settings the globals still carry the position to the next window of this run.
    if (!App().prefs)
        return;
    velk::plistDict &section = App().prefs->root().child(kLastSelected);
    section.SetInteger(QStringLiteral("sortPrefsTabPanel"), mySortPrefsTabPanel);
    section.SetInteger(QStringLiteral("sortPrefsPagePanel"), mySortPrefsPagepanel);
    section.SetInteger(QStringLiteral("SortPrefsConstraintChoicesRow"),
                       mySortPrefsConstrainChoicesRow);
    section.SetInteger(QStringLiteral("SortPrefsPointsChoicesRow"), mySortPrefsPointsChoicesRow);
}

// --- Save ----------------------------------------------------------------------------

void sortPrefs::checkStoreSaveSortStuff()
{
    const bool saved = guarded("Save", Report::NameAndReason, [this] {
        checkTimeFormat();
        // The flag is tested after every check because checkDutyperiodEditfield clears it again;
        // without this test a refused commute time would be forgotten and the save would go on.
        if (invalidFormat)
            return;
        checkDutyperiodEditfield();
        if (invalidFormat)
            return;
        checkFlightTimeEditfield();
        if (invalidFormat)
            return;
        checkPointsTimeFields();
        if (invalidFormat)
            return;
        // The dates picked on the Days of Month page, into their global and
        // the tree's "datesSelected".
        auto *calendar = control<constraintCalendar>(QStringLiteral("constraintCalendar1"));
        calendar->storeConstraintDaysOfMonth();
        calendar->storeInPlist();
        storeConstraintPrefs();
        storeSortParameterPrefs();
        storeSortPrefsLastSelected();
        storePointsPrefs();
        // Follows the other stores because it copies the key lists and the chosen rows from the
        // globals, not from the controls.
        storeInPlist();
        computePoints();
    });
    // A failed step or a refused field leaves the window open with its edits, so the user can
    // correct them and save again.
    if (!saved || invalidFormat)
        return;
    // closeEvent writes the navigation state into the settings tree during this call, so closing
    // before savePrefs puts that state on disk too. Nothing below touches a member of this window.
    close();
    // The settings reach the disk when the main window or the lines text
    // view closes; with neither open, nothing would write them later.
    if (App().prefs && !MainWindow::openInstance() && !viewLinesTextWindow::openInstance())
        prefsModule::savePrefs(*App().prefs);
    // The main window re-runs its constraint passes and its sort with the
    // new settings; Save never opens one.
    MainWindow *main = MainWindow::openInstance();
    // The callback may be unset, in which case the list keeps its order.
    if (main && main->resortLineList)
        guarded("loadList1B", Report::NameAndReason, main->resortLineList);
}

// Goes through the fields in table order and stops at the first refusal, so one Save shows at most
// one message. An empty field passes unchanged.
void sortPrefs::checkTimeFields(std::span<const TimeField> fields)
{
    for (const TimeField &time : fields) {
        auto *field = control<QLineEdit>(QString::fromLatin1(time.name));
        if (field->text().isEmpty())
            continue;
        // The padded text is put back before the test, because timeFieldError expects hours and
        // minutes at fixed places: "730" becomes "0730". It stays in the field even when refused.
        field->setText(formatEditfieldText(field->text()));
        const QString refused = timeFieldError(field->text(), time.rule);
        if (refused.isEmpty())
            continue;
        velk::Messages::msgBox(refused);
        control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))->setCurrentIndex(time.tab);
        // Tab 1 is Constraints; the other time fields stand on the Points tab.
        const QString panel = time.tab == 1 ? QStringLiteral("sortPrefsPagePanel")
                                            : QStringLiteral("pointsPagePanel");
        control<QStackedWidget>(panel)->setCurrentIndex(time.page);
        // The field's tab and page are brought to the front first, since a field on a hidden page
        // could not take the keyboard focus.
        field->setFocus();
        invalidFormat = true;
        return;
    }
}

void sortPrefs::checkTimeFormat()
{
    // Clears what an earlier refused Save left behind; otherwise a corrected field would still
    // block the window.
    invalidFormat = false;
    checkTimeFields(commuteTimeFields());
}

void sortPrefs::checkDutyperiodEditfield()
{
    invalidFormat = false;
    checkTimeFields({&dutyPeriodField(), 1});
}

// Unlike the two checks before it, this one and checkPointsTimeFields do not clear invalidFormat;
// they can only set it, so a caller has to start from a cleared flag.
void sortPrefs::checkFlightTimeEditfield()
{
    checkTimeFields({&flightTimeField(), 1});
}

void sortPrefs::checkPointsTimeFields()
{
    checkTimeFields(pointsTimeFields());
}

void sortPrefs::storeInPlist()
{
    // Within Save this exception ends the guarded steps before the points are computed, and the
    // window stays open.
    if (!App().prefs)
        throw std::runtime_error("the settings are not open");
    velk::plistDict &root = App().prefs->root();
    velk::plistDict &last = root.child(kLastSelected);
    last.SetInteger(QStringLiteral("sortPrefsTabPanel"),
                    control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))->currentIndex());
    last.SetInteger(QStringLiteral("sortPrefsPagePanel"),
                    control<QStackedWidget>(QStringLiteral("sortPrefsPagePanel"))->currentIndex());
    // The rows come from the globals because a choice list may have no selected row at this
    // moment; the earlier choice is then written again.
    last.SetInteger(QStringLiteral("SortPrefsConstraintChoicesRow"),
                    prefsModule::mySortPrefsConstrainChoicesRow);
    last.SetInteger(QStringLiteral("SortPrefsPointsChoicesRow"),
                    prefsModule::mySortPrefsPointsChoicesRow);

    velk::plistDict &sortParameters = root.child(QStringLiteral("sortParameters"));
    writeKeyList(sortParameters, QStringLiteral("sortList"), VelkGlobals::sortListItems);
    writeKeyList(sortParameters, QStringLiteral("sortSort"), VelkGlobals::sortSortItems);
    // The binding tables decide what is written here: a control without a row in them is not
    // stored by this loop.
    for (const auto &table : {sortTabBindings(), constraintBindings(), pointsBindings()}) {
        for (const Binding &row : table)
            writeSetting(root, *this, row);
    }
}

void sortPrefs::computePoints()
{
    MainWindow *main = MainWindow::openInstance();
    if (!main)
        return;
    scoring::PointsSources sources;
    // Read from the button itself, so the scoring follows what the window shows.
    sources.payToggle = control<QPushButton>(QStringLiteral("pointsPayBevelButton"))->isChecked();
    // The dates exist only once a calendar month has been laid out. The pointer leads into the
    // global itself, which must therefore not be reset while the scoring runs.
    if (prefsModule::myPointsDaysOfMonthDays)
        sources.daysOfMonthDays = &*prefsModule::myPointsDaysOfMonthDays;
    scoring::computePoints(main->month().AllLines, sources);
}
