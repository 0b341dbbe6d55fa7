// The old-files window: what it lists for the month of the clock, and what
// it moves to the Trash.
#include <functional>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "app/viewlinestextwindow.h"
#include "app/windowlist.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "packages/deleteoldfiles.h"
#include "packagesfixture.h"
#include "settings/prefsmodule.h"
#include "support/fusedisk.h"
#include "support/hisfolder.h"
#include "support/otherdisk.h"
#include "support/otheruser.h"
#include "support/testsupport.h"
#include "widgets/messages.h"

namespace {

QStringList rows(const deleteOldFiles *w)
{
    QStringList out;
    for (int row = 0; row < w->ListBox1()->count(); ++row)
        out.append(w->ListBox1()->item(row)->text());
    return out;
}

// The rows whose names are not shown whole: wrapped at their blanks, a
// name must fit its row's width and height.
QStringList rowsCutOff(const deleteOldFiles *w)
{
    QStringList cut;
    const QListWidget *list = w->ListBox1();
    const QFontMetrics metrics(list->font());
    // The text is drawn inside its row less a margin on either side.
    const int margin =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        const QRect cell = list->visualItemRect(list->item(row));
        const int room =
            std::min(cell.right(), list->viewport()->width() - 1) - cell.left() + 1 - margin;
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, 100 * cell.height() + 1000),
                                                  Qt::TextWordWrap, text);
        if (needed.width() > room || needed.height() > cell.height())
            cut.append(text);
    }
    return cut;
}

