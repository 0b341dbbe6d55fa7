// The line list's width after the pilot chooses more columns, on a screen
// with room for a wider window.
// clang-format off
#include "support/testsupport.h"
#include "support/windows.h"
// clang-format on

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/menubar1.h"
#include "app/windowlist.h"
#include "appfixture.h"
#include "calendar/monthcalendar.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "monthfixture.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "prefswindow/columnchoices.h"
#include "prefswindow/prefswindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "text/clock.h"

namespace {

class ListWidthTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        prefsWindow::install(*application);
        velk::Clock::setSource([] { return QDateTime(QDate(2010, 2, 15), QTime(10, 30)); });
        prefsModule::myLastBidFileOpened = writeMonth(3, 6).packageId;
    }
    void openMain()
    {
        main = MainWindow::instance();
        main->show();
        application->windows().bringToFront(main);
        application->updateMenus();
    }
    void TearDown() override
    {
        velk::Clock::setSource({});
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }

    // Edit > Preferences, its Columns tab, a double-click on each heading
    // in "Available", and Save.
    void addColumns(const QStringList &headings)
    {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        main->ListBox1->setFocus();
        QTest::keySequence(QApplication::focusWidget(),
                           MenuBar1::keySequence(QStringLiteral("Cmd+,")));
        prefsWindow *w = prefsWindow::openInstance();
        ASSERT_NE(w, nullptr);
        QTabBar *bar = w->prefsTabPanel()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        BrixListbox *available = w->columnsAvailable();
        for (const QString &heading : headings) {
            int row = 0;
            while (row < available->ListCount() && available->Cell(row, 0) != heading)
                ++row;
            ASSERT_LT(row, available->ListCount()) << heading.toStdString();
            const QPoint at = available->rowRect(row).center();
            QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(available->viewport(), Qt::LeftButton, {}, at);
        }
        QTest::mouseClick(w->SaveButtonC(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(prefsWindow::openInstance(), nullptr);
        QCoreApplication::processEvents();
    }

    // What keeps a column of the list from being seen whole: a scroll bar
    // across the list, a column past its right edge; empty when none does.
    QStringList hidden() const
    {
        QStringList faults;
        const BrixListbox &list = *main->ListBox1;
        if (list.horizontalScrollBar()->isVisible())
            faults.append(QStringLiteral("horizontal scroll bar"));
        for (int column = 0; column < list.ColumnCount(); ++column) {
            if (list.ColumnWidth(column) > 0 &&
                list.columnViewportPosition(column) + list.ColumnWidth(column) >
                    list.viewport()->width())
                faults.append(list.Heading(column));
        }
        if (list.columnViewportPosition(1) < 0)
            faults.append(QStringLiteral("Ord scrolled away"));
        return faults;
    }

    // Sixteen columns chosen, and, where width is not 0, the window's place
    // as the pilot left it.
    void chooseSixteenColumns(int width)
    {
        prefsModule::myColumnsDesired = prefscolumns::allHeadings().first(16);
        prefsModule::myColumnsDesiredListCount = 16;
        if (width == 0)
            return;
        velk::plistDict &place = application->prefs->root()
                                     .child(QStringLiteral("MainWindow"))
                                     .child(QStringLiteral("WindowPos"));
        place.SetInteger(QStringLiteral("left"), 40);
        place.SetInteger(QStringLiteral("top"), 60);
        place.SetInteger(QStringLiteral("width"), width);
        place.SetInteger(QStringLiteral("height"), 700);
    }

    MainWindow *main = nullptr;
};

} // namespace

TEST_F(ListWidthTest, AddedColumnsWidenTheWindowSoThatTheListShowsThemAll)
{
    openMain();
    ASSERT_EQ(hidden(), QStringList());
    const int before = main->width();

    addColumns({"DH", "CPay", "Legs", "MLegs", "OffV", "P/Day", "P/Duty"});
    ASSERT_EQ(main->ListBox1->ColumnCount(), 18);
    EXPECT_EQ(hidden(), QStringList());
    EXPECT_GT(main->width(), before);
    // The right side moved along with the window's edge, clear of the list.
    EXPECT_GT(main->Calendar1->x(), main->ListBox1->geometry().right());
    velktest::savePicture(main->grab(), QStringLiteral("velk-listwidth-seven-more"));

    // Every column, and the window is still no wider than its largest
    // width, 1500 pixels across its content.
    addColumns({"P/Hour", "P/TAFB", "PayT", "PayV", "Points", "VPay"});
    ASSERT_EQ(main->ListBox1->ColumnCount(), 24);
    EXPECT_EQ(hidden(), QStringList());
    EXPECT_LE(main->centralWidget()->width(), 1500);
    EXPECT_GT(main->Calendar1->x(), main->ListBox1->geometry().right());
    velktest::savePicture(main->grab(), QStringLiteral("velk-listwidth-every-column"));
}

// A window the pilot left wide enough for his columns opens as wide and
// where he left it.
TEST_F(ListWidthTest, AWindowWideEnoughForTheColumnsKeepsItsWidth)
{
    chooseSixteenColumns(1300);
    openMain();
    EXPECT_EQ(main->geometry().topLeft(), QPoint(40, 60));
    EXPECT_EQ(main->width(), 1300);
    EXPECT_EQ(hidden(), QStringList());
}

// The width the pilot gives the window stays his: neither a Sort nor the
// next start widens it again, though the list then scrolls across.
TEST_F(ListWidthTest, TheWidthThePilotChoseStaysAtSort)
{
    chooseSixteenColumns(0);
    openMain();
    main->resize(900, main->height());
    QCoreApplication::processEvents();
    ASSERT_EQ(main->width(), 900);
    QTest::mouseClick(main->resortBevelButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->width(), 900);
    EXPECT_EQ(main->ListBox1->ColumnCount(), 17);
    EXPECT_TRUE(main->ListBox1->horizontalScrollBar()->isVisible());
}

TEST_F(ListWidthTest, ASavedNarrowWidthOpensAsSaved)
{
    chooseSixteenColumns(900);
    openMain();
    EXPECT_EQ(main->geometry().topLeft(), QPoint(40, 60));
    EXPECT_EQ(main->width(), 900);
    EXPECT_EQ(main->ListBox1->ColumnCount(), 17);
}
