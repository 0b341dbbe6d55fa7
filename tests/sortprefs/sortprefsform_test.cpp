// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "app/windowlist.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "sortprefs/sortprefs.h"
#include "sortprefsfixture.h"

using namespace sortprefsform;

namespace {

// The Qt class each kind of control is made of.
const char *qtClass(Kind kind)
{
    // There is no default case, so a compiler that checks enum switches can point out a new kind
    // missing here. A value outside the cases gets the empty name, which no class inherits.
    switch (kind) {
    case Kind::TabPanel:
        return "QTabWidget";
    case Kind::PagePanel:
        return "QStackedWidget";
    case Kind::GroupBox:
        return "QGroupBox";
    case Kind::Label:
        return "QLabel";
    case Kind::TextField:
        return "QLineEdit";
    case Kind::RadioButton:
        return "QRadioButton";
    case Kind::CheckBox:
        return "QCheckBox";
    case Kind::BevelButton:
    case Kind::PushButton:
        return "QPushButton";
    case Kind::PopupMenu:
        return "QComboBox";
    case Kind::Listbox:
        // The base class that QListWidget and QTableWidget share. The name is checked with
        // inherits(), so a list made as either type passes.
        return "QAbstractItemView";
    case Kind::BrixListbox:
        return "BrixListbox";
    case Kind::Separator:
        return "QFrame";
    case Kind::Calendar:
        return "constraintCalendar";
    }
    return "";
}

QString name(const ControlSpec &spec)
{
    return QString::fromUtf8(spec.name);
}

QStringList cellTexts(const QTableWidget *table, int column)
{
    QStringList out;
    // A cell without an item counts as empty text, so the result has one entry per row and its
    // indexes stay row numbers.
    for (int row = 0; row < table->rowCount(); ++row)
        out.append(table->item(row, column) ? table->item(row, column)->text() : QString());
    return out;
}

QStringList rows(const QComboBox *popup)
{
    QStringList out;
    for (int i = 0; i < popup->count(); ++i)
        out.append(popup->itemText(i));
    return out;
}

QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

} // namespace

TEST_F(SortPrefsTest, IsOneWindowOfItsDesignSize)
{
    EXPECT_EQ(sortPrefs::instance(), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sort Prefs"));
    EXPECT_EQ(window->centralWidget()->size(), sortPrefs::kDesignSize);
    // With the smallest and largest size equal, the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    // Closing discards the window; the next request makes a new one.
    window->close();
    deleteAllWindows();
    // openInstance() is asked here because instance() would make a window and hide that the old
    // one is gone. From the deletion on, the fixture's window pointer must not be used.
    EXPECT_EQ(sortPrefs::openInstance(), nullptr);
    EXPECT_NE(sortPrefs::instance(), nullptr);
}

TEST_F(SortPrefsTest, OpensFromTheSortMenuOfTheMainWindow)
{
    // The fixture has already opened the window. It is removed first, so that the window found
    // after the command can only be one the command made.
    window->close();
    deleteAllWindows();
    MainWindow *main = MainWindow::instance();
    application->windows().bringToFront(main);

    application->dispatch(QStringLiteral("SortSortPrefs"));
    sortPrefs *opened = sortPrefs::openInstance();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(application->windows().frontWindow(), opened);

    // Asking again brings the same window forward.
    application->windows().bringToFront(main);
    application->dispatch(QStringLiteral("SortSortPrefs"));
    EXPECT_EQ(sortPrefs::openInstance(), opened);
}

TEST_F(SortPrefsTest, EveryControlOfTheTablesIsMadeUnderItsName)
{
    QSet<QString> seen;
    // An ASSERT inside this function leaves just the call for the current row, so a missing
    // control is reported and the remaining rows are still checked.
    forEachSpec([&](const ControlSpec &spec) {
        SCOPED_TRACE(spec.name);
        EXPECT_FALSE(seen.contains(name(spec))) << "the name is given twice";
        seen.insert(name(spec));
        QWidget *control = window->control(name(spec));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->objectName(), name(spec));
        EXPECT_TRUE(control->inherits(qtClass(spec.kind)));
        // A row may have a null help text, which stands for a control with an empty tool tip.
        EXPECT_EQ(control->toolTip(), QString::fromUtf8(spec.help ? spec.help : ""));
        EXPECT_TRUE(control->isEnabled());
    });
    // 191 single controls, the headings of the day grid among them, and the
    // grid's two arrays of 42.
    EXPECT_EQ(window->controlNames().size(), 191);
    // The 42 cells, six weeks of seven days, are reached by index through their own accessors and
    // are not part of the 191 names counted above.
    for (int i = 0; i < sortPrefs::kDayCells; ++i) {
        ASSERT_NE(window->dayNumST(i), nullptr);
        ASSERT_NE(window->dayPointsEF(i), nullptr);
        // The labels share one object name, so a name cannot tell them apart; a field carries its
        // own index in the controlIndex property.
        EXPECT_EQ(window->dayNumST(i)->objectName(), QStringLiteral("dayNumST"));
        EXPECT_EQ(window->dayPointsEF(i)->property("controlIndex").toInt(), i);
    }
    // Valid indexes run from 0 to 41. The first one past the end and the one before the start both
    // give null.
    EXPECT_EQ(window->dayNumST(sortPrefs::kDayCells), nullptr);
    EXPECT_EQ(window->dayPointsEF(-1), nullptr);
}

