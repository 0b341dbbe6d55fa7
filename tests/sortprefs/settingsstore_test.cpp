// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "sorting/resets.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

using namespace sortprefsform;

namespace {

// Checks which settings of the sort preferences window are kept and which are dropped across Save,
// Cancel and a restart. One helper puts new values into the controls and another turns the
// window's state into a list of texts, so the state before and after a restart can be compared in
// one step. While the window is open, open() returns that same window; after a Save or Cancel it
// builds a new one. A restart loses the bid month, so a test that needs it sets it again before
// opening the window.
velk::Date march()
{
    return velk::Date(2026, 3, 1);
}

bool valueControl(const ControlSpec &spec)
{
    // A spec with a negative tab counts only if it is a bevel button, and a bevel button only if
    // it toggles or has a menu. Other buttons hold no value and are passed over by both helpers.
    if (spec.where.tab < 0 && spec.kind != Kind::BevelButton)
        return false;
    switch (spec.kind) {
    case Kind::TextField:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::PopupMenu:
        return true;
    case Kind::BevelButton:
        return spec.style & (Toggle | WithMenu);
    default:
        return false;
    }
}

// What every control that holds a setting shows, as one text per control.
QStringList shown(const sortPrefs &window)
{
    QStringList out;
    forEachSpec([&](const ControlSpec &spec) {
        if (!valueControl(spec))
            return;
        const QString name = QString::fromLatin1(spec.name);
        QWidget *control = window.control(name);
        QString value;
        // The order of the casts matters: a QPushButton is also a QAbstractButton, so it must be
        // tested before that general case, which is left for check boxes and radio buttons.
        if (auto *field = qobject_cast<QLineEdit *>(control))
            value = field->text();
        else if (auto *popup = qobject_cast<QComboBox *>(control))
            value = QString::number(popup->currentIndex());
        else if (auto *button = qobject_cast<QPushButton *>(control))
            value = button->menu() ? button->property("menuValue").toString()
                                   : QString::number(button->isChecked()) + button->text();
        else if (auto *box = qobject_cast<QAbstractButton *>(control))
            value = QString::number(box->isChecked());
        out.append(name + u'=' + value);
    });
    // The day cells are fetched by index and not by name, so they get a loop of their own.
    for (int i = 0; i < sortPrefs::kDayCells; ++i)
        out.append(QStringLiteral("day%1=").arg(i) + window.dayPointsEF(i)->text());
    for (const char *list : {"overnightCitiesListBox", "pointsOvernightListBox"}) {
        auto *table = window.control<QTableWidget>(QString::fromLatin1(list));
        for (int row = 0; row < table->rowCount(); ++row) {
            QString cells;
            for (int column = 0; column < table->columnCount(); ++column) {
                const QTableWidgetItem *cell = table->item(row, column);
                // Text and check state are both kept: an unticked cell reading ABQ becomes
                // "ABQ/0;".
                cells += cell->text() + u'/' + QString::number(cell->checkState()) + u';';
            }
            out.append(QString::fromLatin1(list) + QString::number(row) + u'=' + cells);
        }
    }
    return out;
}

// Gives every control a value other than the form's.
void editEverything(sortPrefs &window)
{
    // The running number gives each weight field its own text, so two of them exchanged on the way
    // would show up.
    int n = 0;
    forEachSpec([&](const ControlSpec &spec) {
        if (!valueControl(spec))
            return;
        ++n;
        QWidget *control = window.control(QString::fromLatin1(spec.name));
        // For n = 5, a field with a limit of 3 gets "105", another digits-only field "0815" and a
        // free one "w5". The n % 40 keeps the last two digits between 10 and 49, so they are valid
        // minutes.
        if (auto *field = qobject_cast<QLineEdit *>(control)) {
            // Valid times for the checked fields, any text for the weights.
            if (spec.digitsOnly)
                field->setText(spec.limit == 3 ? QStringLiteral("%1").arg(100 + n)
                                               : QStringLiteral("08%1").arg(10 + n % 40));
            else
                field->setText(QStringLiteral("w%1").arg(n));
        } else if (auto *popup = qobject_cast<QComboBox *>(control)) {
            // Picks one of the last three entries: with 10 entries and n = 4 that is index 8.
            popup->setCurrentIndex(popup->count() - 1 - n % 3);
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            // The action's index runs from 2 to 10, for example 5 when n = 12, so the first two
            // entries are never chosen. A button without a menu is toggled.
            if (button->menu())
                button->menu()->actions().value(2 + n % 9)->trigger();
            else
                button->click();
        } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
            box->click();
        }
    });
    // The loop above passes over radio buttons, since clicking every button of an exclusive group
    // in turn would just leave the last one set. They are clicked by name here instead.
    for (const char *radio : {"PMsOnly", "commuteToBase", "shortestRadioButton", "mostRadioButton"})
        window.control<QRadioButton>(QString::fromLatin1(radio))->click();
    window.dayPointsEF(4)->setText("5");
    window.dayPointsEF(33)->setText("-2.5");
    auto *cities = window.control<QTableWidget>(QStringLiteral("overnightCitiesListBox"));
    cities->item(1, 0)->setCheckState(Qt::Checked);
    cities->item(2, 2)->setCheckState(Qt::Checked);
    auto *stations = window.control<QTableWidget>(QStringLiteral("pointsOvernightListBox"));
    // Rows 0 and 82 are the first and the last of the 83 stations, so both ends of the table are
    // covered.
    stations->item(0, 1)->setText("7");
    stations->item(82, 1)->setText("12");
}

} // namespace

