// The open-package dialog: its form, the months it offers, the choices it
// keeps, and its two refusals.
#include <array>
#include <functional>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/viewlinestextwindow.h"
#include "app/windowlist.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "packages/openexistingbid.h"
#include "packagesfixture.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/fusedisk.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

namespace {

const QString kEntry = QStringLiteral("OpenExistingBid Window");

QList<int> enabledMonths(const OpenExistingBid *d)
{
    QList<int> months;
    for (int m = 1; m <= 12; ++m) {
        if (d->month(m)->isEnabled())
            months.append(m);
    }
    return months;
}

int checkedMonth(const OpenExistingBid *d)
{
    for (int m = 1; m <= 12; ++m) {
        if (d->month(m)->isChecked())
            return m;
    }
    return 0;
}

QString selectedRow(const OpenExistingBid *d)
{
    const QList<QListWidgetItem *> rows = d->ListBox1()->selectedItems();
    return rows.isEmpty() ? QString() : rows.first()->text();
}

void selectRow(OpenExistingBid *d, const QString &text)
{
    const QList<QListWidgetItem *> rows = d->ListBox1()->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << text.toStdString();
    d->ListBox1()->setCurrentItem(rows.first());
}

// The sixteen remembered buttons' globals, in the order of their keys.
std::array<bool *, 16> buttonGlobals()
{
    using namespace prefsModule;
    return {&myBidJanuary,   &myBidFebruary,     &myBidMarch,    &myBidApril,
            &myBidMay,       &myBidJune,         &myBidJuly,     &myBidAugust,
            &myBidSeptember, &myBidOctober,      &myBidNovember, &myBidDecember,
            &myBidCaptain,   &myBidFirstOfficer, &myBidMonthly,  &myBidSecondRound};
}

const QStringList kButtonKeys{"January",   "February",     "March",    "April",
                              "May",       "June",         "July",     "August",
                              "September", "October",      "November", "December",
                              "Captain",   "FirstOfficer", "Monthly",  "secondRound"};

void closeDialog()
{
    if (OpenExistingBid *d = OpenExistingBid::openInstance())
        d->Cancel_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class OpenExistingBidTest : public PackagesTest
{
};

TEST_F(OpenExistingBidTest, TheFormStartsAsDesignedAndItsTextsFit)
{
    OpenExistingBid *d = OpenExistingBid::instance();
    application->windows().bringToFront(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Open An Existing Bid Period"));
    EXPECT_EQ(d->size(), OpenExistingBid::kFixedSize);
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(d->Captain()->isChecked());
    EXPECT_TRUE(d->Monthly()->isChecked());
    EXPECT_EQ(checkedMonth(d), 0);
    EXPECT_EQ(enabledMonths(d), QList<int>());
    EXPECT_EQ(selectedRow(d), QString());
    EXPECT_TRUE(d->OK()->isDefault());
    // Places are the design's, whatever box holds a control.
    const auto onWindow = [d](const QWidget *w) {
        return QRect(w->mapTo(d, QPoint(0, 0)), w->size());
    };
    EXPECT_EQ(onWindow(d->month(9)), QRect(38, 228, 92, 20));
    EXPECT_EQ(onWindow(d->FirstOfficer()), QRect(276, 70, 89, 20));
    EXPECT_EQ(onWindow(d->ListBox1()), QRect(171, 37, 77, 176));
    EXPECT_EQ(onWindow(d->OK()), QRect(293, 313, 69, 20));
    // Without a scroll bar every domicile must show whole.
    QListWidget *list = d->ListBox1();
    EXPECT_EQ(list->count(), 10);
    EXPECT_LE(list->visualItemRect(list->item(9)).bottom(), list->viewport()->height());
    expectTextsFit(d, QStringLiteral("velk-openexistingbid"));
    closeDialog();
}

// Every change of seat, round or domicile offers the months of the new
// choice at once; the month that is on stays on.
TEST_F(OpenExistingBidTest, TheMonthsFollowTheSeatTheRoundAndTheDomicile)
{
    for (const char *name : {"CDATL3.737", "cdatl5.737", "CBATL9.737", "FDATL1.737", "FBPHXC.737",
                             "Mar10DrevDatFiles", "CDATL", "CDDEN4.737 old"})
        makeFolder(QString::fromLatin1(name));
    makeFile(QStringLiteral("CDATL7.737"));
    prefsModule::myBidMarch = true;
    OpenExistingBid *d = OpenExistingBid::instance();
    const struct
    {
        const char *step;
        std::function<void()> act;
        QList<int> enabled;
        int on;
    } steps[] = {
        {"opened", [] {}, {}, 3},
        {"ATL", [d] { selectRow(d, QStringLiteral("ATL")); }, {3, 5}, 3},
        {"May", [d] { d->month(5)->click(); }, {3, 5}, 5},
        {"First Officer", [d] { d->FirstOfficer()->click(); }, {1}, 5},
        {"Blank Lines", [d] { d->secondRound()->click(); }, {}, 5},
        {"PHX", [d] { selectRow(d, QStringLiteral("PHX")); }, {12}, 5},
        {"Captain", [d] { d->Captain()->click(); }, {}, 5},
        {"Monthly", [d] { d->Monthly()->click(); }, {}, 5},
        {"DEN", [d] { selectRow(d, QStringLiteral("DEN")); }, {4}, 5},
        {"ATL again", [d] { selectRow(d, QStringLiteral("ATL")); }, {3, 5}, 5},
        {"no row", [d] { d->ListBox1()->clearSelection(); }, {}, 5},
    };
    for (const auto &s : steps) {
        s.act();
        EXPECT_EQ(enabledMonths(d), s.enabled) << s.step;
        EXPECT_EQ(checkedMonth(d), s.on) << s.step;
        EXPECT_EQ(VelkGlobals::domicile, selectedRow(d)) << s.step;
    }
    closeDialog();
}

// An old month kept on a network disk and linked into the Velk folder, and
// another link of the pilot's there, with that disk not answering: the
// dialog lists the Velk folder by its names alone, never waits on the disk,
// and offers the linked month by its name beside the month at hand.
TEST_F(OpenExistingBidTest, ALinkToADiskThatDoesNotAnswerHoldsNothingAndIsOfferedByItsName)
{
    const velktest::FuseDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    makeFolder(QStringLiteral("CDATL3.737"));
    ASSERT_TRUE(velktest::linkMonthAndFolderFrom(disk, velk::dataRoot()));
    {
        const velktest::StoppedDisk stopped(disk, std::chrono::seconds(10));
        ASSERT_TRUE(stopped.stopped());
        OpenExistingBid *d = OpenExistingBid::instance();
        selectRow(d, QStringLiteral("ATL"));
        EXPECT_EQ(enabledMonths(d), QList<int>({3, 5}));
        closeDialog();
        EXPECT_FALSE(stopped.outlasted()) << "the dialog waited on the disk";
    }
    EXPECT_EQ(velktest::filesUnder(disk.path()),
              QStringList({"CDATL5.737/TRIPS=old month", "share/notes.txt=his"}));
}

TEST_F(OpenExistingBidTest, TheRememberedChoicesComeBackAndTheDomicileOfBeforeServesWithoutOne)
{
    makeFolder(QStringLiteral("CDDEN2.737"));
    makeFolder(QStringLiteral("FBPHXC.737"));
    const struct
    {
        const char *name;
        std::function<void()> remember;
        const char *domicileBefore;
        bool firstOfficer;
        bool secondRound;
        int on;
        const char *row;
        const char *domicileAfter;
        QList<int> enabled;
    } cases[] = {
        {"nothing remembered", [] {}, "DEN", false, false, 0, "", "DEN", {2}},
        {"nothing at all", [] {}, "", false, false, 0, "", "", {}},
        {"both of each group",
         [] {
             prefsModule::myBidCaptain = prefsModule::myBidFirstOfficer = true;
             prefsModule::myBidMonthly = prefsModule::myBidSecondRound = true;
             prefsModule::myBidDecember = true;
             prefsModule::myBidDomicile = QStringLiteral("phx");
         },
         "DEN",
         true,
         true,
         12,
         "PHX",
         "PHX",
         {12}},
        {"a month gone and no such domicile",
         [] {
             prefsModule::myBidNovember = true;
             prefsModule::myBidDomicile = QStringLiteral("XYZ");
         },
         "DEN",
         false,
         false,
         11,
         "",
         "DEN",
         {2}},
    };
    for (const auto &c : cases) {
        prefsModule::resetToInitialValues();
        c.remember();
        VelkGlobals::domicile = QString::fromLatin1(c.domicileBefore);
        OpenExistingBid *d = OpenExistingBid::instance();
        EXPECT_EQ(d->FirstOfficer()->isChecked(), c.firstOfficer) << c.name;
        EXPECT_NE(d->Captain()->isChecked(), c.firstOfficer) << c.name;
        EXPECT_EQ(d->secondRound()->isChecked(), c.secondRound) << c.name;
        EXPECT_NE(d->Monthly()->isChecked(), c.secondRound) << c.name;
        EXPECT_EQ(checkedMonth(d), c.on) << c.name;
        EXPECT_EQ(selectedRow(d), QString::fromLatin1(c.row)) << c.name;
        EXPECT_EQ(VelkGlobals::domicile, QString::fromLatin1(c.domicileAfter)) << c.name;
        EXPECT_EQ(enabledMonths(d), c.enabled) << c.name;
        closeDialog();
    }
}

// A refused OK changes nothing and keeps the dialog, and the lines text
// view on screen stays.
TEST_F(OpenExistingBidTest, OKWithoutADomicileOrAMonthIsRefusedAndStoresNothing)
{
    makeFolder(QStringLiteral("CDATL3.737"));
    writeLinesText(QStringLiteral("CBATL9.737"), "LINE 1");
    prefsModule::myLastBidFileOpened = QStringLiteral("CBATL9.737");
    ASSERT_NE(viewLinesTextWindow::instance(), nullptr);
    const velk::CaseInsensitiveDict<QString> storedBefore =
        application->prefs->root().child(kEntry).values();
    const struct
    {
        const char *row;
        int month;
        bool secondRound;
        const char *message;
    } cases[] = {
        {nullptr, 0, false, "You must select a domicile."},
        {nullptr, 3, false, "You must select a domicile."},
        {"ATL", 0, false, "You must select a bid period."},
        {"ATL", 0, true, "You must select a bid period."},
    };
    for (const auto &c : cases) {
        OpenExistingBid *d = OpenExistingBid::instance();
        if (c.row)
            selectRow(d, QString::fromLatin1(c.row));
        if (c.month)
            d->month(c.month)->setChecked(true);
        if (c.secondRound)
            d->secondRound()->click();
        shownTexts();
        d->OK()->click();
        EXPECT_EQ(shownTexts(), QStringList{QString::fromLatin1(c.message)}) << c.message;
        EXPECT_EQ(OpenExistingBid::openInstance(), d);
        EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("CBATL9.737"));
        EXPECT_FALSE(prefsModule::myBidMarch);
        EXPECT_EQ(prefsModule::myBidDomicile, QString());
        EXPECT_EQ(application->prefs->root().child(kEntry).values().keys(), storedBefore.keys());
        for (const QString &key : storedBefore.keys())
            EXPECT_EQ(application->prefs->root().child(kEntry).values().value(key),
                      storedBefore.value(key))
                << key.toStdString();
        EXPECT_NE(viewLinesTextWindow::openInstance(), nullptr) << c.message;
        closeDialog();
    }
}

// OK names the package by seat, round, domicile and month, and keeps the
// seventeen choices where the next opening and the next start find them.
TEST_F(OpenExistingBidTest, OKBuildsThePackageIdAndKeepsTheSeventeenChoices)
{
    writePackage(10, QLatin1Char('C'), QLatin1Char('D'), QStringLiteral("DEN"));
    writeLinesText(QStringLiteral("FBPHXC.737"), "LINE 7");
    const struct
    {
        bool firstOfficer;
        bool secondRound;
        const char *row;
        int month;
        const char *id;
    } cases[] = {
        {false, false, "DEN", 10, "CDDENA.737"},
        {true, true, "PHX", 12, "FBPHXC.737"},
    };
    for (const auto &c : cases) {
        OpenExistingBid *d = OpenExistingBid::instance();
        if (c.firstOfficer)
            d->FirstOfficer()->click();
        if (c.secondRound)
            d->secondRound()->click();
        selectRow(d, QString::fromLatin1(c.row));
        ASSERT_TRUE(d->month(c.month)->isEnabled()) << c.id;
        d->month(c.month)->click();
        d->OK()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(OpenExistingBid::openInstance(), nullptr) << c.id;
        EXPECT_EQ(prefsModule::myLastBidFileOpened, QString::fromLatin1(c.id));

        // The tree, written out and read back by the start-up's loader.
        QList<bool> expected;
        for (int m = 1; m <= 12; ++m)
            expected.append(m == c.month);
        expected << !c.firstOfficer << c.firstOfficer << !c.secondRound << c.secondRound;
        velk::plistDict &stored = application->prefs->root().child(kEntry);
        for (qsizetype i = 0; i < kButtonKeys.size(); ++i) {
            EXPECT_EQ(stored.types().value(kButtonKeys[i]), QStringLiteral("boolean"));
            EXPECT_EQ(stored.values().value(kButtonKeys[i]),
                      expected[i] ? QStringLiteral("true") : QStringLiteral("false"))
                << kButtonKeys[i].toStdString();
        }
        EXPECT_EQ(stored.values().value(QStringLiteral("bidDomicile")), QString::fromLatin1(c.row));
        prefsModule::savePrefs(*application->prefs);
        prefsModule::resetToInitialValues();
        velk::plist reread(settingsFile());
        prefsModule::loadPrefsFromPlist(reread.root());
        for (size_t i = 0; i < buttonGlobals().size(); ++i)
            EXPECT_EQ(*buttonGlobals()[i], expected[qsizetype(i)])
                << kButtonKeys[qsizetype(i)].toStdString();
        EXPECT_EQ(prefsModule::myBidDomicile, QString::fromLatin1(c.row));

        // The next opening in this run shows the same choices.
        OpenExistingBid *again = OpenExistingBid::instance();
        EXPECT_EQ(checkedMonth(again), c.month);
        EXPECT_EQ(again->FirstOfficer()->isChecked(), c.firstOfficer);
        EXPECT_EQ(again->secondRound()->isChecked(), c.secondRound);
        EXPECT_EQ(selectedRow(again), QString::fromLatin1(c.row));
        closeDialog();
    }
}

// Cancel, Escape and the close box store nothing; the domicile last
// selected stays the shared one.
TEST_F(OpenExistingBidTest, LeavingWithoutOKStoresNothing)
{
    makeFolder(QStringLiteral("CDDEN2.737"));
    const struct
    {
        const char *how;
        std::function<void(OpenExistingBid *)> leave;
    } cases[] = {
        {"Cancel", [](OpenExistingBid *d) { d->Cancel()->click(); }},
        {"Escape", [](OpenExistingBid *d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](OpenExistingBid *d) { d->close(); }},
    };
    for (const auto &c : cases) {
        OpenExistingBid *d = OpenExistingBid::instance();
        application->windows().bringToFront(d);
        d->FirstOfficer()->click();
        selectRow(d, QStringLiteral("DEN"));
        d->month(2)->setChecked(true);
        c.leave(d);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(OpenExistingBid::openInstance(), nullptr) << c.how;
        EXPECT_EQ(VelkGlobals::domicile, QStringLiteral("DEN")) << c.how;
        EXPECT_FALSE(prefsModule::myBidFirstOfficer) << c.how;
        EXPECT_FALSE(prefsModule::myBidFebruary) << c.how;
        EXPECT_EQ(prefsModule::myBidDomicile, QString()) << c.how;
        EXPECT_EQ(prefsModule::myLastBidFileOpened, QString()) << c.how;
        EXPECT_EQ(
            application->prefs->root().child(kEntry).values().value(QStringLiteral("bidDomicile")),
            QString())
            << c.how;
        // The next opening starts from the remembered choices again.
        OpenExistingBid *next = OpenExistingBid::instance();
        EXPECT_TRUE(next->Captain()->isChecked()) << c.how;
        EXPECT_EQ(checkedMonth(next), 0) << c.how;
        closeDialog();
    }
}

// File > Open Bid from the main window shows the dialog; asked again while
// it is open, the same dialog comes to the front with the choices on it.
TEST_F(OpenExistingBidTest, OpenBidFromTheMainWindowShowsTheOneDialog)
{
    prefsModule::myLastBidFileOpened = writePackage(12);
    MainWindow *main = MainWindow::instance();
    application->windows().bringToFront(main);
    ASSERT_TRUE(application->isAvailable(QStringLiteral("FileOpenBid")));
    application->dispatch(QStringLiteral("FileOpenBid"));
    OpenExistingBid *d = OpenExistingBid::openInstance();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(selectedRow(d), QString());
    EXPECT_EQ(VelkGlobals::domicile, QStringLiteral("ATL"));
    EXPECT_EQ(enabledMonths(d), QList<int>{12});
    d->FirstOfficer()->click();
    application->dispatch(QStringLiteral("FileOpenBid"));
    EXPECT_EQ(OpenExistingBid::openInstance(), d);
    EXPECT_TRUE(d->FirstOfficer()->isChecked());
    EXPECT_EQ(application->windows().frontWindow(), d);
    closeDialog();
}

// When the last package is gone, the answer "Existing" leads here.
TEST_F(OpenExistingBidTest, AnsweringExistingForAPackageThatIsGoneShowsTheDialog)
{
    writePackage(11);
    makeFolder(QStringLiteral("Nov10DrevDatFiles"));
    prefsModule::myLastBidFileOpened = QStringLiteral("CDATLC.737");
    velk::Messages::setNextAnswer(1);
    MainWindow *main = MainWindow::instance();
    EXPECT_EQ(shownTexts(),
              QStringList{"Would you like to open an existing bid month or new month?"});
    EXPECT_EQ(main->folderName, QString());
    OpenExistingBid *d = OpenExistingBid::openInstance();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    closeDialog();
}