TEST_F(SortPrefsTest, ControlsStandAtTheirDesignPlacesOnTheirPages)
{
    auto *tabs = window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"));
    auto *constraintPanel = window->control<QStackedWidget>(QStringLiteral("sortPrefsPagePanel"));
    auto *pointsPanel = window->control<QStackedWidget>(QStringLiteral("pointsPagePanel"));
    // The page counts match the rows of the two choice lists, 15 and 11, because a row's number is
    // also its page's number. A row added to a list needs a page at the same position.
    ASSERT_EQ(tabs->count(), 3);
    ASSERT_EQ(constraintPanel->count(), 15);
    ASSERT_EQ(pointsPanel->count(), 11);

    forEachSpec([&](const ControlSpec &spec) {
        SCOPED_TRACE(spec.name);
        QWidget *control = window->control(name(spec));
        ASSERT_NE(control, nullptr);
        // Shown with its page, so that the page is laid out.
        if (spec.where.tab >= 0)
            tabs->setCurrentIndex(spec.where.tab);
        // The two panels number their pages separately, so the tab decides which panel a page
        // number belongs to. For a row without a page the panel chosen here is not touched.
        QStackedWidget *panel = spec.where.tab == kPointsTab ? pointsPanel : constraintPanel;
        if (spec.where.page >= 0) {
            panel->setCurrentIndex(spec.where.page);
            EXPECT_TRUE(panel->widget(spec.where.page)->isAncestorOf(control));
        } else if (spec.where.tab >= 0) {
            EXPECT_TRUE(tabs->widget(spec.where.tab)->isAncestorOf(control));
        }
        if (spec.box) {
            // A control with a box is a direct child of that group box, not merely placed over it.
            EXPECT_EQ(control->parentWidget(), window->control(QString::fromUtf8(spec.box)));
        }
        // The tables give places in the central widget's coordinates, even for controls inside a
        // box or page. The control's own top left corner is therefore mapped up to the central
        // widget before comparing.
        const QRect place(control->mapTo(window->centralWidget(), QPoint()), control->size());
        // The key lists widen from their design place to show every key
        // whole in this platform's font.
        if (name(spec) == u"sortList" || name(spec) == u"sortSort") {
            EXPECT_EQ(place.top(), spec.place.top());
            EXPECT_EQ(place.height(), spec.place.height());
            EXPECT_GE(place.width(), spec.place.width());
            EXPECT_GE(place.left(), spec.place.left());
            // Leaves the check of this row only; the exact comparison below would fail for a
            // widened list.
            return;
        }
        EXPECT_EQ(place, spec.place);
    });
}

