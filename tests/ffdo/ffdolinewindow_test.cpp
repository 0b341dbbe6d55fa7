// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "ffdo/ffdolinewindow.h"
#include "ffdo/ffdotext.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/lines.h"
#include "monthfixture.h"
#include "packagegen.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/textsfit.h"
#include "support/windows.h"
#include "text/textvalue.h"

// Runs the line copy command against a generated bid month and checks the window it opens. The
// fixture writes the month, opens the main window on it and selects rows in its list box. The
// expected text comes from ffdo::lineText, so these tests cover which line is listed and when, not
// the layout of the legs. The window is one shared instance, which a second request returns
// unchanged until it is closed.
class FFDOLineWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        const PackageGen::Package package = writeMonth(3, 12);
        // Set before the main window is asked for, so the month just written is the one it shows.
        prefsModule::myLastBidFileOpened = package.packageId;
        main = MainWindow::instance();
        // The tests select rows 0, 1 and 2, so at least three must exist.
        ASSERT_GT(main->ListBox1->ListCount(), 2);
        // Reading the messages also clears them; those from start-up must not count in a test.
        shownTexts();
    }
    void TearDown() override
    {
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }

    const Lines &lineOfRow(int row) const
    {
        // The row's tag, not the row number, is the index into AllLines.
        return *main->month().AllLines.at(main->ListBox1->RowTag(row));
    }
    QString listingOf(const Lines &line) const
    {
        return ffdo::lineText(line, main->month().AllTrips, velk::valInt(prefsModule::myBidYear),
                              main->month().folderMonthNumber);
    }
    void select(const QList<int> &rows)
    {
        // Sets each row on or off, so nothing stays selected from an earlier call and an empty
        // list clears the selection.
        for (int row = 0; row < main->ListBox1->ListCount(); ++row)
            main->ListBox1->setSelected(row, rows.contains(row));
    }

    MainWindow *main = nullptr;
};

TEST_F(FFDOLineWindowTest, RefusesWithoutASelectedLine)
{
    select({});
    // True even when the command refuses to copy.
    EXPECT_TRUE(main->FileFFDOLineCopy_Action());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You must select a line to copy.")});
    EXPECT_FALSE(FFDOLineWindow::openInstance());
}

// Of two selected rows the lower one's line is listed, from the open bid
// month and year; the window keeps that text while it stays open.
TEST_F(FFDOLineWindowTest, ListsTheLowestSelectedLineUntilItCloses)
{
    select({0, 2});
    const Lines &lower = lineOfRow(2);
    // The first pairing day is read below, so the line must have a pairing.
    ASSERT_GT(lower.pairCount(), 0);
    EXPECT_TRUE(main->FileFFDOLineCopy_Action());
    FFDOLineWindow *w = FFDOLineWindow::openInstance();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("FFDO Line %1").arg(lower.lineNumber()));
    const QString text = w->EditField1()->toPlainText();
    EXPECT_EQ(text, listingOf(lower));
    // Rows 0 and 2 must list differently, or the check above could not tell them apart.
    EXPECT_NE(text, listingOf(lineOfRow(0)));
    // The first leg is dated the first pairing's day of the bid month.
    const velk::Date first(velk::valInt(prefsModule::myBidYear), main->month().folderMonthNumber,
                           lower.myPairDays.first());
    EXPECT_TRUE(text.startsWith(ffdo::formatDate(first))) << text.toStdString();
    // Line breaks separate the legs; none follows the last.
    EXPECT_FALSE(text.endsWith(u'\n'));
    EXPECT_TRUE(shownTexts().isEmpty());

    w->copyPushButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

    // Another line and the command again: the open window, unchanged.
    select({1});
    EXPECT_TRUE(main->FileFFDOLineCopy_Action());
    EXPECT_EQ(FFDOLineWindow::openInstance(), w);
    EXPECT_EQ(w->EditField1()->toPlainText(), text);

    // Escape closes it; the next request lists the line now selected.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(FFDOLineWindow::openInstance());
    EXPECT_TRUE(main->FileFFDOLineCopy_Action());
    ASSERT_TRUE(FFDOLineWindow::openInstance());
    EXPECT_EQ(FFDOLineWindow::openInstance()->EditField1()->toPlainText(), listingOf(lineOfRow(1)));
}

TEST_F(FFDOLineWindowTest, KeepsItsWidthAndItsTextsFit)
{
    select({0});
    main->FileFFDOLineCopy_Action();
    FFDOLineWindow *w = FFDOLineWindow::openInstance();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->centralWidget()->size(), FFDOLineWindow::kDesignSize);
    EXPECT_EQ(velktest::textFaults(w), QStringList());
    velktest::savePicture(w->grab(), QStringLiteral("ffdo-line"));

    // Taller within its limits; the buttons follow the bottom edge.
    const int bar = w->height() - FFDOLineWindow::kDesignSize.height();
    w->resize(900, FFDOLineWindow::kMaximumHeight + bar + 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->centralWidget()->size(),
              QSize(FFDOLineWindow::kDesignSize.width(), FFDOLineWindow::kMaximumHeight));
    // QRect::bottom() is one less than top plus height. At a height of 650 the button ends at 628,
    // so bottom() is 627, and the gap of 22 stays the same when taller.
    EXPECT_EQ(w->copyPushButton()->geometry().bottom(),
              FFDOLineWindow::kMaximumHeight - (650 - 628) - 1);
    // The text area takes all the added height: 555 at 650, then one more for each pixel.
    EXPECT_EQ(w->EditField1()->height(), 555 + FFDOLineWindow::kMaximumHeight - 650);
}
