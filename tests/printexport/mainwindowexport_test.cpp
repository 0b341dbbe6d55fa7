// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include "appfixture.h"
#include "framework/clock.h"
#include "framework/files.h"
#include "icalread.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "monthfixture.h"
#include "printexport/calendarexportwindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"

class MainWindowExportTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        velk::Clock::setSource([] { return QDateTime(QDate(2010, 2, 15), QTime(10, 30)); });
    }
    void TearDown() override
    {
        velk::Clock::setSource({});
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }

    // The main window on a small March month.
    MainWindow *openMonth()
    {
        const PackageGen::Package package = writeMonth(3, 12);
        prefsModule::myLastBidFileOpened = package.packageId;
        MainWindow *w = MainWindow::instance();
        w->show();
        shownTexts();
        return w;
    }
    // The export command, its window titled for the line of that number, and
    // Export pressed; the pilot is told how it went.
    void exportLine(MainWindow *w, qint32 number)
    {
        EXPECT_TRUE(w->FileExporttoICal_Action());
        CalendarExportWindow *exporter =
            CalendarExportWindow::openInstance(CalendarExportWindow::Kind::Line);
        ASSERT_TRUE(exporter);
        EXPECT_EQ(exporter->windowTitle(), QStringLiteral("Export Line %1 to iCal").arg(number));
        exporter->Export()->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownTexts().size(), 1);
    }
    static QList<icalread::Event> calendarVelk()
    {
        return icalread::events(
            QDir(velk::dataRoot()).filePath(QStringLiteral("Calendars/Velk.ics")));
    }
};

TEST_F(MainWindowExportTest, TheSelectedLinesDaysGoToTheCalendarOncePerDay)
{
    MainWindow *w = openMonth();
    EXPECT_TRUE(w->FileExporttoICal_Action());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You must select a line to export.")});
    EXPECT_FALSE(CalendarExportWindow::openInstance(CalendarExportWindow::Kind::Line));

    // The first line that flies something.
    int row = 0;
    while (row < w->ListBox1->ListCount() &&
           w->month().AllLines.at(w->ListBox1->RowTag(row))->myPairings.isEmpty())
        ++row;
    ASSERT_LT(row, w->ListBox1->ListCount());
    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {},
                      w->ListBox1->rowRect(row).center());
    const Lines &line = *w->month().AllLines.at(w->ListBox1->RowTag(row));
    ASSERT_FALSE(w->calendarExport.iCalSummary.isEmpty());

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        exportLine(w, line.myLineNumber);
    }

    const QList<icalread::Event> events = calendarVelk();
    const LineCalendarExport &days = w->calendarExport;
    ASSERT_EQ(events.size(), days.iCalSummary.size());
    QSet<QDate> seen;
    for (qsizetype i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].start, days.iCalEventDate[i].date());
        EXPECT_EQ(events[i].summary, days.iCalSummary[i]);
        EXPECT_EQ(events[i].description,
                  QString(days.iCalDescription[i]).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        seen.insert(events[i].start);
    }
    EXPECT_EQ(seen.size(), events.size());
}

// With two rows selected the window names the lower row's line and sends
// that line's days, whichever line the main window's calendar shows (the
// row clicked last).
TEST_F(MainWindowExportTest, TheLineTheTitleNamesIsTheLineExported)
{
    MainWindow *w = openMonth();
    const BidMonth &month = w->month();
    // The days a line flies, worked out from its pairings' start days and
    // lengths in the bid month.
    const auto daysOf = [&](int row) {
        const Lines &line = *month.AllLines.at(w->ListBox1->RowTag(row));
        QSet<QDate> days;
        for (qsizetype i = 0; i < line.myPairings.size(); ++i) {
            const QDate start =
                QDate(month.bidYear, month.folderMonthNumber, 1).addDays(line.myPairDays[i] - 1);
            for (int k = 0; k < month.AllTrips.value(line.myPairings[i])->myTripLength; ++k)
                days.insert(start.addDays(k));
        }
        return days;
    };
    int upper = 0;
    while (upper < w->ListBox1->ListCount() && daysOf(upper).isEmpty())
        ++upper;
    int lower = upper + 1;
    while (lower < w->ListBox1->ListCount() &&
           (daysOf(lower).isEmpty() || daysOf(lower) == daysOf(upper)))
        ++lower;
    ASSERT_LT(lower, w->ListBox1->ListCount());
    const Lines &line = *month.AllLines.at(w->ListBox1->RowTag(lower));

    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {},
                      w->ListBox1->rowRect(lower).center());
    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      w->ListBox1->rowRect(upper).center());
    ASSERT_EQ(w->LineNumber->text(),
              QString::number(month.AllLines.at(w->ListBox1->RowTag(upper))->myLineNumber));

    exportLine(w, line.myLineNumber);
    QSet<QDate> exported;
    for (const icalread::Event &e : calendarVelk())
        exported.insert(e.start);
    EXPECT_EQ(exported, daysOf(lower));
}