TEST_F(SortPrefsTest, TheDayGridCellsFollowTheirColumnsAndWeeks)
{
    auto *tabs = window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"));
    tabs->setCurrentIndex(kPointsTab);
    // Page 3 is Days of Month in the points list. It is brought to the front so that its layout is
    // done before places are read.
    window->control<QStackedWidget>(QStringLiteral("pointsPagePanel"))->setCurrentIndex(3);
    const auto at = [&](const QWidget *w) { return w->mapTo(window->centralWidget(), QPoint()); };
    struct Cell
    {
        int index;
        QPoint label;
        QPoint field;
    };
    // An index is week times 7 plus column, both from 0, and columns stand 43 points apart. Index
    // 10 is week 1, column 3, so its label is at 215 + 3 * 43 = 344; index 41 is week 5, column 6,
    // at 215 + 6 * 43 = 473. The week rows are not evenly spaced, so heights are listed rather
    // than worked out.
    const Cell cells[] = {
        {0, {215, 97}, {215, 116}},   // first week's Sunday
        {6, {473, 97}, {473, 116}},   // first week's Saturday
        {10, {344, 135}, {345, 157}}, // the field a point right of its column
        {24, {344, 220}, {344, 240}}, {41, {473, 311}, {473, 337}}, // sixth week's Saturday
    };
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(at(window->dayNumST(c.index)), c.label);
        EXPECT_EQ(at(window->dayPointsEF(c.index)), c.field);
        EXPECT_EQ(window->dayNumST(c.index)->text(), QStringLiteral("1"));
        EXPECT_TRUE(window->dayPointsEF(c.index)->text().isEmpty());
    }
    // The fields take the keyboard focus in index order.
    for (int i = 0; i + 1 < sortPrefs::kDayCells; ++i) {
        EXPECT_EQ(window->dayPointsEF(i)->nextInFocusChain(), window->dayPointsEF(i + 1));
    }
}

TEST_F(SortPrefsTest, ChoosingARowShowsItsPageAndLeavesTheOtherTab)
{
    auto *constraintChoices = window->control<QListWidget>(QStringLiteral("constraintChoices"));
    auto *pointsChoices = window->control<QListWidget>(QStringLiteral("pointsChoices"));
    auto *constraintPanel = window->control<QStackedWidget>(QStringLiteral("sortPrefsPagePanel"));
    auto *pointsPanel = window->control<QStackedWidget>(QStringLiteral("pointsPagePanel"));
    auto *tabs = window->control<QTabWidget>(QStringLiteral("sortPrefsTabPanel"));

    // A window opened on first start: first tab, and the first row of each
    // list chosen with its page.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(constraintPanel->currentIndex(), 0);
    EXPECT_EQ(pointsPanel->currentIndex(), 0);
    EXPECT_EQ(constraintChoices->currentRow(), 0);
    EXPECT_EQ(pointsChoices->currentRow(), 0);

    struct Case
    {
        QListWidget *list;
        int row;
        QStackedWidget *shown;
        const char *controlOnPage;
    };
    // Rows are numbered within their own list. Overnight Cities is row 9 among the constraints but
    // row 8 among the points, which have no Max Legs Per Day row.
    const Case cases[] = {
        {constraintChoices, 2, constraintPanel, "mtReportEditField"},
        {constraintChoices, 9, constraintPanel, "overnightCitiesListBox"},
        {constraintChoices, 14, constraintPanel, "turnsBevelButton"},
        {pointsChoices, 3, pointsPanel, "GroupBox19"},
        {pointsChoices, 8, pointsPanel, "pointsOvernightListBox"},
        {pointsChoices, 10, pointsPanel, "pointsTurnsEF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.controlOnPage);
        // The other panel's page is noted before the row changes, since earlier cases may have
        // moved it away from page 0.
        const int otherPage =
            (c.shown == constraintPanel ? pointsPanel : constraintPanel)->currentIndex();
        // The row is set while the first tab is showing, so the page must follow the selection
        // even when its list is out of sight.
        c.list->setCurrentRow(c.row);
        EXPECT_EQ(c.shown->currentIndex(), c.row);
        // The page number alone would not show that the right page sits there, so a control known
        // to belong to it is looked for as well.
        EXPECT_TRUE(c.shown->currentWidget()->isAncestorOf(window->control(c.controlOnPage)));
        EXPECT_EQ((c.shown == constraintPanel ? pointsPanel : constraintPanel)->currentIndex(),
                  otherPage);
        EXPECT_EQ(tabs->currentIndex(), 0) << "choosing a row never changes the tab";
    }

    // Switching tabs shows that tab's controls only.
    const char *perTab[] = {"SaveButtonS", "saveButtonC", "saveButtonP"};
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        for (int other = 0; other < 3; ++other) {
            EXPECT_EQ(window->control(perTab[other])->isVisible(), other == tab);
        }
    }
}

