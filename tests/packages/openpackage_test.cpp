// The package chosen in the open-package dialog, handed to its window: the
// month on screen saved first, the new one loaded once.
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/viewlinestextwindow.h"
#include "app/windowlist.h"
#include "disk/files.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "packages/openexistingbid.h"
#include "packagesfixture.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "support/windows.h"
#include "widgets/messages.h"

namespace {

QString folderOf(const QString &packageId)
{
    return velk::dataRoot() + u'/' + packageId;
}

bool hasSavedFiles(const QString &packageId)
{
    return QFileInfo::exists(folderOf(packageId) + QStringLiteral("/Sort Order")) &&
           QFileInfo::exists(folderOf(packageId) + QStringLiteral("/Overlap Data"));
}

// Chooses a package in the dialog as the pilot would and presses OK.
void choose(const QString &packageId)
{
    OpenExistingBid *d = OpenExistingBid::instance();
    (packageId.startsWith(u'F') ? d->FirstOfficer() : d->Captain())->click();
    (packageId.at(1) == u'B' ? d->secondRound() : d->Monthly())->click();
    const QList<QListWidgetItem *> rows =
        d->ListBox1()->findItems(packageId.mid(2, 3), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    d->ListBox1()->setCurrentItem(rows.first());
    const QString months = QStringLiteral("123456789ABC");
    d->month(int(months.indexOf(packageId.at(5))) + 1)->click();
    d->OK()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class OpenPackageTest : public PackagesTest
{
protected:
    MainWindow *openInMainWindow(const QString &packageId)
    {
        prefsModule::myLastBidFileOpened = packageId;
        MainWindow *main = MainWindow::instance();
        application->windows().bringToFront(main);
        return main;
    }
    viewLinesTextWindow *openInLinesView(const QString &packageId)
    {
        prefsModule::myLastBidFileOpened = packageId;
        viewLinesTextWindow *view = viewLinesTextWindow::instance();
        application->windows().bringToFront(view);
        return view;
    }
};

// Whichever window was on screen, the monthly package is read once, in the
// main window, and the package on screen before has its files written.
TEST_F(OpenPackageTest, AMonthlyPackageIsLoadedOnceInTheMainWindow)
{
    const QString before = writePackage(12);
    const QString chosen = writePackage(11);
    const QString blank = writeLinesText(QStringLiteral("CBATL9.737"), "LINE 1");
    const struct
    {
        const char *onScreen;
        std::function<void()> open;
        bool savesBefore;
    } cases[] = {
        {"main window", [&] { openInMainWindow(before); }, true},
        {"lines text view", [&] { openInLinesView(blank); }, false},
    };
    for (const auto &c : cases) {
        c.open();
        LoadingWindowCount loading;
        shownTexts();
        choose(chosen);
        EXPECT_EQ(loading.shown, 1) << c.onScreen;
        EXPECT_EQ(shownTexts(), QStringList()) << c.onScreen;
        MainWindow *main = MainWindow::openInstance();
        ASSERT_NE(main, nullptr) << c.onScreen;
        EXPECT_EQ(main->folderName, chosen) << c.onScreen;
        EXPECT_TRUE(main->monthComplete()) << c.onScreen;
        EXPECT_EQ(application->windows().frontWindow(), main) << c.onScreen;
        EXPECT_EQ(viewLinesTextWindow::openInstance(), nullptr) << c.onScreen;
        EXPECT_EQ(hasSavedFiles(before), c.savesBefore) << c.onScreen;
        EXPECT_FALSE(hasSavedFiles(chosen)) << c.onScreen;
        main->close();
        deleteAllWindows();
        QDir(folderOf(before)).remove(QStringLiteral("Sort Order"));
        QDir(folderOf(before)).remove(QStringLiteral("Overlap Data"));
        QDir(folderOf(chosen)).remove(QStringLiteral("Sort Order"));
        QDir(folderOf(chosen)).remove(QStringLiteral("Overlap Data"));
    }
}

// Reopening the month on screen reads back the order the pilot left it in.
TEST_F(OpenPackageTest, ReopeningTheMonthOnScreenKeepsThePilotsBidOrder)
{
    const QString month = writePackage(12);
    MainWindow *main = openInMainWindow(month);
    QList<qint32> order = main->lineList().rowTags();
    ASSERT_EQ(order.size(), 12);
    // The pilot moves the last line to the top.
    main->ListBox1->RemoveRow(11);
    main->ListBox1->InsertRow(0);
    main->ListBox1->setRowTag(0, order.last());
    order.prepend(order.takeLast());
    LoadingWindowCount loading;
    choose(month);
    EXPECT_EQ(loading.shown, 1);
    EXPECT_EQ(MainWindow::openInstance(), main);
    EXPECT_EQ(main->lineList().rowTags(), order);
}

// A second-round package goes to the lines text view, made or reloaded;
// the main window closes only once the view is up, its month saved.
TEST_F(OpenPackageTest, ASecondRoundPackageGoesToTheLinesTextView)
{
    const QString monthly = writePackage(12);
    const QString first = writeLinesText(QStringLiteral("CBATL9.737"), "LINE 1");
    const QString chosen = writeLinesText(QStringLiteral("FBPHXC.737"), "LINE 7");

    openInMainWindow(monthly);
    choose(chosen);
    EXPECT_EQ(MainWindow::openInstance(), nullptr);
    EXPECT_TRUE(hasSavedFiles(monthly));
    viewLinesTextWindow *view = viewLinesTextWindow::openInstance();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("PHXFON.TXT"));
    EXPECT_EQ(application->windows().frontWindow(), view);
    velk::plist saved(settingsFile());
    EXPECT_EQ(saved.root().GetString(QStringLiteral("lastBidFileOpened")), chosen);

    choose(first);
    EXPECT_EQ(viewLinesTextWindow::openInstance(), view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("ATLCPN.TXT"));
    EXPECT_EQ(view->EditField1()->toPlainText(), QStringLiteral("LINE 1"));
}

// When the month on screen cannot be written and holds his edits (he is
// asked, and Return stays), or the chosen package has nothing to show, the
// pilot is told and keeps the month on screen.
TEST_F(OpenPackageTest, TheMonthOnScreenStaysWhenItCannotBeSavedOrTheChosenOneNotShown)
{
    const QString onScreen = writePackage(12);
    const QString monthly = writePackage(11);
    makeFolder(QStringLiteral("CBATL9.737"));
    const struct
    {
        const char *name;
        QString chosen;
        bool unwritable;
        QString message;
        bool dialogStays;
    } cases[] = {
        {"unwritable", monthly, true,
         QStringLiteral("Velk could not save your changes. Open the other month without saving "
                        "them?"),
         true},
        {"no lines text", QStringLiteral("CBATL9.737"), false,
         QStringLiteral("File doesn't exist."), false},
    };
    for (const auto &c : cases) {
        // A folder of his stands where the bid order goes.
        if (c.unwritable) {
            QFile::remove(folderOf(onScreen) + QStringLiteral("/Sort Order"));
            QDir().mkpath(folderOf(onScreen) + QStringLiteral("/Sort Order/x"));
        }
        MainWindow *main = openInMainWindow(onScreen);
        if (c.unwritable) {
            // The pilot moves the last line to the top.
            const qint32 last = main->ListBox1->RowTag(11);
            main->ListBox1->RemoveRow(11);
            main->ListBox1->InsertRow(0);
            main->ListBox1->setRowTag(0, last);
        }
        LoadingWindowCount loading;
        shownTexts();
        choose(c.chosen);
        const QStringList shown = shownTexts();
        ASSERT_EQ(shown.size(), 1) << c.name << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith(c.message)) << c.name << shown.join(u'\n').toStdString();
        EXPECT_EQ(loading.shown, 0) << c.name;
        EXPECT_EQ(MainWindow::openInstance(), main) << c.name;
        EXPECT_EQ(main->folderName, onScreen) << c.name;
        EXPECT_EQ(prefsModule::myLastBidFileOpened, onScreen) << c.name;
        EXPECT_EQ(OpenExistingBid::openInstance() != nullptr, c.dialogStays) << c.name;
        if (OpenExistingBid *d = OpenExistingBid::openInstance())
            d->Cancel_Action();
        QDir(folderOf(onScreen) + QStringLiteral("/Sort Order")).removeRecursively();
        deleteAllWindows();
    }
}

// A month left on whose package is not there (a remembered month since
// removed, or the month of another domicile) cannot be opened: OK is greyed
// and Return and a click do nothing, and the month on screen stays. Nor
// does a package that went after the months were shown, or one without its
// pairings, take the place of the month on screen.
TEST_F(OpenPackageTest, OKRefusesAMonthWithoutItsPackageAndTheMonthOnScreenStays)
{
    const QString onScreen = writePackage(12);
    const QString there = writePackage(11);
    const QString goes = writePackage(9);
    makeFolder(QStringLiteral("CDATL3.737"));
    MainWindow *main = openInMainWindow(onScreen);
    const QString title = main->windowTitle();
    const int rows = main->ListBox1->ListCount();
    ASSERT_GT(rows, 0);
    prefsModule::myBidDomicile = QStringLiteral("ATL");
    prefsModule::myBidOctober = true;
    application->dispatch(QStringLiteral("FileOpenBid"));
    QPointer<OpenExistingBid> d = OpenExistingBid::openInstance();
    ASSERT_NE(d, nullptr);
    shownTexts();
    const auto monthOnScreenStays = [&](const char *step, bool dialogOpen) {
        EXPECT_EQ(MainWindow::openInstance(), main) << step;
        EXPECT_EQ(main->folderName, onScreen) << step;
        EXPECT_EQ(main->windowTitle(), title) << step;
        EXPECT_EQ(main->ListBox1->ListCount(), rows) << step;
        EXPECT_EQ(prefsModule::myLastBidFileOpened, onScreen) << step;
        EXPECT_EQ(!d.isNull() && OpenExistingBid::openInstance() == d, dialogOpen) << step;
    };
    const auto pressReturn = [&d] {
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d.data(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto clickRow = [&d](const char *domicile) {
        QListWidget *list = d->ListBox1();
        const QList<QListWidgetItem *> found =
            list->findItems(QString::fromLatin1(domicile), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
    };

    // The remembered October, whose package has gone.
    ASSERT_TRUE(d->month(10)->isChecked());
    EXPECT_FALSE(d->month(10)->isEnabled());
    EXPECT_FALSE(d->OK()->isEnabled());
    pressReturn();
    QTest::mouseClick(d->OK(), Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList());
    monthOnScreenStays("October", true);

    // November is there; another domicile has no November.
    QTest::mouseClick(d->month(11), Qt::LeftButton);
    EXPECT_TRUE(d->OK()->isEnabled());
    clickRow("DEN");
    EXPECT_TRUE(d->month(11)->isChecked());
    EXPECT_FALSE(d->OK()->isEnabled());
    pressReturn();
    EXPECT_EQ(shownTexts(), QStringList());
    monthOnScreenStays("November of DEN", true);
    velktest::savePicture(d->grab(), QStringLiteral("velk-openexistingbid-refused"));
    clickRow("ATL");
    EXPECT_TRUE(d->OK()->isEnabled());

    // September goes while it is shown.
    QTest::mouseClick(d->month(9), Qt::LeftButton);
    ASSERT_TRUE(d->OK()->isEnabled());
    ASSERT_TRUE(QDir(folderOf(goes)).removeRecursively());
    pressReturn();
    EXPECT_EQ(shownTexts(), QStringList{"No bid data files found for month selected."});
    EXPECT_FALSE(d->month(9)->isEnabled());
    EXPECT_FALSE(d->OK()->isEnabled());
    monthOnScreenStays("September gone", true);

    // March has a folder without pairings.
    QTest::mouseClick(d->month(3), Qt::LeftButton);
    ASSERT_TRUE(d->OK()->isEnabled());
    LoadingWindowCount loading;
    pressReturn();
    EXPECT_EQ(shownTexts(), QStringList{"No bid data files found for month selected."});
    EXPECT_EQ(loading.shown, 0);
    monthOnScreenStays("March without TRIPS", false);

    // What is there opens, by the keys alone.
    application->dispatch(QStringLiteral("FileOpenBid"));
    d = OpenExistingBid::openInstance();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->month(11), Qt::LeftButton);
    pressReturn();
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(MainWindow::openInstance(), main);
    EXPECT_EQ(main->folderName, there);
    EXPECT_TRUE(main->monthComplete());
    EXPECT_EQ(OpenExistingBid::openInstance(), nullptr);
}

// A stored package id is only ever compared with the names at the data
// root: one that climbs out of it opens nothing there or elsewhere.
TEST_F(OpenPackageTest, AStoredIdThatIsNoPackageIdReachesNothing)
{
    const QString package = writePackage(3);
    const QString outside =
        QFileInfo(velk::dataRoot()).dir().filePath(QStringLiteral("CDATL3.737"));
    ASSERT_TRUE(QDir().rename(folderOf(package), outside));
    for (const char *stored : {"../CDATL3.737", "CDATL3.737/../../CDATL3.737", "../.."}) {
        prefsModule::myLastBidFileOpened = QString::fromLatin1(stored);
        LoadingWindowCount loading;
        application->openFirstWindow();
        MainWindow *main = MainWindow::openInstance();
        ASSERT_NE(main, nullptr) << stored;
        EXPECT_EQ(main->folderName, QString()) << stored;
        EXPECT_EQ(loading.shown, 0) << stored;
        main->close();
        deleteAllWindows();
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/Sort Order"))) << stored;
        shownTexts();
    }
    QDir(outside).removeRecursively();
}
