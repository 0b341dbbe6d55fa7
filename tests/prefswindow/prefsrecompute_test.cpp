// What a Save brings up to date in the windows that are open.
// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/windowlist.h"
#include "framework/clock.h"
#include "framework/messages.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "monthfixture.h"
#include "prefsfixture.h"
#include "prefswindow/prefswindow.h"
#include "scoring/vacation.h"
#include "scoring/vacationtext.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "webbid/submitbids.h"

namespace {

// What the month calendar does with the vacation settings: each period
// with two dates becomes its block of days.
void expandVacationSettings()
{
    using namespace prefsModule;
    const std::pair<const QString *, const QString *> periods[] = {{&myVacation1a, &myVacation1b},
                                                                   {&myVacation2a, &myVacation2b},
                                                                   {&myVacation3a, &myVacation3b},
                                                                   {&myVacation4a, &myVacation4b},
                                                                   {&myVacation5a, &myVacation5b}};
    QList<velk::Date> *blocks[] = {&VelkGlobals::vacationBlock1, &VelkGlobals::vacationBlock2,
                                   &VelkGlobals::vacationBlock3, &VelkGlobals::vacationBlock4,
                                   &VelkGlobals::vacationBlock5};
    for (int k = 0; k < 5; ++k) {
        const auto from = scoring::vacationDate(*periods[k].first);
        const auto to = scoring::vacationDate(*periods[k].second);
        *blocks[k] = from && to ? scoring::expandVacationPeriod(*from, *to) : QList<velk::Date>();
    }
}

class PrefsRecomputeTest : public PrefsWindowTest
{
protected:
    void SetUp() override
    {
        PrefsWindowTest::SetUp();
        velk::Clock::setSource([] { return QDateTime(QDate(2010, 2, 15), QTime(10, 30)); });
        const PackageGen::Package package = writeMonth(3);
        prefsModule::myLastBidFileOpened = package.packageId;
        main = MainWindow::instance();
        application->windows().bringToFront(main);
        ASSERT_EQ(main->month().AllLines.size(), 12);
        main->refreshVacationDates = [this] {
            steps.append(QStringLiteral("refresh"));
            expandVacationSettings();
        };
        main->resortLineList = [this, resort = main->resortLineList] {
            steps.append(QStringLiteral("resort"));
            if (resort)
                resort();
        };
    }
    void TearDown() override
    {
        velk::Clock::setSource({});
        PrefsWindowTest::TearDown();
    }

    QList<double> vacationPays() const
    {
        QList<double> pays;
        for (const auto &line : main->month().AllLines)
            pays.append(line->myVacationPay);
        return pays;
    }

    MainWindow *main = nullptr;
    QStringList steps;
};

} // namespace

struct EditCase
{
    const char *name;
    std::function<void(prefsWindow *)> edit;
    bool recomputes;
    bool changesVacationPay;
};

class SaveWithMainWindow : public PrefsRecomputeTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(SaveWithMainWindow, RecomputesTheLinesOnlyAfterAChange)
{
    const QList<double> before = vacationPays();
    prefsWindow *w = window();
    w->show();
    GetParam().edit(w);
    w->SaveButtonC()->click();
    ASSERT_TRUE(closed());
    const bool recomputes = GetParam().recomputes;
    const QStringList expected =
        recomputes ? QStringList{QStringLiteral("refresh"), QStringLiteral("resort")}
                   : QStringList{QStringLiteral("refresh")};
    EXPECT_EQ(steps, expected);
    for (const auto &line : main->month().AllLines)
        EXPECT_DOUBLE_EQ(line->myTotalLinePay, line->myVacationLinePay + line->myCarryOutPay);
    // A second Save without edits recomputes nothing: the flags were cleared.
    steps.clear();
    window()->SaveButtonG()->click();
    EXPECT_EQ(steps, QStringList(QStringLiteral("refresh")));
    if (GetParam().changesVacationPay)
        EXPECT_NE(vacationPays(), before);
    else
        EXPECT_EQ(vacationPays(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, SaveWithMainWindow,
    ::testing::Values(EditCase{"Nothing", [](prefsWindow *) {}, false, false},
                      EditCase{"NameOnly",
                               [](prefsWindow *w) {
                                   w->FirstNameField()->setText(QStringLiteral("Ann"));
                               },
                               false, false},
                      EditCase{"VacationDates",
                               [](prefsWindow *w) {
                                   typeInto(w->vacation1a(), QStringLiteral("03102010"));
                                   typeInto(w->vacation1b(), QStringLiteral("03162010"));
                               },
                               true, true},
                      EditCase{"ColumnMoved",
                               [](prefsWindow *w) {
                                   w->columnsAvailable()->setListIndex(0);
                                   w->columnsAvailable_DoubleClick();
                               },
                               true, false},
                      EditCase{"ColumnsReset",
                               [](prefsWindow *w) {
                                   velk::Messages::setNextAnswer(0);
                                   w->resetPushButton()->click();
                                   velk::Messages::takeShown();
                               },
                               true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrefsRecomputeTest, AFailedDateCheckKeepsTheChangeForTheNextSave)
{
    prefsWindow *w = window();
    w->show();
    typeInto(w->vacation1a(), QStringLiteral("03102010"));
    typeInto(w->vacation1b(), QStringLiteral("0316"));
    w->SaveButtonV()->click();
    EXPECT_EQ(shownTexts(), QStringList(QStringLiteral("Invalid date format.")));
    EXPECT_EQ(steps, QStringList());
    typeInto(w->vacation1b(), QStringLiteral("03162010"));
    w->SaveButtonV()->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("refresh"), QStringLiteral("resort")}));
    EXPECT_EQ(VelkGlobals::vacationBlock1.size(), 7);
    int onVacation = 0;
    for (const auto &line : main->month().AllLines)
        onVacation += line->myVacationDates.size() == 7 ? 1 : 0;
    EXPECT_EQ(onVacation, main->month().AllLines.size());
}

TEST_F(PrefsRecomputeTest, TheOpenSubmissionDialogShowsTheNewAvoidancePilots)
{
    VelkGlobals::submitBidSeat = QStringLiteral("FO");
    prefsModule::myAvoidance1 = QStringLiteral("111111");
    submitBidsFO *submission = submitBidsFO::instance();
    submission->show();
    EXPECT_EQ(submission->BH1()->text(), QStringLiteral("111111"));
    prefsWindow *w = window();
    w->show();
    typeInto(w->avoidance1(), QStringLiteral("123456"));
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
    w->columnsDesired()->setListIndex(9); // "Pay" goes
    w->columnsDesired_DoubleClick();
    EXPECT_EQ(shownTexts(), QStringList(QStringLiteral("You cannot remove the Line column.")));
    w->SaveButtonC()->click();
    ASSERT_TRUE(closed());

    const BrixListbox &list = main->lineList().ListBox1();
    QStringList headings;
    for (int column = 0; column < list.ColumnCount(); ++column)
        headings.append(list.Heading(column));
    EXPECT_EQ(headings, QString("Cnst,Ord,Line,Lock,A/P,Off,Trips,T234,Chgs,Blk,DH").split(u','));
    EXPECT_EQ(list.ListCount(), 12);
}