QStringList trashed()
{
    return QDir(trashFiles())
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class DeleteOldFilesTest : public PackagesTest
{
protected:
    void offerOldFiles() { application->dispatch(QStringLiteral("FileDeleteOldFiles")); }
    // Delete Old Files chosen with the package `open` in the main window, and
    // nothing said before; null when its window did not open.
    deleteOldFiles *offerWithOnScreen(const QString &open)
    {
        prefsModule::myLastBidFileOpened = open;
        application->windows().bringToFront(MainWindow::instance());
        if (MainWindow::openInstance()->folderName != open)
            return nullptr;
        shownTexts();
        offerOldFiles();
        return deleteOldFiles::openInstance();
    }
};

// Packages first, then hotel folders; the months around today and the
// package open on screen are never offered.
TEST_F(DeleteOldFilesTest, OldPackagesAndHotelFoldersAreListedForTheMonthOfTheClock)
{
    const QString open = writePackage(6);
    const QString blank = writeLinesText(QStringLiteral("CBATL5.737"), "LINE 1");
    for (const char *name : {"CDATL1.737", "CDATL2.737", "CDATLB.737", "CDATLC.737",
                             "Jan10DrevDatFiles", "Nov09DrevDatFiles", "Oct10DrevDatFiles"})
        makeFolder(QString::fromLatin1(name));
    makeFile(QStringLiteral("HotList.pdf"));
    const auto inMainWindow = [&] {
        prefsModule::myLastBidFileOpened = open;
        application->windows().bringToFront(MainWindow::instance());
    };
    const auto inLinesView = [&] {
        prefsModule::myLastBidFileOpened = blank;
        application->windows().bringToFront(viewLinesTextWindow::instance());
    };
    const struct
    {
        QDate today;
        std::function<void()> onScreen;
        QStringList listed;
    } cases[] = {
        {QDate(2011, 1, 3),
         inMainWindow,
         {"CBATL5.737", "CDATLB.737", "Nov09DrevDatFiles", "Oct10DrevDatFiles"}},
        {QDate(2011, 1, 3),
         inLinesView,
         {"CDATL6.737", "CDATLB.737", "Nov09DrevDatFiles", "Oct10DrevDatFiles"}},
        {QDate(2011, 1, 3),
         [] {},
         {"CBATL5.737", "CDATL6.737", "CDATLB.737", "Nov09DrevDatFiles", "Oct10DrevDatFiles"}},
        {QDate(2010, 12, 31), inMainWindow, {"CBATL5.737", "CDATL2.737", "Oct10DrevDatFiles"}},
    };
    for (const auto &c : cases) {
        setToday(c.today);
        c.onScreen();
        shownTexts();
        offerOldFiles();
        deleteOldFiles *w = deleteOldFiles::openInstance();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(rows(w), c.listed) << c.today.toString().toStdString();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Delete Old Files"));
        EXPECT_EQ(w->size(), deleteOldFiles::kDesignSize);
        expectTextsFit(w, QStringLiteral("velk-deleteoldfiles"));
        w->cancelButton()->click();
        deleteAllWindows();
    }
    EXPECT_EQ(trashed(), QStringList());
}

// With nothing old the pilot is told so; the hidden window serves again.
TEST_F(DeleteOldFilesTest, NothingOldIsSaidAndTheWindowStaysHidden)
{
    const struct
    {
        const char *name;
        std::function<void()> layOut;
    } cases[] = {
        {"no data root", [] {}},
        {"an empty data root", [] { QDir().mkpath(velk::dataRoot()); }},
        {"only months around today",
         [] {
             for (const char *name : {"CDATLB.737", "cbatlc.737", "FDPHX1.737", "Nov10DrevDatFiles",
                                      "dec10drevdatfiles", "HotList.pdf"})
                 makeFolder(QString::fromLatin1(name));
         }},
    };
    for (const auto &c : cases) {
        QDir(velk::dataRoot()).removeRecursively();
        c.layOut();
        shownTexts();
        offerOldFiles();
        deleteOldFiles *w = deleteOldFiles::openInstance();
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(shownTexts(), QStringList{"There are no old files to delete."}) << c.name;
        EXPECT_FALSE(w->isVisible()) << c.name;
        offerOldFiles();
        EXPECT_EQ(deleteOldFiles::openInstance(), w) << c.name;
        EXPECT_EQ(shownTexts(), QStringList{"There are no old files to delete."}) << c.name;
    }
}

// Only Delete moves anything: what is left in the list, by its exact name,
// never the open package; what cannot move stays and is named.
TEST_F(DeleteOldFilesTest, DeleteMovesWhatIsLeftInTheListToTheTrash)
{
    setToday(QDate(2011, 1, 3));
    const QString open = writePackage(6);
    const QString twin = open.toLower();
    const struct
    {
        const char *how;
        std::function<void(deleteOldFiles *)> end;
        bool moves;
        bool closes;
    } cases[] = {
        {"Delete", [](deleteOldFiles *w) { w->Delete()->click(); }, true, true},
        {"Cancel", [](deleteOldFiles *w) { w->cancelButton()->click(); }, false, true},
        {"Escape", [](deleteOldFiles *w) { QTest::keyClick(w, Qt::Key_Escape); }, false, true},
        {"Return", [](deleteOldFiles *w) { QTest::keyClick(w, Qt::Key_Return); }, false, false},
        {"close box", [](deleteOldFiles *w) { w->close(); }, false, true},
    };
    for (const auto &c : cases) {
        makeFolder(twin);
        makeFolder(QStringLiteral("CDATLB.737"));
        makeFolder(QStringLiteral("Nov09DrevDatFiles"));
        QFile::remove(velk::dataRoot() + QStringLiteral("/CDATL4.737"));
        ASSERT_TRUE(QFile::link(velk::dataRoot() + QStringLiteral("/gone"),
                                velk::dataRoot() + QStringLiteral("/CDATL4.737")));
        prefsModule::myLastBidFileOpened = open;
        application->windows().bringToFront(MainWindow::instance());
        ASSERT_EQ(MainWindow::openInstance()->folderName, open);
        offerOldFiles();
        deleteOldFiles *w = deleteOldFiles::openInstance();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(rows(w), QStringList({"CDATL4.737", "CDATLB.737", twin, "Nov09DrevDatFiles"}));
        // The pilot keeps November's package.
        w->ListBox1()->setCurrentRow(1);
        w->ListBox1_DoubleClick();
        ASSERT_EQ(rows(w), QStringList({"CDATL4.737", twin, "Nov09DrevDatFiles"}));
        shownTexts();
        c.end(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(deleteOldFiles::openInstance() == nullptr, c.closes) << c.how;
        const QStringList left = dataRootNames();
        EXPECT_TRUE(left.contains(open)) << c.how;
        EXPECT_TRUE(left.contains(QStringLiteral("CDATLB.737"))) << c.how;
        EXPECT_TRUE(left.contains(QStringLiteral("CDATL4.737"))) << c.how;
        EXPECT_EQ(left.contains(twin), !c.moves) << c.how;
        EXPECT_EQ(left.contains(QStringLiteral("Nov09DrevDatFiles")), !c.moves) << c.how;
        EXPECT_TRUE(QFileInfo::exists(velk::dataRoot() + u'/' + open + QStringLiteral("/TRIPS")))
            << c.how;
        if (c.moves) {
            EXPECT_EQ(trashed(), QStringList({"Nov09DrevDatFiles", twin})) << c.how;
            const QList<velk::Message> shown = velk::Messages::takeShown();
            ASSERT_EQ(shown.size(), 1) << c.how;
            EXPECT_TRUE(shown[0].detail.startsWith(QStringLiteral("CDATL4.737: ")))
                << shown[0].detail.toStdString();
        } else {
            EXPECT_EQ(trashed(), QStringList()) << c.how;
            EXPECT_EQ(shownTexts(), QStringList()) << c.how;
        }
        deleteAllWindows();
        QDir(trashFiles()).removeRecursively();
    }
}

// An old month kept on a network disk and linked into the Velk folder, and
// another link of the pilot's there, with that disk not answering: Delete
// Old Files lists the Velk folder by its names alone and never waits on the
// disk; the linked month is listed by its name. Kept by the pilot (a double
// click takes it off the list), it stays while the rest goes to the Trash;
// left in the list, the move asks the disk a short while only, names the
// month it could not move and why, and moves the rest. The links and what
// they lead to stay as they were.
TEST_F(DeleteOldFilesTest, ALinkToADiskThatDoesNotAnswerHoldsNothing)
{
    const struct
    {
        const char *name;
        const char *own; // the Velk folder's own old month
        bool keepLinked;
        const char *named; // what Velk says it could not move
    } cases[] = {
        {"kept by the pilot", "CDATL8.737", true, nullptr},
        {"left in the list", "CDATL7.737", false,
         "CDATL5.737: the disk it leads to does not answer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const velktest::FuseDisk disk;
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        setToday(QDate(2011, 1, 3));
        const QString own = QString::fromLatin1(c.own);
        makeFolder(own);
        const QString root = velk::dataRoot();
        ASSERT_TRUE(velktest::linkMonthAndFolderFrom(disk, root));
        {
            const velktest::StoppedDisk stopped(disk, std::chrono::seconds(10));
            ASSERT_TRUE(stopped.stopped());
            shownTexts();
            offerOldFiles();
            deleteOldFiles *w = deleteOldFiles::openInstance();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(rows(w), QStringList({QStringLiteral("CDATL5.737"), own}));
            if (c.keepLinked) {
                QListWidget *list = w->ListBox1();
                const QPoint at = list->visualItemRect(list->item(0)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                ASSERT_EQ(rows(w), QStringList{own});
            }
            w->Delete()->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(stopped.outlasted()) << "Delete Old Files waited on the disk";
        }
        const QList<velk::Message> shown = velk::Messages::takeShown();
        if (c.named) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, QStringLiteral("These files could not be moved to the Trash "
                                                    "and are still in the Velk folder."));
            EXPECT_EQ(shown[0].detail, QString::fromLatin1(c.named));
        } else {
            EXPECT_EQ(shown.size(), 0);
        }
        EXPECT_EQ(trashed(), QStringList{own});
        EXPECT_EQ(dataRootNames(), QStringList({"CDATL5.737", "Old hotel data"}));
        EXPECT_TRUE(QFileInfo(root + QStringLiteral("/CDATL5.737")).isSymLink());
        EXPECT_EQ(velktest::filesUnder(disk.path()),
                  QStringList({"CDATL5.737/TRIPS=old month", "share/notes.txt=his"}));
        for (const char *link : {"CDATL5.737", "Old hotel data"})
            QFile::remove(root + u'/' + QString::fromLatin1(link));
        deleteAllWindows();
        QDir(QFileInfo(trashFiles()).absolutePath()).removeRecursively();
    }
}

// With the Velk folder on another disk, linked from the data home, old
// files go to that disk's own Trash: none stays behind, nothing is said.
TEST_F(DeleteOldFilesTest, OldFilesOnAnotherDiskGoToThatDisksTrash)
{
    velktest::OtherDisk disk;
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.whyNone().toStdString();
    setToday(QDate(2011, 1, 3));
    ASSERT_TRUE(disk.holdDataRoot());
    for (const char *name : {"CDATL7.737", "CDATL1.737", "Oct09DrevDatFiles"})
        makeFolder(QString::fromLatin1(name));
    shownTexts();
    offerOldFiles();
    deleteOldFiles *w = deleteOldFiles::openInstance();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rows(w), QStringList({"CDATL7.737", "Oct09DrevDatFiles"}));
    w->Delete()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(dataRootNames(), QStringList{"CDATL1.737"});
    const QString diskTrash = disk.top() + QStringLiteral("/.Trash-") +
                              QString::number(::geteuid()) + QStringLiteral("/files");
    for (const char *name : {"CDATL7.737", "Oct09DrevDatFiles"})
        EXPECT_EQ(velktest::readFile(diskTrash + u'/' + QString::fromLatin1(name) +
                                     QStringLiteral("/README")),
                  QByteArray(name));
    EXPECT_EQ(trashed(), QStringList());
}

// A package New Bid kept in the Velk folder because the Trash could not take
// it is offered by the month of its id, among the packages, and goes to the
// Trash like one; one of the months around today stays, and so does the
// package on screen.
TEST_F(DeleteOldFilesTest, APackageKeptAsideIsOfferedByItsMonthLikeAPackage)
{
    setToday(QDate(2011, 1, 3));
    const QString open = writePackage(6);
    ASSERT_EQ(open, QStringLiteral("CDATL6.737"));
    for (const char *name :
         {"CDATL6.737 (replaced 2010-06-02 09.15.00)", "CDATL9.737 (replaced 2010-09-30 18.00.01)",
          "CDATLC.737 (replaced 2010-12-20 10.00.00)", "CDATL1.737 (replaced 2011-01-02 10.00.00)",
          "CDATL6.737 old"})
        makeFolder(QString::fromLatin1(name));
    makeFolder(QStringLiteral("Sep09DrevDatFiles"));
    deleteOldFiles *w = offerWithOnScreen(open);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(rows(w),
              QStringList({"CDATL6.737 (replaced 2010-06-02 09.15.00)",
                           "CDATL9.737 (replaced 2010-09-30 18.00.01)", "Sep09DrevDatFiles"}));
    expectTextsFit(w, QStringLiteral("velk-deleteoldfiles-aside"));
    EXPECT_EQ(rowsCutOff(w), QStringList());

    w->Delete()->click();
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_EQ(trashed(),
              QStringList({"CDATL6.737 (replaced 2010-06-02 09.15.00)",
                           "CDATL9.737 (replaced 2010-09-30 18.00.01)", "Sep09DrevDatFiles"}));
    EXPECT_EQ(dataRootNames(),
              QStringList({"CDATL1.737 (replaced 2011-01-02 10.00.00)", open, "CDATL6.737 old",
                           "CDATLC.737 (replaced 2010-12-20 10.00.00)"}));
    EXPECT_TRUE(QFileInfo::exists(velk::dataRoot() + u'/' + open + QStringLiteral("/TRIPS")));
}

// The hotel data the main window reads for its month is never offered, in
// whatever letter case its folder is named; another year's is, and goes to
// the Trash beside an earlier one of its name.
TEST_F(DeleteOldFilesTest, TheHotelDataOfTheMonthOnScreenIsNeverOffered)
{
    setToday(QDate(2011, 1, 3));
    const QString open = writePackage(6);
    makeFolder(QStringLiteral("jun11drevdatfiles"));
    makeFolder(QStringLiteral("Jun10DrevDatFiles"));
    deleteOldFiles *w = offerWithOnScreen(open);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rows(w), QStringList{"Jun10DrevDatFiles"});
    // The Trash already holds a folder of that name: the new one is numbered.
    velktest::writeFile(trashFiles() + QStringLiteral("/Jun10DrevDatFiles/README"), "earlier");
    w->Delete()->click();
    EXPECT_TRUE(dataRootNames().contains(QStringLiteral("jun11drevdatfiles")));
    EXPECT_EQ(trashed(), QStringList({"Jun10DrevDatFiles", "Jun10DrevDatFiles-0001"}));
    EXPECT_EQ(velktest::readFile(trashFiles() + QStringLiteral("/Jun10DrevDatFiles/README")),
              QByteArray("earlier"));
}

