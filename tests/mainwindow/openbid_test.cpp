// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "linelist/brixlistbox.h"
#include "linelist/linelist.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/sortorderfile.h"
#include "monthfixture.h"
#include "packagegen.h"
#include "packages/loadingbiddata.h"
#include "packagetext.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "prefswindow/columnchoices.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/datahome.h"
#include "support/fusedisk.h"
#include "support/textsfit.h"
#include "support/windows.h"
#include "text/clock.h"
#include "widgets/messagebox.h"
#include "widgets/messages.h"

namespace {

// Replaces the Sort Order file in the package's folder. The encoder's result is dereferenced
// directly, so the contents passed in must be ones it can encode.
void writeSortOrder(const QString &packageId, const velk::SortOrderContents &contents)
{
    velktest::writeFile(packageFolder(packageId) + QStringLiteral("/Sort Order"),
                        *velk::encodeSortOrder(contents));
}

// A file that does not decode is recorded as a failure and gives default contents, so the caller's
// own comparisons still run instead of reading an empty optional.
velk::SortOrderContents readSortOrder(const QString &packageId)
{
    const auto contents = velk::decodeSortOrder(
        velktest::readFile(packageFolder(packageId) + QStringLiteral("/Sort Order")));
    EXPECT_TRUE(contents.has_value());
    return contents.value_or(velk::SortOrderContents());
}

// The tags in the order the rows are shown. Each tag is an index into month().AllLines, so {3, 0,
// 1, 2} means that the fourth line read is shown first.
QList<qint32> rowTags(const MainWindow &w)
{
    return w.lineList().rowTags();
}

// Finds the window by its type among the top-level widgets. One that still exists but is hidden
// does not count as open.
bool loadingWindowOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<loadingBidData *>(w) && w->isVisible())
            return true;
    }
    return false;
}

// The tests vary only the date, so the time of day is fixed.
QDateTime at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(10, 30));
}

} // namespace

// Runs each test with a clock that reads the member now, and with counters in place of the New Bid
// and Open Existing Bid windows, so a test can tell which one was asked for.
class OpenBidTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the lines below already use application.
        AppTest::SetUp();
        application->loadSettings();
        // The source reads now at the moment of the call, so a test can change the date after
        // SetUp, as long as it does so before it opens a month.
        velk::Clock::setSource([this] { return now; });
        application->neighbours.showNewBid = [this] { ++newBidShown; };
        application->neighbours.showOpenExistingBid = [this] { ++openExistingShown; };
    }
    void TearDown() override
    {
        // The source holds a pointer to this fixture and has to go before the fixture does.
        velk::Clock::setSource({});
        // These globals are static and outlive the test. A sort key or flag set by one test would
        // otherwise reach the next.
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }

    // The package to open is passed through the setting for the last opened file, so the setting
    // has to be made before the window is asked for. Tests that open several packages in turn
    // delete the old window in between.
    MainWindow *open(const QString &packageId)
    {
        prefsModule::myLastBidFileOpened = packageId;
        return MainWindow::instance();
    }
    // A March package of three pairings, A001 and C003 sound and B002
    // without flight records, and the given lines; answers its id.
    static QString writeThreePairingMonth(const QList<velktest::LineSpec> &lines)
    {
        // The generated package supplies the folder and its remaining files. TRIPS and PS are
        // overwritten below, so the pairings and lines in this object no longer match the disk and
        // only its id is of use.
        const PackageGen::Package package = writeMonth(3);
        QList<velktest::TripSpec> trips(3);
        const char *names[] = {"A001", "B002", "C003"};
        for (int i = 0; i < 3; ++i) {
            trips[i].name = QString::fromLatin1(names[i]);
            trips[i].dayPay = {QStringLiteral("0530")};
            // Index 1 is B002. It keeps its day pay but gets no legs, which is what makes it a
            // pairing without flight records.
            if (i != 1)
                trips[i].legs = {{420, 530}};
        }
        velktest::writeFile(packageFolder(package.packageId) + QStringLiteral("/TRIPS"),
                            velktest::tripsFile(trips));
        velktest::writeFile(packageFolder(package.packageId) + QStringLiteral("/PS"),
                            velktest::psFile(lines));
        return package.packageId;
    }

    // With this date a January package belongs to 2011, being one month ahead, and so does a March
    // one. Tests that expect March 2010 set their own date.
    QDateTime now = at(2010, 12, 15);
    int newBidShown = 0;
    int openExistingShown = 0;
};

