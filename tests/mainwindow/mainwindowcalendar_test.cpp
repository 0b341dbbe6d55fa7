// clang-format off
#include "support/testsupport.h"
#include "support/windows.h"
// clang-format on

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "appfixture.h"
#include "calendar/monthcalendar.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "monthfixture.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "text/clock.h"
#include "widgets/messages.h"

namespace {

// The first row whose line flies pairings, and that line.
int flyingRow(const MainWindow &w)
{
    // RowTag gives the index of a row's line in AllLines, so a row number must not be used as a
    // line index. The result here is a row, or -1 when no listed line qualifies, which callers
    // rule out before they click.
    for (int row = 0; row < w.ListBox1->ListCount(); ++row) {
        const Lines &line = *w.month().AllLines.at(w.ListBox1->RowTag(row));
        // A line of type "R" is passed over even if it names pairings.
        if (!line.myPairings.isEmpty() && line.myLineType != QLatin1String("R"))
            return row;
    }
    return -1;
}

const GridCell *cellOf(const MonthCalendar &calendar, const velk::Date &day)
{
    // Only the calendar day is compared, so a date that carries a time still finds its cell. The
    // tests grab the window or the calendar first, so that the cells come from a fresh drawing.
    for (const GridCell &cell : calendar.lastGrid().cells) {
        if (cell.date.date() == day.date())
            return &cell;
    }
    return nullptr;
}

} // namespace

// Opens the main window on a generated March package, with the clock fixed in February 2010 and a
// three-day vacation set. Presses on pairings are recorded in shownPairings.
class MainWindowCalendarTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        // A March package opened in February is that year's.
        velk::Clock::setSource([] { return QDateTime(QDate(2010, 2, 15), QTime(10, 30)); });
        // Both ends count: 22 to 24 March makes 3 vacation days. They are set before open(),
        // because the window expands them as it is created.
        prefsModule::myVacation1a = QStringLiteral("03/22/2010");
        prefsModule::myVacation1b = QStringLiteral("03/24/2010");
    }
    void TearDown() override
    {
        // The clock's source and the globals outlive a test, so both are put back before the base
        // class tears down.
        velk::Clock::setSource({});
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }
    MainWindow *open()
    {
        package = writeMonth(3, 12);
        // This must name the package before instance() creates the window, which then opens that
        // month.
        prefsModule::myLastBidFileOpened = package.packageId;
        MainWindow *w = MainWindow::instance();
        // Takes away the messages of the start, so that later checks see just what the test itself
        // caused.
        shownTexts();
        // Stands in for the pairing window: name and start date are noted and nothing opens.
        w->showPairingWindow = [this](const QString &name, std::optional<velk::Date> start) {
            shownPairings.append({name, start});
        };
        w->show();
        return w;
    }
    void clickRow(MainWindow *w, int row)
    {
        QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {},
                          w->ListBox1->rowRect(row).center());
    }

    PackageGen::Package package;
    QList<std::pair<QString, std::optional<velk::Date>>> shownPairings;
};

TEST_F(MainWindowCalendarTest, TheSelectedLinesMonthAndAPressOnADayOpenItsPairing)
{
    MainWindow *w = open();
    // The vacation periods were expanded as the window opened.
    EXPECT_EQ(VelkGlobals::myVacationDates.size(), 3);
    EXPECT_EQ(VelkGlobals::vacationBlock1.size(), 3);
    EXPECT_EQ(w->Calendar1->CalendarDate->sqlDate(), QStringLiteral("2010-03-01"));

    const int row = flyingRow(*w);
    ASSERT_GE(row, 0);
    clickRow(w, row);
    const Lines &line = *w->month().AllLines.at(w->ListBox1->RowTag(row));
    EXPECT_EQ(w->LineNumber->text(), QString::number(line.myLineNumber));
    qsizetype days = 0;
    // Adds up the days of the line's pairings. Two pairings of 3 and 4 days would give 7 days,
    // hence 21 calendar events and 7 entries in each export list.
    for (const QString &name : line.myPairings)
        days += w->month().AllTrips.value(name)->myTripLength;
    EXPECT_EQ(w->Calendar1->Events.size(), 3 * days);
    EXPECT_EQ(w->calendarExport.iCalSummary.size(), days);
    EXPECT_EQ(w->calendarExport.iCalEventDate.size(), days);
    EXPECT_EQ(w->calendarExport.iCalDescription.size(), days);

    // The calendar is drawn; a press on the last pairing's first day opens it.
    const QImage shot = w->grab().toImage();
    velktest::savePicture(shot, QStringLiteral("velk-mainwindow-calendar"));
    EXPECT_EQ(prefsModule::myFirstOfMonth->sqlDate(), QStringLiteral("2010-03-01"));
    // myPairDays runs parallel to myPairings and holds the day of the month on which each pairing
    // starts, so the last entries of both belong together.
    const velk::Date start(2010, 3, line.myPairDays.last());
    const GridCell *cell = cellOf(*w->Calendar1, start);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(w->Calendar1, Qt::LeftButton, {},
                      QPoint(cell->eventsX + 10, cell->eventsY + 30));
    ASSERT_EQ(shownPairings.size(), 1);
    EXPECT_EQ(shownPairings[0].first, line.myPairings.last());
    // A press on a day passes the start date along, because the same pairing can begin on several
    // days.
    ASSERT_TRUE(shownPairings[0].second.has_value());
    EXPECT_EQ(shownPairings[0].second->date(), start.date());

    // A press on the header band opens nothing.
    QTest::mouseClick(w->Calendar1, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(shownPairings.size(), 1);
    EXPECT_EQ(shownTexts(), QStringList());
}

TEST_F(MainWindowCalendarTest, ALineWithAPairingTheMonthLacksIsToldAndTheWindowStays)
{
    MainWindow *w = open();
    const int row = flyingRow(*w);
    ASSERT_GE(row, 0);
    const Lines &line = *w->month().AllLines.at(w->ListBox1->RowTag(row));
    // The line still names the pairing, so the lookup fails while the line is being shown. Taking
    // the last one lets the earlier pairings be added first.
    w->month().AllTrips.remove(line.myPairings.last());
    clickRow(w, row);
    const QStringList told = shownTexts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("The bid data is corrupt.")));
    EXPECT_EQ(MainWindow::openInstance(), w);
    EXPECT_TRUE(w->isVisible());
    // The pairings before the missing one are shown.
    EXPECT_EQ(w->calendarExport.iCalSummary.size() * 3, w->Calendar1->Events.size());
}

TEST_F(MainWindowCalendarTest, NewVacationDatesRepaintTheCalendar)
{
    MainWindow *w = open();
    // The same first and last day make a period of one day.
    prefsModule::myVacation1a = QStringLiteral("03/05/2010");
    prefsModule::myVacation1b = QStringLiteral("03/05/2010");
    w->refreshVacationDates();
    // One date, not four: the period from SetUp is replaced, not added to.
    ASSERT_EQ(VelkGlobals::myVacationDates.size(), 1);
    // Grabbing paints the calendar, so the cells read next reflect the new dates.
    w->Calendar1->grab();
    const GridCell *cell = cellOf(*w->Calendar1, velk::Date(2010, 3, 5));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->highlighted);
    // 22 March was a vacation day when the window opened and must have lost its highlight.
    EXPECT_FALSE(cellOf(*w->Calendar1, velk::Date(2010, 3, 22))->highlighted);
}