// A Trash that cannot take the files never holds the window: every file
// stays in the Velk folder and is named.
TEST_F(DeleteOldFilesTest, ATrashThatCannotTakeTheFilesLeavesThemAndNamesThem)
{
    setToday(QDate(2011, 1, 3));
    const QString trash = QFileInfo(trashFiles()).absolutePath();
    const QString here = QDir::currentPath();
    const QStringList hereBefore = QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The later tests find a Trash again, however this one ends.
    const struct MendTrash
    {
        QString trash;
        ~MendTrash()
        {
            QFile::remove(trash);
            QFile::remove(trash + QStringLiteral("/info"));
            QDir(trash).removeRecursively();
        }
    } mend{trash};
    for (const QString &inTheWay : {trash, trash + QStringLiteral("/info")}) {
        QFile::remove(trash);
        QDir(trash).removeRecursively();
        velktest::writeFile(inTheWay, "not a folder");
        makeFolder(QStringLiteral("CDATL6.737"));
        makeFolder(QStringLiteral("Nov09DrevDatFiles"));
        offerOldFiles();
        deleteOldFiles *w = deleteOldFiles::openInstance();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(rows(w), QStringList({"CDATL6.737", "Nov09DrevDatFiles"}));
        shownTexts();
        w->Delete()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(deleteOldFiles::openInstance(), nullptr);
        EXPECT_EQ(dataRootNames(), QStringList({"CDATL6.737", "Nov09DrevDatFiles"}));
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1) << inTheWay.toStdString();
        EXPECT_EQ(shown[0].text, QStringLiteral("These files could not be moved to the Trash and "
                                                "are still in the Velk folder."));
        const QStringList named = shown[0].detail.split(u'\n');
        ASSERT_EQ(named.size(), 2) << shown[0].detail.toStdString();
        EXPECT_TRUE(named[0].startsWith(QStringLiteral("CDATL6.737: "))) << named[0].toStdString();
        EXPECT_TRUE(named[1].startsWith(QStringLiteral("Nov09DrevDatFiles: ")))
            << named[1].toStdString();
        EXPECT_EQ(QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), hereBefore);
    }
}