TEST_F(SortPrefsTest, PopupsListsAndMenusHoldTheirRows)
{
    struct PopupCase
    {
        const char *name;
        int count;
        const char *first;
        const char *second;
        const char *last;
    };
    // Counts include the leading row that sets no limit: 0 to 20 is 21 numbers plus a blank, 22;
    // 10 to 20 is 11 plus a blank, 12; seven weekdays plus No Preference make 8.
    const PopupCase popups[] = {
        {"acChangesPopupMenu", 22, "", "0", "20"},
        {"daysOffPopupMenu", 12, "", "10", "20"},
        {"maxLegsDayPopupMenu", 10, "", "1", "9"},
        {"startDayPopupMenu", 8, "No Preference", "Sunday", "Saturday"},
    };
    for (const PopupCase &c : popups) {
        SCOPED_TRACE(c.name);
        auto *popup = window->control<QComboBox>(c.name);
        ASSERT_NE(popup, nullptr);
        const QStringList texts = rows(popup);
        // Stops the test on a wrong count, so the reads of the first, second and last rows below
        // stay inside the list.
        ASSERT_EQ(texts.size(), c.count);
        EXPECT_EQ(texts.first(), QString::fromUtf8(c.first));
        EXPECT_EQ(texts.at(1), QString::fromUtf8(c.second));
        EXPECT_EQ(texts.last(), QString::fromUtf8(c.last));
        EXPECT_EQ(popup->currentIndex(), 0);
    }

    // The order matters as much as the texts, because the row number selects the page. Inserting a
    // row shifts the page of each row after it.
    EXPECT_EQ(rows(window->control<QListWidget>(QStringLiteral("constraintChoices"))),
              QString::fromUtf8("Aircraft Changes|AM/PM|Commutable|Days of Month|Days of Week|"
                                "Days Off|Duty Period|Flight Time|Max Legs Per Day|"
                                "Overnight Cities|Pay|Points|Start Day|TAFB|Trip Length")
                  .split(QLatin1Char('|')));
    EXPECT_EQ(rows(window->control<QListWidget>(QStringLiteral("pointsChoices"))),
              QString::fromUtf8("Aircraft Changes|AM/PM|Commutable|Days of Month|Days of Week|"
                                "Days Off|Duty Period|Flight Time|Overnight Cities|Pay|"
                                "Trip Length")
                  .split(QLatin1Char('|')));

    // Both station lists: 83 codes in code order, each once, the marks and
    // points empty.
    struct StationCase
    {
        const char *name;
        int columns;
        int codeColumn;
    };
    // The constraints list has its codes in the middle column and the points list in the first, so
    // the code column is given for each.
    for (const StationCase &c : {StationCase{"overnightCitiesListBox", 3, 1},
                                 StationCase{"pointsOvernightListBox", 2, 0}}) {
        SCOPED_TRACE(c.name);
        auto *list = window->control<QTableWidget>(c.name);
        ASSERT_EQ(list->columnCount(), c.columns);
        const QStringList codes = cellTexts(list, c.codeColumn);
        ASSERT_EQ(codes.size(), 83);
        EXPECT_EQ(codes.first(), QStringLiteral("ABQ"));
        EXPECT_EQ(codes.last(), QStringLiteral("TUS"));
        // A sorted copy without repeats equals the original only if that was already in order and
        // had no repeats. ABQ twice, for example, would leave the copy one entry short.
        QStringList sorted = codes;
        sorted.sort();
        sorted.removeDuplicates();
        EXPECT_EQ(sorted, codes);
        for (int column = 0; column < c.columns; ++column) {
            if (column != c.codeColumn) {
                // The joined text is empty only when each cell in the column is empty, so one
                // comparison covers all 83 rows.
                EXPECT_EQ(cellTexts(list, column).join(QString()), QString());
            }
        }
        EXPECT_FALSE(list->horizontalHeader()->isVisible());
    }

    // The sort key lists: a heading each, and on first start every key
    // offered and none chosen; only the keys in use are dragged into a new
    // order.
    struct KeyListCase
    {
        const char *name;
        const char *heading;
        bool dragged;
        int rows;
    };
    // The 25 keys offered and the 0 in use depend on the globals having been reset before the
    // window was made; keys kept from an earlier test would change both counts.
    for (const KeyListCase &c :
         {KeyListCase{"sortList", "List", false, 25}, KeyListCase{"sortSort", "Sort", true, 0}}) {
        SCOPED_TRACE(c.name);
        auto *list = window->control<BrixListbox>(c.name);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->ListCount(), c.rows);
        EXPECT_EQ(list->ColumnCount(), 1);
        EXPECT_EQ(list->Heading(0), QString::fromUtf8(c.heading));
        EXPECT_EQ(list->enableDragReorder(), c.dragged);
        EXPECT_FALSE(list->multipleSelection());
    }

    // The Trip Length menus: no limit, then 0 to 10.
    for (const char *button : {"turnsBevelButton", "twoDaysBevelButton", "threeDaysBevelButton",
                               "fourDaysBevelButton"}) {
        SCOPED_TRACE(button);
        QMenu *menu = window->control<QPushButton>(button)->menu();
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (const QAction *a : menu->actions())
            texts.append(a->text());
        // Twelve entries, the dash and then eleven numbers, so the entry at position n stands for
        // n - 1 from position 1 on.
        EXPECT_EQ(texts, QStringLiteral("-,0,1,2,3,4,5,6,7,8,9,10").split(QLatin1Char(',')));
    }
}