// Follows the year found for the package into each place that depends on it: the month, the title,
// the settings, the hotel folder's name and the packet id. A wrong year would also miss the hotel
// file, which lies in a folder named for January 2011.
TEST_F(OpenBidTest, AJanuaryPackageOpenedInDecemberIsNextYearsWithItsHotelsAndControls)
{
    const PackageGen::Package package = writeMonth(1);
    const QString hotels = velk::dataRoot() + QStringLiteral("/Jan11DrevDatFiles");
    // The records end in carriage returns. The three numbered entries become the three rows of
    // hotelList, num is looked up through hotelHeader, and the last record ties the first
    // pairing's name plus 0105 to entry 3.
    velktest::writeFile(hotels + QStringLiteral("/PATL01.dat"),
                        "h\rnum=1\r\r\r\r\rx\r3=Inn (1)\r4=Bus (2)\r5=Cab (3)\rskip\r" +
                            package.pairings.first().name.toLatin1() + "0105=3\r");

    // The id is given in lower case, while folderName and myBidDataFolder are expected in the
    // package's own spelling.
    MainWindow *w = open(package.packageId.toLower());
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(w->month().bidYear, 2011);
    EXPECT_EQ(w->month().bidMonth, QStringLiteral("January"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ATL Captain January 2011"));
    EXPECT_EQ(w->folderName, package.packageId);
    EXPECT_EQ(w->setCalendarDate.sqlDate(), QStringLiteral("2011-01-01"));
    EXPECT_EQ(prefsModule::myBidYear, QStringLiteral("2011"));
    EXPECT_EQ(prefsModule::myBidDataFolder, package.packageId);
    // The year has to reach the settings tree as well as the static setting checked above.
    EXPECT_EQ(application->prefs->root().GetString(QStringLiteral("bidYear")),
              QStringLiteral("2011"));
    // The name is built from the month and the last two digits of the year, so 2011 gives Jan11.
    EXPECT_EQ(VelkGlobals::datFolderName, QStringLiteral("Jan11DrevDatFiles"));
    EXPECT_EQ(VelkGlobals::submitBidPacketID, QStringLiteral("ATL2011014"));

    // The three pointers are dereferenced next, so a missing hotel file has to end the test here.
    ASSERT_TRUE(w->hotelHeader && w->hotelList && w->hotelData);
    EXPECT_EQ(w->hotelHeader->lookup(QStringLiteral("num")), QStringLiteral("1"));
    EXPECT_EQ(w->hotelList->count(), 3);
    EXPECT_EQ(w->hotelData->lookup(package.pairings.first().name + QStringLiteral("0105")),
              QStringLiteral("3"));

    EXPECT_EQ(w->month().AllLines.size(), package.lines.size());
    EXPECT_EQ(w->month().AllTrips.count(), package.pairings.size());
    EXPECT_EQ(w->ComboBox1->count(), package.pairings.size());
    EXPECT_EQ(w->ListBox1->ListCount(), package.lines.size());
    // The casts give the braced list one common element type, without which the loop does not
    // compile.
    for (QWidget *c :
         {static_cast<QWidget *>(w->sortPrefsBevelButton),
          static_cast<QWidget *>(w->resortBevelButton), static_cast<QWidget *>(w->topBevelButton),
          static_cast<QWidget *>(w->trashBevelButton), static_cast<QWidget *>(w->ComboBox1),
          static_cast<QWidget *>(w->PairingOnLinesPopup)})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    // isHidden() asks whether the widget itself was hidden, so the check does not depend on the
    // window being on the screen. StaticTextLine stays hidden until a row is clicked.
    EXPECT_FALSE(w->LineNumber->isHidden());
    EXPECT_TRUE(w->StaticTextLine->isHidden());
    EXPECT_FALSE(loadingWindowOpen());
    EXPECT_TRUE(w->monthComplete());
}

// Opens one package per case and compares the year it is given. The cases sit on both sides of the
// limits: in December 2010, May 2010 lies seven months back and gives way to May 2011, five ahead,
// while June 2010 lies just six back and is kept.
TEST_F(OpenBidTest, TheBidYearComesFromSortOrderOrElseFromTheClock)
{
    const struct
    {
        int packageMonth;
        QDateTime today;
        // Without a value no Sort Order file is written at all, which is a different case from a
        // file that stores the year 0.
        std::optional<qint32> storedYear;
        qint32 bidYear;
    } cases[] = {
        // Without a stored year the month nearest today, six months back to
        // five ahead: a January package in December is next year's, a
        // February one too, a December one in January last year's.
        {1, at(2010, 12, 1), std::nullopt, 2011},
        {1, at(2010, 11, 30), std::nullopt, 2011},
        {1, at(2010, 6, 30), std::nullopt, 2010},
        {2, at(2010, 12, 31), std::nullopt, 2011},
        {12, at(2011, 1, 2), std::nullopt, 2010},
        {5, at(2010, 12, 1), std::nullopt, 2011},
        {6, at(2010, 12, 1), std::nullopt, 2010},
        {7, at(2010, 7, 1), std::nullopt, 2010},
        {1, at(2010, 12, 15), 2009, 2009},
        // A stored year of 0 is no year: the clock gives it.
        {1, at(2010, 12, 15), 0, 2011},
        {12, at(2010, 12, 15), 0, 2010},
    };
    for (const auto &c : cases) {
        // Packs the case into one number for the failure text. Package month 1 opened in December
        // 2010 without a stored year gives 100000000 + 20100000 + 1200 + 99 = 120101299. The
        // largest month, 12, still fits in an int.
        SCOPED_TRACE(c.packageMonth * 100000000 + c.today.date().year() * 10000 +
                     c.today.date().month() * 100 + c.storedYear.value_or(99));
        // Clears the package and the Sort Order of the case before, whose stored year would
        // otherwise decide this one. writeMonth() makes the folder again.
        QDir(velk::dataRoot()).removeRecursively();
        const PackageGen::Package package = writeMonth(c.packageMonth, 3);
        if (c.storedYear)
            writeSortOrder(package.packageId, {{2, 0, 1}, {}, *c.storedYear, 0});
        // The clock is read while the month opens, so the date has to be set first.
        now = c.today;
        MainWindow *w = open(package.packageId);
        EXPECT_EQ(w->month().bidYear, c.bidYear);
        EXPECT_EQ(prefsModule::myBidYear, QString::number(c.bidYear));
        if (c.storedYear) {
            // The order is checked for a stored year of 0 too: such a file loses its year but
            // keeps its bid order.
            EXPECT_EQ(rowTags(*w), (QList<qint32>{2, 0, 1}));
        }
        // The next case needs a new window, which opens its own package.
        deleteAllWindows();
    }
}

// Asks a window that already shows March to open an id that has no folder. The month, title and
// folder name have to be cleared together, or closing could write an empty list over March's bid
// order.
TEST_F(OpenBidTest, APackageNotFoundShowsNoMonthAndLeavesTheOpenOnesFilesAlone)
{
    const PackageGen::Package march = writeMonth(3, 4);
    // A reversed order differs from the order of the lines file, so a rewrite with default values
    // would show in the bytes.
    writeSortOrder(march.packageId, {{3, 2, 1, 0}, {}, 2010, 7});
    // Taken before the first open, so the comparison at the end covers both opens and the close.
    const QByteArray stored =
        velktest::readFile(packageFolder(march.packageId) + QStringLiteral("/Sort Order"));

    MainWindow *w = open(march.packageId);
    // Makes sure that March really was open, since the empty list checked below would otherwise
    // prove nothing.
    ASSERT_EQ(w->month().AllLines.size(), 4);
    prefsModule::myLastBidFileOpened = QStringLiteral("CDATL4.737");
    velk::Messages::setNextAnswer(2); // Cancel
    // Called on the window directly, because the point is what happens to the month it already
    // holds.
    w->openBid();

    // The data root holds one package folder and nothing else.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("No bid data files found.")});
    EXPECT_TRUE(w->month().AllLines.isEmpty());
    EXPECT_EQ(w->ListBox1->ListCount(), 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Velk"));
    EXPECT_TRUE(w->folderName.isEmpty());
    // The id that was not found stays in the setting; it is neither cleared nor set back to March.
    EXPECT_EQ(prefsModule::myLastBidFileOpened, QStringLiteral("CDATL4.737"));
    EXPECT_TRUE(w->sortPrefsBevelButton->isEnabled());

    // Closing saves the open month's bid order. With no month open there is nothing to save, and
    // March's file has to keep its bytes.
    w->close();
    EXPECT_EQ(velktest::readFile(packageFolder(march.packageId) + QStringLiteral("/Sort Order")),
              stored);
}

// Each case fills the data root, answers the one dialog that comes up and checks where the answer
// leads. The number of items in the data root picks the dialog: fewer than two give the plain
// notice, two give the choice between a new and an existing month.
TEST_F(OpenBidTest, WithoutAPackageEachDialogLeadsWhereItsAnswerSays)
{
    const struct
    {
        const char *name;
        QStringList rootItems; // folders made in the data root
        // Index of the button pressed. 0 is OK or New; 1 is Cancel in the notice but Existing in
        // the choice, where Cancel is 2.
        int answer;
        QString text;
        // How many times the New Bid window is expected to be asked for. The next field is the
        // same for Open Existing Bid.
        int newBid;
        int existing;
        // The default lets the cases that need no plain files leave this out.
        QStringList rootFiles = {}; // files made there
    } cases[] = {
        {"empty data root, OK", {}, 0, QStringLiteral("No bid data files found."), 1, 0},
        {"empty data root, Cancel", {}, 1, QStringLiteral("No bid data files found."), 0, 0},
        // Two items, though neither is a package, give the other dialog.
        {"two items, New",
         {QStringLiteral("Mar11DrevDatFiles"), QStringLiteral("Hotlist.pdf")},
         0,
         QStringLiteral("Would you like to open an existing bid month or new month?"),
         1,
         0},
        {"two items, Existing",
         {QStringLiteral("Mar11DrevDatFiles"), QStringLiteral("Hotlist.pdf")},
         1,
         QStringLiteral("Would you like to open an existing bid month or new month?"),
         0,
         1},
        {"two items, Cancel",
         {QStringLiteral("Mar11DrevDatFiles"), QStringLiteral("Hotlist.pdf")},
         2,
         QStringLiteral("Would you like to open an existing bid month or new month?"),
         0,
         0},
        // The lock file that a download leaves is no item of the pilot's.
        {"one item and the downloads' lock file, OK",
         {QStringLiteral("Mar11DrevDatFiles")},
         0,
         QStringLiteral("No bid data files found."),
         1,
         0,
         {QStringLiteral(".velk-download.lock")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the data root itself too. In the cases with an empty root it does not exist when
        // the open starts, and the isDir() check below expects the open to have made it.
        QDir(velk::dataRoot()).removeRecursively();
        for (const QString &item : c.rootItems)
            QDir().mkpath(velk::dataRoot() + u'/' + item);
        for (const QString &file : c.rootFiles)
            velktest::writeFile(velk::dataRoot() + u'/' + file, "");
        // The cases all run in one fixture, so what the case before counted has to be cleared.
        newBidShown = openExistingShown = 0;
        // The flag is global and may still be set from an earlier case that chose a new month.
        VelkGlobals::connectNewBid = false;
        // The dialog comes up during the open, so its answer has to be waiting beforehand.
        velk::Messages::setNextAnswer(c.answer);
        MainWindow *w = open(QStringLiteral("CDATL3.737"));
        const QList<velk::Message> shown = velk::Messages::takeShown();
        // Ends the test if no message came, because first() must not be called on an empty list.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().text, c.text);
        EXPECT_EQ(newBidShown, c.newBid);
        // The flag has to be set exactly when a new month was chosen, not merely when a dialog was
        // shown.
        EXPECT_EQ(VelkGlobals::connectNewBid, c.newBid == 1);
        EXPECT_EQ(openExistingShown, c.existing);
        EXPECT_TRUE(QFileInfo(velk::dataRoot()).isDir());
        EXPECT_EQ(w->windowTitle(), QStringLiteral(" Velk"));
        EXPECT_EQ(w->ListBox1->ListCount(), 0);
        deleteAllWindows();
    }
}

// The folder named by the setting does exist here, so only the form of the name can keep it from
// being opened as a package.
TEST_F(OpenBidTest, ATextThatIsNoPackageIdOpensNoFolder)
{
    QDir().mkpath(velk::dataRoot() + QStringLiteral("/Mar11DrevDatFiles"));
    // Cancel, since a single item in the data root brings up the notice with OK and Cancel.
    velk::Messages::setNextAnswer(1);
    MainWindow *w = open(QStringLiteral("Mar11DrevDatFiles"));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("No bid data files found.")});
    EXPECT_TRUE(w->folderName.isEmpty());
    EXPECT_TRUE(prefsModule::myBidDataFolder.isEmpty());
}

// Without the lines file the open fails after the package folder has been found. The window has to
// come out of that usable, and it must not take the unread month for one it can save.
TEST_F(OpenBidTest, AFailedOpenIsReportedAndEnablesTheControlsAndClosesTheLoadingWindow)
{
    const PackageGen::Package package = writeMonth(3, 5);
    // Were the failed month saved, this reversed order would be lost, and the comparison at the
    // end would show it.
    writeSortOrder(package.packageId, {{4, 3, 2, 1, 0}, {}, 2010, 0});
    QFile::remove(packageFolder(package.packageId) + QStringLiteral("/PS"));
    const QByteArray stored =
        velktest::readFile(packageFolder(package.packageId) + QStringLiteral("/Sort Order"));

    MainWindow *w = open(package.packageId);
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    // The text names the method that failed, and the detail has to name the file, which is what
    // tells the two kinds of trouble apart.
    EXPECT_EQ(shown.first().text, QStringLiteral("openBid method"));
    EXPECT_TRUE(shown.first().detail.contains(QStringLiteral("PS")));
    EXPECT_FALSE(loadingWindowOpen());
    // Controls must not be left disabled by an open that ends early.
    EXPECT_TRUE(w->resortBevelButton->isEnabled());
    EXPECT_TRUE(w->ComboBox1->isEnabled());
    EXPECT_FALSE(w->monthComplete());

    // The month is incomplete, so closing must leave the stored bid order as it is.
    w->close();
    EXPECT_EQ(velktest::readFile(packageFolder(package.packageId) + QStringLiteral("/Sort Order")),
              stored);
}

// A missing TRIPS file is told as a month without data, unlike a missing PS file, which is
// reported as an error of openBid.
TEST_F(OpenBidTest, AFolderWithoutPairingsIsAnEmptyMonth)
{
    now = at(2010, 2, 20); // a March 2010 package is the coming month's
    const PackageGen::Package package = writeMonth(3, 3);
    QFile::remove(packageFolder(package.packageId) + QStringLiteral("/TRIPS"));
    MainWindow *w = open(package.packageId);
    EXPECT_EQ(shownTexts(),
              QStringList{QStringLiteral("No bid data files found for month selected.")});
    EXPECT_FALSE(loadingWindowOpen());
    EXPECT_TRUE(w->month().AllLines.isEmpty());
    // The folder was found, so its name is kept although no lines are shown. An id without a
    // folder leaves this empty.
    EXPECT_EQ(w->folderName, package.packageId);
    EXPECT_EQ(VelkGlobals::datFolderName, QStringLiteral("Mar10DrevDatFiles"));
    EXPECT_TRUE(w->topBevelButton->isEnabled());
}

// A package folder the pilot's user cannot read (mode 0000) is said as
// such, with the disk's words, never as a month without bid data; the
// folder and its files stay as they were.
TEST_F(OpenBidTest, AFolderThatCannotBeReadIsSaidAsSuch)
{
    now = at(2010, 2, 20); // a March 2010 package is the coming month's
    const PackageGen::Package package = writeMonth(3, 3);
    const QString folder = packageFolder(package.packageId);
    // Listed while the folder can still be read, for comparison once its mode is restored.
    const QStringList before = velktest::filesUnder(folder);
    // chmod() takes the file system's bytes, not a QString. The array is named so that it outlives
    // the calls that use its pointer.
    const QByteArray native = QFile::encodeName(folder);
    ASSERT_EQ(::chmod(native.constData(), 0), 0);
    // Restores the mode on every way out, the skip below included; otherwise the folder could not
    // be cleared after the test.
    const auto readable = qScopeGuard([&native] { ::chmod(native.constData(), 0755); });
    QStringList said;
    {
        // Mode bits do not hold back a process that runs as root, so the open has to run as an
        // ordinary user. The block ends that before the checks that follow it.
        const velktest::AsUnprivilegedUser pilot({velk::dataRoot()});
        if (!pilot.whyNot().isEmpty())
            GTEST_SKIP() << pilot.whyNot().toStdString();
        MainWindow *w = open(package.packageId);
        // Collected before the close, so the comparison below concerns the open alone.
        said = shownTexts();
        EXPECT_TRUE(w->month().AllLines.isEmpty());
        // Closed inside the block, so that whatever the close tries to write is also tried without
        // privileges.
        w->close();
    }
    EXPECT_EQ(said, QStringList{QStringLiteral("The bid data folder \"") + folder +
                                QStringLiteral("\" could not be read: Permission denied.")});
    ::chmod(native.constData(), 0755);
    // Needs the mode restored just above, since a folder that cannot be read cannot be listed.
    EXPECT_EQ(velktest::filesUnder(folder), before);
}

// Changes the bid order, the window's bounds and two settings, closes the window and reads the
// result back from the files. A second window then has to show the saved order.
TEST_F(OpenBidTest, ClosingWritesBoundsSettingsAndTheBidOrderThatTheNextOpenShows)
{
    now = at(2010, 2, 20); // a March 2010 package is the coming month's
    const PackageGen::Package package = writeMonth(3, 4);
    MainWindow *w = open(package.packageId);
    // The starting order has to be known, since row 3 is taken below to be the last line.
    ASSERT_EQ(rowTags(*w), (QList<qint32>{0, 1, 2, 3}));
    // The pilot moves the last line to the top.
    w->ListBox1->RemoveRow(3);
    // The new row stands for no line until it is tagged. Removing row 3 leaves {0, 1, 2}, and the
    // tagged row on top makes it {3, 0, 1, 2}.
    w->ListBox1->InsertRow(0);
    w->ListBox1->setRowTag(0, 3);
    w->setGeometry(QRect(40, 50, 950, 700));
    prefsModule::myBidReceipt = QStringLiteral("receipt.txt");
    prefsModule::myDisclaimer = false;
    // The height kept is that of the content, below the menu bar.
    w->show();
    // Applies the pending layout now. Without it the central widget could still have its old size
    // when it is measured on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The corner is the window's and the size is the content's, which matches how the saved
    // position is compared below.
    const QRect bounds(w->geometry().topLeft(), w->centralWidget()->size());
    w->close();
    // Deferred deletions are not carried out until they are delivered, and no event loop runs
    // here. The old window has to be gone before instance() is called again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Reads the file from the disk, so values that were changed only in memory do not pass.
    velk::plist saved(settingsFile());
    velk::plistDict &root = saved.root();
    EXPECT_EQ(root.GetString(QStringLiteral("lastBidFileOpened")), package.packageId);
    EXPECT_EQ(root.GetString(QStringLiteral("bidReceipt")), QStringLiteral("receipt.txt"));
    EXPECT_FALSE(root.GetBoolean(QStringLiteral("disclaimer")));
    velk::plistDict &pos =
        root.child(QStringLiteral("MainWindow")).child(QStringLiteral("WindowPos"));
    EXPECT_EQ(root.child(QStringLiteral("MainWindow")).GetString(QStringLiteral("windowName")),
              QStringLiteral("ATL Captain March 2010"));
    EXPECT_EQ(QRect(pos.GetInteger(QStringLiteral("left")), pos.GetInteger(QStringLiteral("top")),
                    pos.GetInteger(QStringLiteral("width")),
                    pos.GetInteger(QStringLiteral("height"))),
              bounds);
    const velk::SortOrderContents order = readSortOrder(package.packageId);
    EXPECT_EQ(order.order, (QList<qint32>{3, 0, 1, 2}));
    // The year is stored with the order, so a later open takes it from here and no longer from the
    // clock.
    EXPECT_EQ(order.bidYear, 2010);
    EXPECT_TRUE(
        QFileInfo::exists(packageFolder(package.packageId) + QStringLiteral("/Overlap Data")));

    // The setting for the last opened file still names this package, so open() is not needed.
    MainWindow *again = MainWindow::instance();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(rowTags(*again), (QList<qint32>{3, 0, 1, 2}));
}

// The month lies on a disk that is full: Quit, and Close Window on the main
// window, ask before they lose the month's edits, and Return keeps Velk open
// with the month and its edits, as at Open Bid, so that the pilot can make
// room and save again.
TEST_F(OpenBidTest, AQuitWhoseSaveFailsKeepsTheMonthOpenAsOpenBidDoes)
{
    now = at(2010, 2, 20);
    const PackageGen::Package package = writeMonth(3, 4);
    // The data home moves to a disk that is full once it holds the month.
    const QString home = QFileInfo(velk::dataRoot()).absolutePath();
    qint64 bytes = 0;
    // Adds up the sizes of the month's files, hidden ones included, to get the room the disk is
    // given.
    QDirIterator each(velk::dataRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (each.hasNext())
        bytes += QFileInfo(each.next()).size();
    // The disk holds just the bytes counted, so the copy below fills it and the later save finds
    // no room.
    velktest::FuseDisk disk(velktest::FuseDisk::Sync::Writes, bytes);
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    // A second iterator, because the first one has been run to its end.
    QDirIterator files(velk::dataRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // Cutting off the old home leaves the path below it: with a home of /h, the file /h/a/b
        // goes to /a/b on the disk.
        velktest::writeFile(disk.path() + file.mid(home.size()), velktest::readFile(file));
    }
    // From here dataRoot() leads to the full disk, so the paths below have to be worked out after
    // this line.
    const velktest::DataHomeAt onDisk(disk.path());
    const QString sortOrder = packageFolder(package.packageId) + QStringLiteral("/Sort Order");
    // A missing file counts as empty, here and in the comparison at the end of the loop.
    const QByteArray before = QFile::exists(sortOrder) ? velktest::readFile(sortOrder) : "";

    const struct
    {
        const char *name;
        // One way of closing. The two menu commands go through dispatch() and take no window, so
        // they ignore the argument.
        std::function<void(MainWindow *)> close;
        const char *question;
    } closes[] = {
        {"File > Quit", [this](MainWindow *) { application->dispatch(QStringLiteral("FileQuit")); },
         "Velk could not save your changes. Quit without saving them?"},
        {"File > Close Window",
         [this](MainWindow *) { application->dispatch(QStringLiteral("FileCloseWindow")); },
         "Velk could not save your changes. Close the month without saving them?"},
        {"the window's close box", [](MainWindow *w) { w->close(); },
         "Velk could not save your changes. Close the month without saving them?"},
    };
    // Becomes null if the window is deleted, which lets the loop notice a month that was closed
    // after all.
    QPointer<MainWindow> w = open(package.packageId);
    // The Close Window command is not told which window is meant, so the main window is put in
    // front first.
    application->windows().bringToFront(w);
    // The pilot moves the last line to the top.
    w->ListBox1->RemoveRow(3);
    w->ListBox1->InsertRow(0);
    w->ListBox1->setRowTag(0, 3);
    // Drops any message from the open, so that each case below counts only its own.
    shownTexts();
    // The three ways run one after another on the same window, so each also shows that the failure
    // before it left the window and its edits in working order.
    for (const auto &c : closes) {
        SCOPED_TRACE(c.name);
        c.close(w);
        // A window that was wrongly given up would otherwise still exist at the check on the next
        // line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(rowTags(*w), (QList<qint32>{3, 0, 1, 2}));
        const QList<velk::Message> shown = velk::Messages::takeShown();
        // One failed save asks one question. No answer is set beforehand, so it is the default one
        // that has to keep the month.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QString::fromLatin1(c.question));
        EXPECT_TRUE(shown[0].detail.startsWith(
            QStringLiteral("Could not save the bid order to \"Sort Order\" in ") +
            QDir::toNativeSeparators(packageFolder(package.packageId)) +
            QStringLiteral(": No space left on device")))
            << shown[0].detail.toStdString();
        // The failed save must not leave a shortened or empty Sort Order behind, nor make one
        // where there was none.
        EXPECT_EQ(QFile::exists(sortOrder) ? velktest::readFile(sortOrder) : "", before);
    }
}

// The overlap file is one of several things written at the close. Its failure must stop neither
// the settings nor the bid order.
TEST_F(OpenBidTest, AnOverlapFileThatCannotBeWrittenStillLetsTheSettingsBeSaved)
{
    const PackageGen::Package package = writeMonth(3, 4);
    // A folder where the file should go: the write cannot replace it.
    QDir().mkpath(packageFolder(package.packageId) + QStringLiteral("/Overlap Data/x"));
    MainWindow *w = open(package.packageId);
    // Empties the list of messages; what the open says is not under test here.
    shownTexts();
    w->close();
    velk::plist saved(settingsFile());
    EXPECT_EQ(saved.root().GetString(QStringLiteral("lastBidFileOpened")), package.packageId);
    EXPECT_EQ(readSortOrder(package.packageId).order, (QList<qint32>{0, 1, 2, 3}));
    // The folder in the way must still be there, not removed to make room for the file.
    EXPECT_TRUE(
        QFileInfo(packageFolder(package.packageId) + QStringLiteral("/Overlap Data")).isDir());
}

// Without an open month the close still has window bounds and settings to save, but no folder to
// put a bid order in.
TEST_F(OpenBidTest, ClosingWithNoMonthWritesTheSettingsButNoPackageFile)
{
    velk::Messages::setNextAnswer(1);
    MainWindow *w = open(QString());
    // Set after the open, so the saved file has to hold the value as it is at the close. The id
    // has no folder, and the last check shows that none is made for it.
    prefsModule::myLastBidFileOpened = QStringLiteral("CDATL3.737");
    w->close();
    velk::plist saved(settingsFile());
    EXPECT_EQ(saved.root().GetString(QStringLiteral("lastBidFileOpened")),
              QStringLiteral("CDATL3.737"));
    EXPECT_TRUE(saved.root().Exists(QStringLiteral("MainWindow")));
    EXPECT_EQ(QDir(velk::dataRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(OpenBidTest, TheOpenComputesEveryLinesValuesAndNamesTheDamagedPairingsOnce)
{
    QList<velktest::LineSpec> lines(2);
    lines[0].number = 1;
    lines[0].pairings = {{QStringLiteral("A001"), 3}, {QStringLiteral("B002"), 9}};
    lines[1].number = 2;
    lines[1].pairings = {{QStringLiteral("C003"), 5}, {QStringLiteral("A001"), 30}};
    const QString package = writeThreePairingMonth(lines);

    MainWindow *w = open(package);
    // Counts this text instead of comparing the whole list, so other messages do not matter here.
    EXPECT_EQ(shownTexts().count(QStringLiteral("Some pairings of this bid package are damaged.")),
              1);
    EXPECT_EQ(w->month().damagedPairings, QStringList{QStringLiteral("B002")});
    ASSERT_EQ(w->month().AllLines.size(), 2);
    // The total pay is only set by the bid-open computation.
    for (const auto &line : std::as_const(w->month().AllLines)) {
        EXPECT_DOUBLE_EQ(line->myTotalLinePay, line->myVacationLinePay + line->myCarryOutPay);
        EXPECT_GT(line->myTotalLinePay, 0) << line->myLineNumber;
    }
}

// Lines that name pairings the pairings file lacks are shown without them;
// the pilot is told at once which pairings are missing, together with any
// pairing that has no flight records, in one message.
TEST_F(OpenBidTest, PairingsTheLinesNameButTheTripsFileLacksAreNamedAtOpen)
{
    // Z999 and z999 differ only in case and count as one pairing, so the three odd names make two
    // in the message. They are listed in the order in which the lines first name them.
    QList<velktest::LineSpec> lines(3);
    lines[0].number = 1;
    lines[0].pairings = {{QStringLiteral("A001"), 3}, {QStringLiteral("Z999"), 9}};
    lines[1].number = 2;
    lines[1].pairings = {{QStringLiteral("Y888"), 2}, {QStringLiteral("C003"), 5}};
    lines[2].number = 3;
    lines[2].pairings = {{QStringLiteral("z999"), 20}, {QStringLiteral("B002"), 25}};
    MainWindow *w = open(writeThreePairingMonth(lines));
    const QList<velk::Message> shown = velk::Messages::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              QStringLiteral(
                  "The bid data is corrupt. The pairing numbers in the PS file do not match the "
                  "pairing numbers in the TRIPS file. This can happen when pairings are split and "
                  "the split pairing is not added to the TRIPS file. Redownload the bid data. If "
                  "the problem persists bid manually or contact crew planning to see if new bid "
                  "data will be available."));
    EXPECT_EQ(shown[0].detail,
              QStringLiteral("The lines name 2 pairings that the pairings file (TRIPS) lacks: "
                             "Z999, Y888.\n"
                             "A pairing has no flight records: B002."));
    ASSERT_EQ(w->month().AllLines.size(), 3);
    // The missing pairing is dropped from the line, not kept under its bare name.
    EXPECT_EQ(w->month().AllLines[0]->myPairings, QStringList{QStringLiteral("A001")});
    EXPECT_EQ(w->month().AllLines[1]->myPairings, QStringList{QStringLiteral("C003")});
    // A pairing's day has to go with it. Were only the name Y888 removed, C003 would be left with
    // day 2 in place of its own day 5.
    EXPECT_EQ(w->month().AllLines[1]->myPairDays, QList<qint32>{5});
    // Lines with missing pairings still get their row.
    EXPECT_EQ(w->ListBox1->ListCount(), 3);

    // A sound month opens without a word.
    w->close();
    deleteAllWindows();
    const PackageGen::Package sound = writeMonth(4);
    open(sound.packageId);
    EXPECT_EQ(shownTexts(), QStringList());
}

// Lines naming thousands of pairings the pairings file lacks: the message
// names the first ten and how many more, and its box, OK button and all,
// fits on the screen; so it does when the files' records are damaged too.
TEST_F(OpenBidTest, AMessageAboutThousandsOfMissingPairingsFitsOnTheScreen)
{
    // 150 lines with 20 unknown pairings each make 3000 different names.
    QList<velktest::LineSpec> lines(150);
    for (int i = 0; i < lines.size(); ++i) {
        lines[i].number = i + 1;
        // One pairing that does exist, so that no line ends up empty.
        lines[i].pairings = {{QStringLiteral("A001"), 3}};
        // P000 to R999: four characters, as the lines file has room for.
        for (int k = 0; k < 20; ++k) {
            // Numbers the names across the lines. Line index 61 with k = 14 gives 1234, which
            // becomes Q234; the last one, 2999, becomes R999.
            const int n = i * 20 + k;
            lines[i].pairings.append(
                {QChar(u'P' + n / 1000) +
                     QStringLiteral("%1").arg(n % 1000, 3, 10, QLatin1Char('0')),
                 5});
        }
    }
    // The names of the first ten and the count of the rest.
    const auto names = [](int missing) {
        // For 3000 the rest is 2990, for 2999 it is 2989. The ten names are the same in both
        // months, because the pairing lost in the damaged one, P019, lies beyond them.
        return QStringLiteral("The lines name %1 pairings that the pairings file (TRIPS) lacks: "
                              "P000, P001, P002, P003, P004, P005, P006, P007, P008, P009 and %2 "
                              "more.\n"
                              "A pairing has no flight records: B002.")
            .arg(missing)
            .arg(missing - 10);
    };
    const struct
    {
        const char *what;
        bool damagedRecords; // TRIPS without its end record, PS record 3 cut short
        qsizetype missing;
        QString detail;
    } months[] = {
        {"pairings missing", false, 3000, names(3000)},
        // Line 1's last record, cut short, loses its one pairing, P019.
        {"records damaged too", true, 2999,
         QStringLiteral("The pairings file (TRIPS) ends without its end record: the file may "
                        "have been cut short.\n"
                        "The lines file (PS) has a record cut short (record 3).\n") +
             names(2999)},
    };
    for (const auto &m : months) {
        SCOPED_TRACE(m.what);
        const QString package = writeThreePairingMonth(lines);
        if (m.damagedRecords) {
            const QString folder = packageFolder(package);
            QList<QByteArray> trips =
                velktest::readFile(folder + QStringLiteral("/TRIPS")).split('\r');
            trips.removeLast(); // after the last line end
            trips.removeLast(); // the end record
            // The removed empty element stood for the last line end, so it has to be put back by
            // hand.
            velktest::writeFile(folder + QStringLiteral("/TRIPS"), trips.join('\r') + '\r');
            QList<QByteArray> ps = velktest::readFile(folder + QStringLiteral("/PS")).split('\r');
            ps[2].truncate(40);
            // Nothing is added here: the empty last element is still in the list and brings the
            // line end back.
            velktest::writeFile(folder + QStringLiteral("/PS"), ps.join('\r'));
        }

        // These are filled in by the timer while the box is up and checked after it has gone, so
        // they live outside the handler.
        QRect screen;
        QRect box;
        QRect ok;
        QStringList texts;
        // The box is measured and answered once it is up; the open may run
        // other event loops before it.
        QTimer watch;
        // The box blocks the open until it is answered, so it has to be measured from a timer that
        // runs inside the box's own event loop.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // No box yet; the timer fires again.
            if (!shown)
                return;
            // Stopped first, so that the box is measured and answered once.
            watch.stop();
            screen = shown->screen()->availableGeometry();
            // Includes the window frame, which also has to fit on the screen.
            box = shown->frameGeometry();
            for (QLabel *label : shown->findChildren<QLabel *>())
                texts.append(label->text());
            for (QAbstractButton *button : shown->buttons()) {
                // The position is turned into screen coordinates, so that it can be compared with
                // the screen's area below.
                if (button->text() == QLatin1String("OK"))
                    ok = QRect(button->mapToGlobal(QPoint()), button->size());
            }
            // Closes the box. Without this the open would go on waiting for an answer.
            shown->done(0);
        });
        watch.start(0);
        // While messages are captured they are only recorded. The capture has to be off and the
        // presenter installed for a real box to appear.
        velk::Messages::stopCapture();
        velk::installMessageBoxPresenter();
        MainWindow *w = open(package);
        // Put back before the checks, since a failed ASSERT leaves the test at once and would hand
        // the real boxes on to later tests.
        velk::Messages::setPresenter({});
        velk::Messages::startCapture();

        EXPECT_EQ(w->month().missingPairings.size(), m.missing);
        EXPECT_TRUE(texts.contains(m.detail)) << texts.join(u'|').toStdString();
        // Still empty if no box ever came up, in which case the size checks below would mean
        // nothing.
        ASSERT_FALSE(screen.isEmpty());
        EXPECT_LE(box.height(), screen.height());
        EXPECT_TRUE(screen.contains(ok))
            << ok.y() << " " << ok.height() << " on " << screen.height();
        EXPECT_EQ(w->ListBox1->ListCount(), 150);
        w->close();
        deleteAllWindows();
    }
}

// A month of long lines with every column chosen: each number shows whole
// in its column, and so does each heading, whatever the window's width.
TEST_F(OpenBidTest, EveryCellAndHeadingOfAMonthWithLargeValuesFitsItsColumn)
{
    // Set by hand because writeMonth() has its number of pairings fixed at 30.
    PackageGen::Options options;
    options.pairings = 60;
    options.lines = 40;
    options.month = 3;
    const PackageGen::Package package = PackageGen::generate(options);
    ASSERT_FALSE(PackageGen::writePackage(package, velk::dataRoot()).has_value());
    // The same lines with credits of 100 to 999 hours and long block times.
    QList<velktest::LineSpec> lines;
    for (const PackageGen::Line &l : package.lines) {
        velktest::LineSpec line;
        line.number = l.number;
        line.type = l.type;
        // pairings and startDays run in parallel: the same index gives a pairing and the day it
        // starts.
        for (qsizetype i = 0; i < l.pairings.size(); ++i)
            line.pairings.append({l.pairings[i], l.startDays[i]});
        // The remainder is 0 to 899, so the hours stay within 100 to 999. For line number 7, 7 *
        // 137 = 959 leaves 59, giving 159 hours and a credit of 15907.
        const int hours = 100 + (l.number * 137) % 900;
        line.credit = QStringLiteral("%1%2")
                          .arg(hours, 3, 10, QLatin1Char('0'))
                          .arg(l.number % 60, 2, 10, QLatin1Char('0'));
        // Between 90 and 99 hours, followed by two digits of minutes. Line number 7 gives 9707.
        line.block = QStringLiteral("%1%2")
                         .arg(90 + l.number % 10)
                         .arg(l.number % 60, 2, 10, QLatin1Char('0'));
        lines.append(line);
    }
    velktest::writeFile(packageFolder(package.packageId) + QStringLiteral("/PS"),
                        velktest::psFile(lines));
    // Every column the pilot can choose.
    prefsModule::myColumnsDesired = prefscolumns::allHeadings();
    // The count is a setting of its own and has to be kept in step with the list.
    prefsModule::myColumnsDesiredListCount = qint32(prefsModule::myColumnsDesired.size());

    MainWindow *w = open(package.packageId);
    ASSERT_EQ(w->ListBox1->ListCount(), package.lines.size());
    w->show();
    // The pay column holds what was read: "150.30" for a credit of 150:30.
    const int payColumn = int(prefsModule::myColumnsDesired.indexOf(QStringLiteral("Pay"))) + 1;
    ASSERT_EQ(w->ListBox1->Heading(payColumn), QStringLiteral("Pay"));
    // Guards the test itself: at least one pay of six characters has to be on show, or fitting
    // columns would prove little.
    bool large = false;
    for (int row = 0; row < w->ListBox1->ListCount(); ++row)
        large = large || w->ListBox1->Cell(row, payColumn).size() >= 6;
    EXPECT_TRUE(large);
    for (const int width : {900, 1400}) {
        w->resize(width, w->height());
        // An empty list means that no cell or heading was found too wide for its column.
        EXPECT_EQ(velktest::cellFaults(w->ListBox1), QStringList()) << width;
    }
    velktest::savePicture(w->grab(), QStringLiteral("mainwindow-large-values"));
}

// Ranks the month by pay when it opens, then by line number on the button, and reads the result
// through the row tags each time.
TEST_F(OpenBidTest, AMonthWithoutABidOrderOpensRankedAndTheResortButtonRanksItAgain)
{
    const PackageGen::Package package = writeMonth(3, 6);
    // Has to be set before the open, which does the first ranking.
    VelkGlobals::sortSortItems = {QStringLiteral("Pay")};
    MainWindow *w = open(package.packageId);
    // Goes from each row's tag to its line, so the values come out in the order of the rows.
    const auto pay = [w] {
        QList<double> values;
        for (const qint32 tag : w->lineList().rowTags())
            values.append(w->month().AllLines.at(tag)->myPay);
        return values;
    };
    const QList<double> shown = pay();
    ASSERT_EQ(shown.size(), 6);
    // Pay is ranked from the highest down, and equal values may stand side by side.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), std::greater<>())) << shown.size();

    // A new sort key, then the button: the list follows the new key.
    VelkGlobals::sortSortItems = {QStringLiteral("Line")};
    // Changing the key does not move the rows by itself; the click does.
    w->resortBevelButton->click();
    QList<qint32> numbers;
    for (const qint32 tag : w->lineList().rowTags())
        numbers.append(w->month().AllLines.at(tag)->myLineNumber);
    // Line numbers are ranked from the lowest up, the other way round from pay.
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << numbers.size();
    EXPECT_EQ(numbers.size(), 6);

    // A click on a row shows its line's number beside the calendar.
    w->show();
    // The list receives its mouse events through the viewport, so the click goes there. Row 2 is
    // the third row, which is why numbers.at(2) is expected below.
    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {},
                      w->ListBox1->rowRect(2).center());
    EXPECT_TRUE(w->StaticTextLine->isVisibleTo(w));
    EXPECT_EQ(w->LineNumber->text(), QString::number(numbers.at(2)));
    // VELK_SCREENSHOTS names a folder that receives a picture of the window.
    if (const QString shots = qEnvironmentVariable("VELK_SCREENSHOTS"); !shots.isEmpty())
        w->grab().save(QDir(shots).filePath(QStringLiteral("MainWindowWithAMonth.png")));
}