// Root on root's own profile (these tests run as root), where the Trash in
// root's data folder is a folder of another user's, or its "files" is:
// Delete Old Files moves nothing into it, keeps the old month and names the
// folder of his and whose it is; nothing of root's is in his folders.
TEST_F(DeleteOldFilesTest, AsRootNothingGoesIntoATrashAnotherUserMayChange)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give folders to another user";
    setToday(QDate(2011, 1, 3));
    const QString trash = QFileInfo(trashFiles()).absolutePath();
    const QString info = trash + QStringLiteral("/info");
    const struct
    {
        const char *name;
        QString his;        // named to the pilot
        QStringList others; // his too
    } cases[] = {{"his Trash", trash, {trashFiles(), info}},
                 {"his \"files\" in root's Trash", trashFiles(), {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(trash).removeRecursively();
        QDir().mkpath(trashFiles());
        QDir().mkpath(info);
        for (const QString &his : QStringList(c.his) + c.others)
            velktest::HisFolder::makeHis(his);
        makeFolder(QStringLiteral("CDATL6.737"));
        velktest::writeFile(velk::dataRoot() + QStringLiteral("/CDATL6.737/Bid Receipt"),
                            velktest::HisFolder::rootsBytes());
        offerOldFiles();
        deleteOldFiles *w = deleteOldFiles::openInstance();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(rows(w), QStringList({"CDATL6.737"}));
        shownTexts();
        w->Delete()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(velktest::readFile(velk::dataRoot() + QStringLiteral("/CDATL6.737/Bid Receipt")),
                  velktest::HisFolder::rootsBytes());
        EXPECT_EQ(velktest::HisFolder::notHisUnder(c.his), QStringList());
        const QList<velk::Message> shown = velk::Messages::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].detail,
                  QStringLiteral("CDATL6.737: ") + velktest::HisFolder::belongsToHim(c.his));
        deleteAllWindows();
    }
    QDir(trash).removeRecursively();
}

