// What a Save brings up to date in the windows that are open.
// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/menubar1.h"
#include "app/windowlist.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "linelisttestsupport.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "monthfixture.h"
#include "packagetext.h"
#include "prefsfixture.h"
#include "prefswindow/prefswindow.h"
#include "scoring/vacation.h"
#include "scoring/vacationtext.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "text/clock.h"
#include "webbid/submitbids.h"
#include "widgets/messages.h"

namespace {

// What the month calendar does with the vacation settings: each period
// with two dates becomes its block of days.
void expandVacationSettings()
{
    using namespace prefsModule;
    // The two arrays run in step: pair k of the settings fills block k.
    const std::pair<const QString *, const QString *> periods[] = {{&myVacation1a, &myVacation1b},
                                                                   {&myVacation2a, &myVacation2b},
                                                                   {&myVacation3a, &myVacation3b},
                                                                   {&myVacation4a, &myVacation4b},
                                                                   {&myVacation5a, &myVacation5b}};
    QList<velk::Date> *blocks[] = {&VelkGlobals::vacationBlock1, &VelkGlobals::vacationBlock2,
                                   &VelkGlobals::vacationBlock3, &VelkGlobals::vacationBlock4,
                                   &VelkGlobals::vacationBlock5};
    for (int k = 0; k < 5; ++k) {
        // A block is emptied unless both of its dates can be read, so an erased or half-entered
        // period leaves no days from before.
        const auto from = scoring::vacationDate(*periods[k].first);
        const auto to = scoring::vacationDate(*periods[k].second);
        *blocks[k] = from && to ? scoring::expandVacationPeriod(*from, *to) : QList<velk::Date>();
    }
}

// Opens a March package of twelve lines in the main window and listens to what a Save asks of it.
// Three hooks on the window write their names into steps in calling order; a test edits the
// preferences, saves, and compares steps with what the edit should set off. The hooks point back
// to this fixture, so they must not be called once the test has ended.
class PrefsRecomputeTest : public PrefsWindowTest
{
protected:
    void SetUp() override
    {
        PrefsWindowTest::SetUp();
        // A fixed clock keeps today's date in the same relation to the March month on whatever day
        // the tests run.
        velk::Clock::setSource([] { return QDateTime(QDate(2010, 2, 15), QTime(10, 30)); });
        const PackageGen::Package package = writeMonth(3);
        // Named before the window is made, because the window opens this package as it comes up;
        // the count of lines below confirms it.
        prefsModule::myLastBidFileOpened = package.packageId;
        main = MainWindow::instance();
        application->windows().bringToFront(main);
        ASSERT_EQ(main->month().AllLines.size(), 12);
        // This hook is replaced outright, so the vacation blocks are filled by the function above;
        // the two below note the call and pass it on.
        main->refreshVacationDates = [this] {
            steps.append(QStringLiteral("refresh"));
            expandVacationSettings();
        };
        // The earlier hook is copied into the capture before the assignment replaces it, so its
        // work is still done. It may be empty, hence the check before the call.
        main->resortLineList = [this, resort = main->resortLineList] {
            steps.append(QStringLiteral("resort"));
            if (resort)
                resort();
        };
        main->showChosenColumns = [this, show = main->showChosenColumns] {
            steps.append(QStringLiteral("columns"));
            if (show)
                show();
        };
    }
    void TearDown() override
    {
        // Takes the fixed date away again, which would otherwise reach the tests that follow.
        velk::Clock::setSource({});
        PrefsWindowTest::TearDown();
    }

    // One figure per line in the order of AllLines, so two results compare line by line.
    QList<double> vacationPays() const
    {
        QList<double> pays;
        for (const auto &line : main->month().AllLines)
            pays.append(line->myVacationPay);
        return pays;
    }

    // Borrowed from MainWindow::instance(), not owned.
    MainWindow *main = nullptr;
    // The hooks called since the last clear, oldest first.
    QStringList steps;
};

} // namespace

