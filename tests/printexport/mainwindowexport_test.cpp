// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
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
};

TEST_F(MainWindowExportTest, TheSelectedLinesDaysGoToTheCalendarOncePerDay)
{
    const PackageGen::Package package = writeMonth(3, 12);
    prefsModule::myLastBidFileOpened = package.packageId;
    MainWindow *w = MainWindow::instance();
    w->show();
    shownTexts();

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
        EXPECT_TRUE(w->FileExporttoICal_Action());
        CalendarExportWindow *exporter =
            CalendarExportWindow::openInstance(CalendarExportWindow::Kind::Line);
        ASSERT_TRUE(exporter);
        EXPECT_EQ(exporter->windowTitle(),
                  QStringLiteral("Export Line %1 to iCal").arg(line.myLineNumber));
        exporter->Export()->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownTexts().size(), 1);
    }

    const QList<icalread::Event> events =
        icalread::events(QDir(velk::dataRoot()).filePath(QStringLiteral("Calendars/Velk.ics")));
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