// The pilot, as himself under a umask that takes the owner's write (0277),
// with no Trash yet: Delete Old Files moves the old files to the Trash it
// makes, and that Trash, its "files" and its "info" are his to read, write
// and search (0700), so that every later move into it, his desktop's too,
// goes in.
TEST_F(DeleteOldFilesTest, UnderAUmaskThatTakesTheOwnersWriteTheTrashMadeStaysWritable)
{
    setToday(QDate(2011, 1, 3));
    const QString trash = QFileInfo(trashFiles()).absolutePath();
    QDir(trash).removeRecursively();
    makeFolder(QStringLiteral("CDATL6.737"));
    makeFolder(QStringLiteral("Nov09DrevDatFiles"));
    {
        const velktest::AsThePilotWithUmask pilot(0277);
        if (!pilot.whyNot().isEmpty())
            GTEST_SKIP() << pilot.whyNot().toStdString();
        offerOldFiles();
        deleteOldFiles *w = deleteOldFiles::openInstance();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(rows(w), QStringList({"CDATL6.737", "Nov09DrevDatFiles"}));
        shownTexts();
        w->Delete()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownTexts(), QStringList());
    }
    EXPECT_EQ(dataRootNames(), QStringList());
    EXPECT_EQ(trashed(), QStringList({"CDATL6.737", "Nov09DrevDatFiles"}));
    for (const QString &folder :
         {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")})
        EXPECT_EQ(velktest::modeOf(folder), 0700) << folder.toStdString();
}