TEST_F(SortPrefsSavingTest, EverySettingSurvivesSaveAndRestart)
{
    prefsModule::myFirstOfMonth = march();
    editEverything(*open());
    const QStringList edited = shown(*open());
    // Reading the window a second time must give the same texts, or the comparison after the
    // restart would mean nothing.
    ASSERT_EQ(shown(*open()), edited);

    open()->checkStoreSaveSortStuff();
    ASSERT_EQ(shownTexts(), QStringList());
    EXPECT_FALSE(application->prefs->error) << application->prefs->errorMessage.toStdString();
    restart();
    // The restart clears the month, and day points are shown only for the month they were saved
    // with.
    prefsModule::myFirstOfMonth = march();
    const QStringList reopened = shown(*open());
    EXPECT_EQ(reopened, edited);

    // A second Save of the same settings gives the same tree.
    const QByteArray first = application->prefs->toXml();
    open()->checkStoreSaveSortStuff();
    // The trees are compared as XML text. EXPECT_TRUE keeps two whole documents out of the output
    // when they differ.
    EXPECT_TRUE(application->prefs->toXml() == first);
}

// Cancel drops the typed value but stores the tab and the chosen rows, and those must outlast a
// restart too.
TEST_F(SortPrefsSavingTest, CancelKeepsOnlyWhereThePilotWas)
{
    sortPrefs *window = open();
    window->control<QLineEdit>(QStringLiteral("payEditField"))->setText("150");
    window->control<QListWidget>(QStringLiteral("constraintChoices"))->setCurrentRow(10);
    window->control<QListWidget>(QStringLiteral("pointsChoices"))->setCurrentRow(10);
    window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))->setCurrentIndex(2);
    window->control<QPushButton>(QStringLiteral("CancelButtonP"))->click();
    EXPECT_EQ(sortPrefs::openInstance(), nullptr);
    EXPECT_EQ(prefsModule::myPayEditField, QString());

    restart();
    window = open();
    EXPECT_EQ(window->control<QLineEdit>(QStringLiteral("payEditField"))->text(), QString());
    EXPECT_EQ(window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"))->currentIndex(), 2);
    EXPECT_EQ(window->control<QStackedWidget>(QStringLiteral("sortPrefsPagePanel"))->currentIndex(),
              10);
    EXPECT_EQ(window->control<QStackedWidget>(QStringLiteral("pointsPagePanel"))->currentIndex(),
              10);
    EXPECT_EQ(window->control<QListWidget>(QStringLiteral("pointsChoices"))->currentRow(), 10);
}

TEST_F(SortPrefsSavingTest, DayPointsComeBackOnlyForTheMonthTheyWereTypedFor)
{
    prefsModule::myFirstOfMonth = march();
    open()->dayPointsEF(9)->setText("40");
    open()->checkStoreSaveSortStuff();

    const std::pair<velk::Date, bool> cases[] = {
        {march(), true},
        {velk::Date(2027, 3, 1), false}, // the same month of another year
        {velk::Date(2026, 4, 1), false},
    };
    // Nothing is saved between the cases, so each restart begins from the same stored points and
    // only the month differs.
    for (const auto &[month, restored] : cases) {
        SCOPED_TRACE(month.date().toString(Qt::ISODate).toStdString());
        restart();
        prefsModule::myFirstOfMonth = month;
        EXPECT_EQ(open()->dayPointsEF(9)->text(), restored ? "40" : "");
    }
}

TEST_F(SortPrefsSavingTest, SaveWithoutABidMonthKeepsTheDayPoints)
{
    prefsModule::myFirstOfMonth = march();
    open()->dayPointsEF(9)->setText("40");
    open()->checkStoreSaveSortStuff();
    restart();

    // No month drawn yet: the rest saves, the day points stay as they were.
    ASSERT_FALSE(prefsModule::myFirstOfMonth.has_value());
    open()->control<QLineEdit>(QStringLiteral("pointsTurnsEF"))->setText("3");
    // A QPointer turns null if the window is deleted on closing, so the check below can accept a
    // deleted window as well as a hidden one.
    QPointer<sortPrefs> window = open();
    window->checkStoreSaveSortStuff();
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_TRUE(!window || !window->isVisible());
    EXPECT_EQ(stored("points Trip Length", "pointsTurnsEF"), "3");
    ASSERT_TRUE(prefsModule::myPointsDaysOfMonthPoints.has_value());
    EXPECT_EQ(prefsModule::myPointsDaysOfMonthPoints->value(9), "40");
    // The stored month must stay March along with the points. If this Save cleared it, the points
    // could not be matched to their month again.
    EXPECT_EQ(stored("points Days of Month", "firstOfMonth"), velk::plistDict::dateText(march()));

    restart();
    prefsModule::myFirstOfMonth = march();
    EXPECT_EQ(open()->dayPointsEF(9)->text(), "40");
}

TEST_F(SortPrefsSavingTest, AFailingSaveIsReportedAndTheWindowStaysOpen)
{
    // The settings document is gone: the store cannot be written.
    QPointer<sortPrefs> window = open();
    // Dropping the document after the window has opened makes the Save itself fail, not the
    // opening.
    application->prefs.reset();
    window->checkStoreSaveSortStuff();
    const QStringList shownNow = shownTexts();
    // Stops the test if there is no text, as first() must not be called on an empty list.
    ASSERT_EQ(shownNow.size(), 1);
    EXPECT_TRUE(shownNow.first().startsWith("Save: "));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    window->close();
}