struct EditCase
{
    const char *name;
    // Run on the open window just before Save is clicked.
    std::function<void(prefsWindow *)> edit;
    // What the list does after the lines are recomputed: "resort" ranks
    // them again, "columns" shows the new columns over the rows as they
    // stand; nothing when the lines are not recomputed.
    const char *listStep;
    // When true, at least one line's vacation pay must differ afterwards; when false, every figure
    // must stay the same.
    bool changesVacationPay;
};

class SaveWithMainWindow : public PrefsRecomputeTest, public ::testing::WithParamInterface<EditCase>
{
};

// Each edit is saved, then followed by a Save without edits. The first records refresh and, where
// listStep is not empty, that step after it; the second records refresh alone. VacationDates, for
// example, gives refresh and resort, then only refresh.
TEST_P(SaveWithMainWindow, RecomputesTheLinesOnlyAfterAChange)
{
    const QList<double> before = vacationPays();
    prefsWindow *w = window();
    w->show();
    GetParam().edit(w);
    w->SaveButtonC()->click();
    // closed() also runs the pending deletion, so window() further down makes a new window instead
    // of returning this one.
    ASSERT_TRUE(closed());
    QStringList expected{QStringLiteral("refresh")};
    if (GetParam().listStep[0])
        expected.append(QString::fromLatin1(GetParam().listStep));
    EXPECT_EQ(steps, expected);
    // The sum must hold for each line in every case, whether or not the edit had the lines
    // recomputed.
    for (const auto &line : main->month().AllLines)
        EXPECT_DOUBLE_EQ(line->myTotalLinePay, line->myVacationLinePay + line->myCarryOutPay);
    // A second Save without edits recomputes nothing: the flags were cleared.
    steps.clear();
    window()->SaveButtonG()->click();
    EXPECT_EQ(steps, QStringList(QStringLiteral("refresh")));
    // Compared after both Saves, so a change made by the second would count as well.
    if (GetParam().changesVacationPay)
        EXPECT_NE(vacationPays(), before);
    else
        EXPECT_EQ(vacationPays(), before);
}

// A new name touches no line, and a change of columns needs no new ranking. A confirmed reset
// counts as a change even here, where the columns already stand at their defaults.
INSTANTIATE_TEST_SUITE_P(
    Edits, SaveWithMainWindow,
    ::testing::Values(EditCase{"Nothing", [](prefsWindow *) {}, "", false},
                      EditCase{"NameOnly",
                               [](prefsWindow *w) {
                                   w->FirstNameField()->setText(QStringLiteral("Ann"));
                               },
                               "", false},
                      EditCase{"VacationDates",
                               [](prefsWindow *w) {
                                   // Month, day and year as eight digits: 10 to 16 March 2010.
                                   typeInto(w->vacation1a(), QStringLiteral("03102010"));
                                   typeInto(w->vacation1b(), QStringLiteral("03162010"));
                               },
                               "resort", true},
                      EditCase{"ColumnMoved",
                               [](prefsWindow *w) {
                                   // The handler is called directly, without a mouse event, and
                                   // works on the list's current row, so a row is chosen first.
                                   w->columnsAvailable()->setListIndex(0);
                                   w->columnsAvailable_DoubleClick();
                               },
                               "columns", false},
                      EditCase{"ColumnsReset",
                               [](prefsWindow *w) {
                                   // The answer must be waiting before the click asks its
                                   // question; takeShown then clears the record of it.
                                   velk::Messages::setNextAnswer(0);
                                   w->resetPushButton()->click();
                                   velk::Messages::takeShown();
                               },
                               "columns", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrefsRecomputeTest, AFailedDateCheckKeepsTheChangeForTheNextSave)
{
    prefsWindow *w = window();
    w->show();
    typeInto(w->vacation1a(), QStringLiteral("03102010"));
    // Four digits lack the year, so the Save is refused: the message appears and not even the
    // refresh is called.
    typeInto(w->vacation1b(), QStringLiteral("0316"));
    w->SaveButtonV()->click();
    EXPECT_EQ(shownTexts(), QStringList(QStringLiteral("Invalid date format.")));
    EXPECT_EQ(steps, QStringList());
    typeInto(w->vacation1b(), QStringLiteral("03162010"));
    w->SaveButtonV()->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("refresh"), QStringLiteral("resort")}));
    // From 10 to 16 March with both ends counted: 16 - 10 + 1 = 7 days.
    EXPECT_EQ(VelkGlobals::vacationBlock1.size(), 7);
    // Every line must carry all seven dates, whatever trips it flies.
    int onVacation = 0;
    for (const auto &line : main->month().AllLines)
        onVacation += line->myVacationDates.size() == 7 ? 1 : 0;
    EXPECT_EQ(onVacation, main->month().AllLines.size());
}

