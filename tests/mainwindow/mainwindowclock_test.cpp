// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEnterEvent>
#include <QLabel>
#include <QTimeZone>
#include <QTimer>

#include "appfixture.h"
#include "mainwindow/bidclosing.h"
#include "mainwindow/mainwindow.h"
#include "settings/velkglobals.h"
#include "text/clock.h"
#include "text/date.h"

TEST(DaylightSavingPeriod, RunsFromTheSecondSundayOfMarchToTheFirstSundayOfNovemberInAnyYear)
{
    const struct
    {
        velk::Date at;
        bool inside;
    } cases[] = {
        // 2015: 8 March to 1 November, both at 02:00.
        {velk::Date(2015, 3, 8, 1, 59, 59), false},
        {velk::Date(2015, 3, 8, 2, 0, 0), true},
        {velk::Date(2015, 7, 4, 12, 0, 0), true},
        {velk::Date(2015, 11, 1, 1, 59, 59), true},
        {velk::Date(2015, 11, 1, 2, 0, 0), false},
        {velk::Date(2015, 1, 15), false},
        {velk::Date(2015, 12, 31, 23, 59, 59), false},
        // 2026, a year past any table: 8 March to 1 November.
        {velk::Date(2026, 3, 8, 1, 0, 0), false},
        {velk::Date(2026, 3, 8, 2, 0, 0), true},
        {velk::Date(2026, 10, 31, 23, 0, 0), true},
        {velk::Date(2026, 11, 1, 2, 0, 0), false},
        // 2030: March begins on a Friday (10 March), November on a Friday (3 November).
        {velk::Date(2030, 3, 9, 12, 0, 0), false},
        {velk::Date(2030, 3, 10, 2, 0, 0), true},
        {velk::Date(2030, 11, 3, 1, 59, 59), true},
        {velk::Date(2030, 11, 3, 2, 0, 0), false},
        // A month whose first day is a Sunday: 2026 has none in March, 2020 has
        // 1 March a Sunday, so the second Sunday is the 8th.
        {velk::Date(2020, 3, 1, 12, 0, 0), false},
        {velk::Date(2020, 3, 8, 2, 0, 0), true},
        // 1 November 2020 is a Sunday: the change comes that day.
        {velk::Date(2020, 11, 1, 1, 59, 59), true},
        {velk::Date(2020, 11, 1, 2, 0, 0), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bidclosing::inDaylightSavingTime(c.at), c.inside)
            << c.at.sqlDateTime().toStdString();
}

TEST(CompanyTime, IsGreenwichLessSixHoursOrFiveInSummerWhateverTheComputersZone)
{
    // 18:00 Greenwich on 5 May 2010, seen from three zones.
    const QDateTime greenwich(QDate(2010, 5, 5), QTime(18, 0), QTimeZone::utc());
    for (const int offsetHours : {0, 2, -7}) {
        const QDateTime seen = greenwich.toTimeZone(QTimeZone(offsetHours * 3600));
        EXPECT_EQ(bidclosing::companyTime(seen, true).sqlDateTime(),
                  QStringLiteral("2010-05-05 13:00:00"))
            << offsetHours;
        EXPECT_EQ(bidclosing::companyTime(seen, false).sqlDateTime(),
                  QStringLiteral("2010-05-05 12:00:00"))
            << offsetHours;
    }
}

TEST(BidClosingCountdown, SaysWhatIsLeftUntilNoonOnTheNinth)
{
    const struct
    {
        velk::Date nolt;
        const char *status;
        const char *remaining;
        bool lastDay;
    } cases[] = {
        {velk::Date(2010, 6, 1, 12, 0, 0), "Bids Closed", "", false},
        {velk::Date(2010, 6, 3, 23, 59, 59), "Bids Closed", "", false},
        // The opening instant itself is still closed; a second later it is open.
        {velk::Date(2010, 6, 4, 12, 0, 0), "Bids Closed", "", false},
        {velk::Date(2010, 6, 4, 12, 0, 1), "Bids Close In:", "4 Days 23 Hrs 59 Mins", false},
        // 2 days, 5 hours, 16 minutes and 10 seconds left.
        {velk::Date(2010, 6, 7, 6, 43, 50), "Bids Close In:", "2 Days 5 Hrs 17 Mins", false},
        // 1 day and 30 seconds left.
        {velk::Date(2010, 6, 8, 11, 59, 30), "Bids Close In:", "1 Day 1 Min", false},
        // 3 hours, 58 minutes and 30 seconds left.
        {velk::Date(2010, 6, 9, 8, 1, 30), "Bids Close In:", "3 Hrs 59 Mins", true},
        // Exactly one hour, and the minute count tops out at 59.
        {velk::Date(2010, 6, 9, 11, 0, 0), "Bids Close In:", "1 Hr 1 Min", true},
        {velk::Date(2010, 6, 9, 10, 0, 1), "Bids Close In:", "1 Hr 59 Mins", true},
        {velk::Date(2010, 6, 9, 11, 59, 15), "Bids Close In:", "1 Min", true},
        {velk::Date(2010, 6, 9, 12, 0, 0), "Bids Closed", "", false},
        {velk::Date(2010, 6, 30, 12, 0, 0), "Bids Closed", "", false},
    };
    for (const auto &c : cases) {
        const bidclosing::Countdown got = bidclosing::countdownAt(c.nolt);
        EXPECT_EQ(got.status, QString::fromLatin1(c.status)) << c.nolt.sqlDateTime().toStdString();
        EXPECT_EQ(got.remaining, QString::fromLatin1(c.remaining))
            << c.nolt.sqlDateTime().toStdString();
        EXPECT_EQ(got.lastDay, c.lastDay) << c.nolt.sqlDateTime().toStdString();
    }
}

class MainWindowClockTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        velk::Clock::setSource([this] { return now; });
        window = MainWindow::instance();
    }
    void TearDown() override
    {
        velk::Clock::setSource({});
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }
    // A tick of each timer, as the timers deliver them.
    void tick()
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(window->TimeDateTimer(), "timeout"));
        ASSERT_TRUE(QMetaObject::invokeMethod(window->countdown(), "timeout"));
    }
    QColor colour(const QLabel *label) const
    {
        return label->palette().color(QPalette::WindowText);
    }
    void enterTimeLabel()
    {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(window->StaticTextTime, &enter);
    }

    // Greenwich time, so that the test means the same on any machine.
    QDateTime now{QDate(2010, 6, 7), QTime(11, 43, 50), QTimeZone::utc()};
    MainWindow *window = nullptr;
};

