// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimer>

#include "appfixture.h"
#include "framework/clock.h"
#include "framework/date.h"
#include "mainwindow/mainwindow.h"
#include "settings/velkglobals.h"

TEST(DaylightSavingPeriod, FromTheSecondSundayOfMarchToTheFirstSundayOfNovember)
{
    const struct
    {
        velk::Date at;
        bool inside;
    } cases[] = {
        // 2009: 8 March to 1 November, both at 02:00.
        {velk::Date(2009, 3, 8, 1, 59, 59), false},
        {velk::Date(2009, 3, 8, 2, 0, 0), true},
        {velk::Date(2009, 7, 4, 12, 0, 0), true},
        {velk::Date(2009, 11, 1, 1, 59, 59), true},
        {velk::Date(2009, 11, 1, 2, 0, 0), false},
        {velk::Date(2009, 1, 15), false},
        {velk::Date(2009, 12, 31, 23, 59, 59), false},
        // 2016: 13 March to 6 November.
        {velk::Date(2016, 3, 12, 23, 0, 0), false},
        {velk::Date(2016, 3, 13, 3, 0, 0), true},
        {velk::Date(2016, 11, 5, 23, 0, 0), true},
        {velk::Date(2016, 11, 6, 2, 0, 0), false},
        // On the 31st of a month the table's days still hold: the end stays
        // in November.
        {velk::Date(2012, 12, 31, 12, 0, 0), false},
        {velk::Date(2012, 10, 31, 12, 0, 0), true},
        // A year the table does not hold: the bounds fall on the date's own
        // day number of March and November.
        {velk::Date(2030, 3, 20, 1, 0, 0), false},
        {velk::Date(2030, 3, 20, 2, 0, 0), true},
        {velk::Date(2030, 11, 20, 1, 59, 59), true},
        {velk::Date(2030, 11, 20, 2, 0, 0), false},
        {velk::Date(2030, 2, 20, 12, 0, 0), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MainWindow::inDaylightSavingTime(c.at), c.inside)
            << c.at.sqlDate().toStdString() << ' ' << c.at.hour();
}

using MainWindowClockTest = AppTest;

TEST_F(MainWindowClockTest, EveryCountdownTickSetsTheDaylightSavingFlagBothWays)
{
    MainWindow *main = MainWindow::instance();
    ASSERT_NE(main->countdown(), nullptr);
    EXPECT_EQ(main->countdown()->interval(), 1000);
    EXPECT_TRUE(main->countdown()->isActive());

    QDateTime now(QDate(2010, 6, 1), QTime(9, 0));
    velk::Clock::setSource([&now] { return now; });
    VelkGlobals::daylightSavingTime = false;
    // The timer's own signal, as a tick delivers it.
    ASSERT_TRUE(QMetaObject::invokeMethod(main->countdown(), "timeout"));
    EXPECT_TRUE(VelkGlobals::daylightSavingTime);

    now = QDateTime(QDate(2010, 12, 1), QTime(9, 0));
    main->countdown_Action();
    EXPECT_FALSE(VelkGlobals::daylightSavingTime);
    velk::Clock::setSource({});
}