TEST_F(PrefsRecomputeTest, TheOpenSubmissionDialogShowsTheNewAvoidancePilots)
{
    // The seat and the first number are set before the dialog is made, so it opens showing 111111.
    VelkGlobals::submitBidSeat = QStringLiteral("FO");
    prefsModule::myAvoidance1 = QStringLiteral("111111");
    submitBidsFO *submission = submitBidsFO::instance();
    submission->show();
    EXPECT_EQ(submission->BH1()->text(), QStringLiteral("111111"));
    prefsWindow *w = window();
    w->show();
    typeInto(w->avoidance1(), QStringLiteral("123456"));
    // The second number stays empty, and each number keeps its own place: 654321 shows in BH3 and
    // does not move up into BH2.
    typeInto(w->avoidance3(), QStringLiteral("654321"));
    w->saveButtonA()->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(submission->BH1()->text(), QStringLiteral("123456"));
    EXPECT_EQ(submission->BH2()->text(), QString());
    EXPECT_EQ(submission->BH3()->text(), QStringLiteral("654321"));
}

TEST_F(PrefsRecomputeTest, TheLineListIsRebuiltWithTheNewColumns)
{
    prefsWindow *w = window();
    w->show();
    w->columnsAvailable()->setListIndex(0); // "DH"
    w->columnsAvailable_DoubleClick();
    w->columnsDesired()->setListIndex(1); // "Line" stays
    w->columnsDesired_DoubleClick();
    // DH joined at the end and the removal of Line was refused, so Pay is still in row 9.
    w->columnsDesired()->setListIndex(9); // "Pay" goes
    w->columnsDesired_DoubleClick();
    EXPECT_EQ(shownTexts(), QStringList(QStringLiteral("You cannot remove the Line column.")));
    w->SaveButtonC()->click();
    ASSERT_TRUE(closed());

    const BrixListbox &list = main->lineList().ListBox1();
    QStringList headings;
    for (int column = 0; column < list.ColumnCount(); ++column)
        headings.append(list.Heading(column));
    // Cnst leads the line list without being one of the choices; the other headings follow the
    // order of the selected list.
    EXPECT_EQ(headings, QString("Cnst,Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,DH").split(u','));
    EXPECT_EQ(list.ListCount(), 12);
}

namespace {

// A March month of six lines whose deadheads are known: A001 has none,
// B002 one and C003 two. Lines 1 to 6 fly A001; B002; A001; C003; B002
// and C003; A001.
class HandOrderTest : public PrefsWindowTest
{
protected:
    // A month of six lines is written first, then its TRIPS and PS files are replaced with the
    // known trips and lines. This must be finished before the main window is made, as that is when
    // the package is opened.
    void SetUp() override
    {
        PrefsWindowTest::SetUp();
        prefsWindow::install(*application);
        velk::Clock::setSource([] { return QDateTime(QDate(2010, 2, 15), QTime(10, 30)); });
        const PackageGen::Package package = writeMonth(3, 6);
        QList<velktest::TripSpec> trips(3);
        const char *names[] = {"A001", "B002", "C003"};
        for (int i = 0; i < 3; ++i) {
            trips[i].name = QString::fromLatin1(names[i]);
            trips[i].dayPay = {QStringLiteral("0530")};
            // The last value of a leg marks a deadhead: neither leg for A001 (i = 0), the first
            // for B002 (i = 1) and both for C003 (i = 2).
            trips[i].legs = {{420, 530, false, i >= 1}, {600, 700, false, i >= 2}};
        }
        QList<velktest::LineSpec> lines(6);
        const QList<QList<std::pair<QString, int>>> pairings = {
            {{QStringLiteral("A001"), 3}},
            {{QStringLiteral("B002"), 5}},
            {{QStringLiteral("A001"), 7}},
            {{QStringLiteral("C003"), 9}},
            {{QStringLiteral("B002"), 11}, {QStringLiteral("C003"), 20}},
            {{QStringLiteral("A001"), 13}}};
        for (int i = 0; i < 6; ++i) {
            lines[i].number = i + 1;
            lines[i].pairings = pairings[i];
        }
        const QString folder = packageFolder(package.packageId);
        velktest::writeFile(folder + QStringLiteral("/TRIPS"), velktest::tripsFile(trips));
        velktest::writeFile(folder + QStringLiteral("/PS"), velktest::psFile(lines));
        prefsModule::myLastBidFileOpened = package.packageId;
        main = MainWindow::instance();
        main->show();
        application->windows().bringToFront(main);
        application->updateMenus();
        main->activateWindow();
        // Keys are sent to the focused widget, and the application has none until one of its
        // windows is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        ASSERT_EQ(shownTexts(), QStringList());
        list().setFocus();
    }
    void TearDown() override
    {
        velk::Clock::setSource({});
        PrefsWindowTest::TearDown();
    }

