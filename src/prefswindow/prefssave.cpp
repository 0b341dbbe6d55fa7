// Save: the date check, the controls into the settings globals and tree,
// and the windows that show what was saved.
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include "app/app.h"
#include "app/windowlist.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "plist/plistwidgets.h"
#include "prefslayout.h"
#include "prefswindow.h"
#include "scoring/vacation.h"
#include "scoring/vacationtext.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "webbid/submitbids.h"
#include "widgets/messages.h"

namespace {

bool firstOfficer()
{
    return VelkGlobals::submitBidSeat.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0;
}

// The fields in the order they are checked and stored: 1a, 1b, 2a, ...
QList<QLineEdit *> vacationFields(const prefsWindow &window)
{
    QList<QLineEdit *> fields;
    for (int period = 1; period <= 5; ++period) {
        fields.append(window.vacationField(period, false));
        fields.append(window.vacationField(period, true));
    }
    return fields;
}

QString *vacationGlobal(int period, bool end)
{
    using namespace prefsModule;
    QString *const starts[] = {&myVacation1a, &myVacation2a, &myVacation3a, &myVacation4a,
                               &myVacation5a};
    QString *const ends[] = {&myVacation1b, &myVacation2b, &myVacation3b, &myVacation4b,
                             &myVacation5b};
    return (end ? ends : starts)[period - 1];
}

void storeList(velk::plistDict &root, const QString &key, const QStringList &headings)
{
    root.SetInteger(key + QStringLiteral("ListCount"), double(headings.size()));
    if (root.Exists(key))
        root.Remove(key);
    if (!root.AddArray(key))
        return;
    velk::plistDict &array = root.child(key);
    for (const QString &heading : headings)
        array.AppendString(heading);
}

} // namespace

void prefsWindow::checkDateFormat()
{
    for (QLineEdit *field : vacationFields(*this)) {
        // A field left empty, or holding only what its mask puts in, passes;
        // so does a single character, as typed.
        const QString text = scoring::vacationText(field->text());
        if (text.size() < 2 || scoring::vacationDate(text))
            continue;
        // A date of the right form that names no day is told as such.
        const QString why = scoring::whyNoDate(text);
        if (why.isEmpty())
            velk::Messages::msgBox(QStringLiteral("Invalid date format."));
        else
            velk::Messages::show({QStringLiteral("Invalid date."), why, {}});
        prefsTabPanel()->setCurrentIndex(prefsform::kVacation);
        field->setFocus();
        invalidDate = true;
        return;
    }
    // A period is kept whole or not at all; one longer than a year is most
    // likely a mistyped year.
    for (int period = 1; period <= 5; ++period) {
        const auto from = scoring::vacationDate(vacationField(period, false)->text());
        const auto to = scoring::vacationDate(vacationField(period, true)->text());
        if (!from || !to || !scoring::vacationPeriodTooLong(*from, *to))
            continue;
        velk::Messages::msgBox(QStringLiteral("A vacation period can be at most a year long."));
        prefsTabPanel()->setCurrentIndex(prefsform::kVacation);
        vacationField(period, true)->setFocus();
        invalidDate = true;
        return;
    }
}

void prefsWindow::storePrefs()
{
    using namespace prefsModule;
    myFirstName = FirstNameField()->text();
    myLastName = LastNameField()->text();
    myEmployeeNumber = EmployeeNumberField()->text();
    myShowHotelCheckBox = showHotelsOnPairingsCB()->isChecked();
    myShowHotelCalendarCheckBox = showHotelsOnCalendarsCB()->isChecked();
    myAutoCheckHotelData = checkForNewHotelDataCB()->isChecked();
    myAutoCheckForUpdates = checkForUpdatesCB()->isChecked();
    myColumnsAvailableListCount = columnsAvailable()->ListCount();
    myColumnsAvailable = rowTexts(*columnsAvailable());
    myColumnsDesiredListCount = columnsDesired()->ListCount();
    myColumnsDesired = rowTexts(*columnsDesired());
    for (bool end : {false, true}) {
        for (int period = 1; period <= 5; ++period)
            *vacationGlobal(period, end) =
                scoring::vacationText(vacationField(period, end)->text());
    }
    myAvoidance1 = avoidance1()->text();
    myAvoidance2 = avoidance2()->text();
    myAvoidance3 = avoidance3()->text();
}

void prefsWindow::storeInPlist()
{
    velk::plistDict &root = App().prefs->root();
    const QString general = QStringLiteral("general");
    root.AddChild(general);
    velk::plistDict &generalNode = root.child(general);
    for (QLineEdit *field : {FirstNameField(), LastNameField(), EmployeeNumberField()})
        velk::SetEditField(generalNode, *field);
    generalNode.SetBoolean(QStringLiteral("showHotelCheckBox"), prefsModule::myShowHotelCheckBox);
    generalNode.SetBoolean(QStringLiteral("showHotelCalendarCheckBox"),
                           prefsModule::myShowHotelCalendarCheckBox);
    generalNode.SetBoolean(QStringLiteral("autoCheckHotelData"), prefsModule::myAutoCheckHotelData);
    generalNode.SetBoolean(QStringLiteral("autoCheckForUpdates"),
                           prefsModule::myAutoCheckForUpdates);

    storeList(root, QStringLiteral("columnsAvailable"), prefsModule::myColumnsAvailable);
    storeList(root, QStringLiteral("columnsDesired"), prefsModule::myColumnsDesired);

    const QString vacation = QStringLiteral("vacation");
    if (root.Exists(vacation))
        root.Remove(vacation);
    root.AddChild(vacation);
    velk::plistDict &vacationNode = root.child(vacation);
    for (QLineEdit *field : vacationFields(*this))
        vacationNode.SetString(field->objectName(), scoring::vacationText(field->text()));

    // Only a first officer's package shows and edits the avoidance pilots;
    // any other Save keeps the stored list for the next one.
    if (firstOfficer()) {
        const QString avoidance = QStringLiteral("avoidance");
        if (root.Exists(avoidance))
            root.Remove(avoidance);
        root.AddChild(avoidance);
        velk::plistDict &avoidanceNode = root.child(avoidance);
        for (QLineEdit *field : {avoidance1(), avoidance2(), avoidance3()})
            velk::SetEditField(avoidanceNode, *field);
    }
    close();
}

void prefsWindow::prefsActions()
{
    invalidDate = false;
    checkDateFormat();
    if (invalidDate)
        return;
    storePrefs();
    storeInPlist();
    updateOpenWindows();
}

void prefsWindow::updateOpenWindows()
{
    // Each window is found among the open ones first and then brought up to
    // date once: the re-sort opens and closes a progress window, which would
    // move the main window along a walk by position.
    const QList<QWidget *> open = App().windows().windows();
    const auto isOpen = [&open](auto *instance) {
        return instance && open.contains(static_cast<QWidget *>(instance));
    };
    if (MainWindow *main = MainWindow::openInstance(); isOpen(main)) {
        if (main->refreshVacationDates)
            main->refreshVacationDates();
        if (columnChange || vacationDateChange) {
            // Vacation dates change days off and pay, which the ranking
            // weighs; a column is no input to it, and the pilot's own order
            // below his locked lines stays as he made it.
            const bool rankAgain = vacationDateChange;
            columnChange = false;
            vacationDateChange = false;
            main->month().recomputeLineValues();
            if (rankAgain) {
                if (main->resortLineList)
                    main->resortLineList();
            } else if (main->showChosenColumns) {
                main->showChosenColumns();
            }
        }
    }
    if (submitBidsFO *submission = submitBidsFO::openInstance(); isOpen(submission))
        submission->showAvoidance();
}