TEST_F(MainWindowClockTest, TicksShowTheLocalClockAndTheCountdownWhichTurnsRedOnTheLastDay)
{
    EXPECT_EQ(window->TimeDateTimer()->interval(), 1000);
    EXPECT_TRUE(window->TimeDateTimer()->isActive());
    EXPECT_EQ(window->countdown()->interval(), 1000);
    EXPECT_EQ(window->StaticTextDate->text(), QStringLiteral("Date"));
    EXPECT_EQ(window->StaticTextTime->text(), QStringLiteral("Time"));
    // Before the first countdown tick the time label has no help tag.
    enterTimeLabel();
    EXPECT_TRUE(window->StaticTextTime->toolTip().isEmpty());
    const QColor black = colour(window->CountdownTimer);

    // 11:43:50 Greenwich in June is 06:43:50 company time: 2 days, 5 hours
    // and a little over 16 minutes to go.
    tick();
    const velk::Date local(now);
    EXPECT_EQ(window->StaticTextTime->text(), local.shortTime());
    EXPECT_EQ(window->StaticTextDate->text(), local.abbreviatedDate());
    EXPECT_TRUE(VelkGlobals::daylightSavingTime);
    ASSERT_TRUE(window->noltTime.has_value());
    EXPECT_EQ(window->noltTime->sqlDateTime(), QStringLiteral("2010-06-07 06:43:50"));
    EXPECT_EQ(window->bidOpenDate.sqlDateTime(), QStringLiteral("2010-06-04 12:00:00"));
    EXPECT_EQ(window->bidCloseDate.sqlDateTime(), QStringLiteral("2010-06-09 12:00:00"));
    EXPECT_EQ(window->BidsCloseIn->text(), QStringLiteral("Bids Close In:"));
    EXPECT_EQ(window->CountdownTimer->text(), QStringLiteral("2 Days 5 Hrs 17 Mins"));
    EXPECT_EQ(colour(window->CountdownTimer), black);
    enterTimeLabel();
    EXPECT_EQ(window->StaticTextTime->toolTip(), QStringLiteral("Nolt Time is 6:43 AM"));

    // The last day is red, and red it stays after the close.
    now = QDateTime(QDate(2010, 6, 9), QTime(16, 59, 30), QTimeZone::utc());
    tick();
    EXPECT_EQ(window->CountdownTimer->text(), QStringLiteral("1 Min"));
    EXPECT_EQ(colour(window->CountdownTimer), QColor(255, 0, 0));
    EXPECT_EQ(colour(window->BidsCloseIn), QColor(255, 0, 0));
    now = now.addSecs(30);
    tick();
    EXPECT_EQ(window->BidsCloseIn->text(), QStringLiteral("Bids Closed"));
    EXPECT_EQ(window->CountdownTimer->text(), QString());
    EXPECT_EQ(colour(window->BidsCloseIn), QColor(255, 0, 0));
}

TEST_F(MainWindowClockTest, TheCompanyOffsetChangesWithDaylightSavingTimeWhileTheWindowRuns)
{
    // Local time here is the machine's: the flag follows the local calendar.
    const auto localAt = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2015, month, day), QTime(hour, minute));
    };
    const struct
    {
        QDateTime at;
        bool daylightSaving;
    } cases[] = {
        {localAt(3, 8, 1, 59), false},
        {localAt(3, 8, 2, 0), true},
        {localAt(11, 1, 1, 59), true},
        {localAt(11, 1, 2, 0), false},
    };
    for (const auto &c : cases) {
        now = c.at;
        tick();
        EXPECT_EQ(VelkGlobals::daylightSavingTime, c.daylightSaving)
            << c.at.toString(Qt::ISODate).toStdString();
        const QDateTime utc = c.at.toUTC();
        const qint64 offset =
            velk::Date(utc.date(), utc.time()).totalSeconds() - window->noltTime->totalSeconds();
        EXPECT_EQ(offset, c.daylightSaving ? 5 * 3600 : 6 * 3600)
            << c.at.toString(Qt::ISODate).toStdString();
    }
}