    BrixListbox &list() const { return *main->ListBox1; }
    // Takes a shortcut as the menus write it, such as Cmd+L, and lets the menu bar turn it into
    // the keys to press. Some widget must have the focus.
    void keys(const char *shortcut)
    {
        QTest::keySequence(QApplication::focusWidget(),
                           MenuBar1::keySequence(QString::fromLatin1(shortcut)));
    }
    // The texts of a column, top to bottom, found by its heading.
    QStringList column(const char *heading) const
    {
        // Stays empty when no column has the heading, so a missing column fails a comparison with
        // expected texts.
        QStringList texts;
        for (int c = 0; c < list().ColumnCount(); ++c) {
            if (list().Heading(c) != QLatin1String(heading))
                continue;
            for (int row = 0; row < list().ListCount(); ++row)
                texts.append(list().Cell(row, c));
        }
        return texts;
    }
    QStringList headings() const
    {
        QStringList texts;
        for (int c = 0; c < list().ColumnCount(); ++c)
            texts.append(list().Heading(c));
        return texts;
    }
    // The text colour of each row's line number, as drawn.
    QList<QColor> colours() const
    {
        // Column 2 is Line as long as Cnst and Ord stand before it, which holds before and after
        // the column change in the test that calls this.
        QList<QColor> out;
        for (int row = 0; row < list().ListCount(); ++row)
            out.append(list()
                           .model()
                           ->data(list().model()->index(row, 2), Qt::ForegroundRole)
                           .value<QColor>());
        return out;
    }
    // Edit > Preferences, on the tab of the given index, as the pilot clicks it.
    prefsWindow *preferencesOn(int tab)
    {
        keys("Cmd+,");
        // Null when the shortcut opened nothing; callers assert on the result before they use it.
        prefsWindow *w = prefsWindow::openInstance();
        if (!w)
            return nullptr;
        QTabBar *bar = w->prefsTabPanel()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        return w;
    }
    static int rowOf(const BrixListbox *choices, const char *heading)
    {
        // The match is exact, with regard to case, and -1 means the heading is not in the list, so
        // callers ask for headings they know are there.
        for (int row = 0; row < choices->ListCount(); ++row) {
            if (choices->Cell(row, 0) == QLatin1String(heading))
                return row;
        }
        return -1;
    }

    MainWindow *main = nullptr;
};

} // namespace