TEST_F(SortPrefsTest, StartsWithTheNoConstraintChoicesAndEverythingUp)
{
    // One button from each of four groups of choices; in each it is the one that sets no limit.
    for (const char *on :
         {"AMPMNoConstraint", "noCommute", "dutyPeriodNoConstraint", "flightTimeNoConstraint"})
        EXPECT_TRUE(window->control<QRadioButton>(on)->isChecked()) << on;
    forEachSpec([&](const ControlSpec &spec) {
        SCOPED_TRACE(spec.name);
        QWidget *control = window->control(name(spec));
        // Rows styled On are left out here because they start chosen. Any other radio button must
        // be off, so a new default has to be marked in its table row.
        if (spec.kind == Kind::RadioButton && !(spec.style & On)) {
            EXPECT_FALSE(qobject_cast<QRadioButton *>(control)->isChecked());
        }
        if (spec.kind == Kind::CheckBox) {
            EXPECT_FALSE(qobject_cast<QCheckBox *>(control)->isChecked());
        }
        if (spec.kind == Kind::BevelButton) {
            auto *button = qobject_cast<QPushButton *>(control);
            // Only bevel buttons styled Toggle stay down when pressed. The rest must not be
            // checkable, and both sorts start up.
            EXPECT_EQ(button->isCheckable(), bool(spec.style & Toggle));
            EXPECT_FALSE(button->isChecked());
            EXPECT_EQ(button->text(), QString::fromUtf8(spec.caption));
        }
    });
    // The pay-constraint switch lies below the window's bottom edge.
    QWidget *pay = window->control(QStringLiteral("payBevelButton"));
    // The button exists and can be found by name, yet no part of it may overlap the visible area.
    EXPECT_FALSE(window->centralWidget()->rect().intersects(pay->geometry()));
}