// The pilot's own order below his locked lines is his bid: a column added
// or taken away shows it again as it was, the line he works on still
// highlighted, while new vacation dates rank the lines again.
TEST_F(HandOrderTest, AColumnChangeKeepsTheHandMadeOrderAndAVacationChangeRanksAgain)
{
    ASSERT_EQ(column("Line"), QString("1,2,3,4,5,6").split(u','));
    velktest::ListDriver drive(list());
    drive.click(0);
    keys("Cmd+L");
    drive.click(2);
    keys("Cmd+Option+X");
    drive.click(3);
    QTest::keyClick(&list(), Qt::Key_Up, Qt::ControlModifier);
    const QStringList handMade = QString("1,2,5,4,6,3").split(u',');
    ASSERT_EQ(column("Line"), handMade);
    ASSERT_EQ(column("Lock"), QString("L,,,,,B").split(u','));
    ASSERT_EQ(list().selectedRowList(), QList<int>{2});
    ASSERT_EQ(main->LineNumber->text(), QStringLiteral("5"));
    const QList<QColor> coloursBefore = colours();
    // Row 5 is the line locked at the bottom. Its known colour shows that the colours compared
    // after the Save were really set.
    ASSERT_EQ(coloursBefore[5], QColor(139, 69, 19));

    prefsWindow *w = preferencesOn(1);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->prefsTabPanel()->currentIndex(), 1);
    doubleClick(w->columnsAvailable(), rowOf(w->columnsAvailable(), "DH"));
    doubleClick(w->columnsDesired(), rowOf(w->columnsDesired(), "Pay"));
    QTest::mouseClick(w->SaveButtonC(), Qt::LeftButton);
    ASSERT_TRUE(closed());

    EXPECT_EQ(headings(), QString("Cnst,Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,DH").split(u','));
    EXPECT_EQ(column("Line"), handMade);
    // Ord counts the rows from the top and does not travel with the lines, so it reads 1 to 6 even
    // in an order made by hand.
    EXPECT_EQ(column("Ord"), QString("1,2,3,4,5,6").split(u','));
    EXPECT_EQ(column("Lock"), QString("L,,,,,B").split(u','));
    // Line 5 flies B002 and C003, line 4 C003 alone.
    EXPECT_EQ(column("DH").mid(2, 2), (QStringList{"3", "2"}));
    EXPECT_EQ(list().selectedRowList(), QList<int>{2});
    EXPECT_EQ(main->LineNumber->text(), QStringLiteral("5"));
    EXPECT_EQ(colours(), coloursBefore);
    EXPECT_EQ(shownTexts(), QStringList());

    // New vacation dates change days off and pay: the free lines are ranked
    // again, by line number while no sort key is chosen.
    w = preferencesOn(2);
    ASSERT_NE(w, nullptr);
    typeInto(w->vacation1a(), QStringLiteral("03102010"));
    typeInto(w->vacation1b(), QStringLiteral("03162010"));
    QTest::mouseClick(w->SaveButtonV(), Qt::LeftButton);
    ASSERT_TRUE(closed());
    EXPECT_EQ(column("Line"), QString("1,2,4,5,6,3").split(u','));
    EXPECT_EQ(column("Lock"), QString("L,,,,,B").split(u','));
    EXPECT_EQ(shownTexts(), QStringList());
}

// A heading dragged to its place in "Selected" is where the line list shows
// its column after Save; the close box keeps the columns as they were.
TEST_F(HandOrderTest, ADraggedHeadingShowsItsColumnInItsNewPlace)
{
    const QStringList before = headings();
    ASSERT_EQ(before, QString("Cnst,Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,Pay").split(u','));
    prefsWindow *w = preferencesOn(1);
    ASSERT_NE(w, nullptr);
    // Gap 1 is the one between Ord and Line, so Pay would become the second heading.
    velktest::ListDriver(*w->columnsDesired()).handDrag(rowOf(w->columnsDesired(), "Pay"), 1);
    w->close();
    ASSERT_TRUE(closed());
    EXPECT_EQ(headings(), before);

    w = preferencesOn(1);
    ASSERT_NE(w, nullptr);
    velktest::ListDriver(*w->columnsDesired()).handDrag(rowOf(w->columnsDesired(), "Pay"), 1);
    QTest::mouseClick(w->SaveButtonC(), Qt::LeftButton);
    ASSERT_TRUE(closed());
    // Row 1 of the selected list is column 2 here, because Cnst comes before the chosen columns.
    EXPECT_EQ(headings(),
              QString("Cnst,Ord,Pay,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk").split(u','));
    // Moving a column leaves the order of the rows alone.
    EXPECT_EQ(column("Line"), QString("1,2,3,4,5,6").split(u','));
}
