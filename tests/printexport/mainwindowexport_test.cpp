// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "disk/files.h"
#include "icalread.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "monthfixture.h"
#include "printexport/calendarexportwindow.h"
#include "printexport/calendarstore.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/hisfolder.h"
#include "support/otheruser.h"
#include "support/windows.h"
#include "text/clock.h"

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
    // Export pressed; the pilot is told how it went (the texts answered).
    QStringList exportLine(MainWindow *w, qint32 number)
    {
        EXPECT_TRUE(w->FileExporttoICal_Action());
        CalendarExportWindow *exporter =
            CalendarExportWindow::openInstance(CalendarExportWindow::Kind::Line);
        if (!exporter) {
            ADD_FAILURE() << "no export window";
            return {};
        }
        EXPECT_EQ(exporter->windowTitle(), QStringLiteral("Export Line %1 to iCal").arg(number));
        exporter->Export()->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList texts = shownTexts();
        EXPECT_EQ(texts.size(), 1);
        return texts;
    }
    // Clicks the first row whose line flies something; its line.
    const Lines *clickFlyingLine(MainWindow *w)
    {
        int row = 0;
        while (row < w->ListBox1->ListCount() &&
               w->month().AllLines.at(w->ListBox1->RowTag(row))->myPairings.isEmpty())
            ++row;
        if (row >= w->ListBox1->ListCount())
            return nullptr;
        QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {},
                          w->ListBox1->rowRect(row).center());
        return w->month().AllLines.at(w->ListBox1->RowTag(row)).get();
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

    const Lines *flying = clickFlyingLine(w);
    ASSERT_TRUE(flying);
    const Lines &line = *flying;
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

// The first export makes the calendars folder in the data root. Where the
// disk refuses it (a file at its name; a data root the pilot may not write
// in), File > Export Line to iCal names the folder and the disk's reason,
// opens no export window and leaves the data root as it was; once the folder
// can be made, the same command opens the window.
TEST_F(MainWindowExportTest, ACalendarsFolderThatCannotBeMadeIsNamedWithTheDisksReason)
{
    MainWindow *w = openMonth();
    ASSERT_TRUE(clickFlyingLine(w));
    const QString root = velk::dataRoot();
    const QString folder = QDir(root).filePath(QStringLiteral("Calendars"));
    const auto exportLine = [w] {
        return velktest::chooseFromMenu(w, QStringLiteral("File"),
                                        QStringLiteral("Export Line to iCal..."));
    };
    const auto notMade = [&folder](const char *reason) {
        return QStringList{
            QStringLiteral("There are no calendars to export to, and the folder \"") + folder +
            QStringLiteral("\" for them could not be made: ") + QString::fromLatin1(reason) + u'.'};
    };

    velktest::writeFile(folder, "a file of the pilot's");
    const QStringList before = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ASSERT_EQ(exportLine(), QString());
    EXPECT_EQ(shownTexts(), notMade("Not a directory"));
    EXPECT_FALSE(CalendarExportWindow::openInstance(CalendarExportWindow::Kind::Line));
    EXPECT_EQ(velktest::readFile(folder), QByteArray("a file of the pilot's"));
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    ASSERT_TRUE(QFile::remove(folder));

    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0555), 0);
    QString skipped;
    {
        const velktest::AsUnprivilegedUser pilot({root});
        skipped = pilot.whyNot();
        if (skipped.isEmpty()) {
            EXPECT_EQ(exportLine(), QString());
        }
    }
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.toStdString();
    EXPECT_EQ(shownTexts(), notMade("Permission denied"));
    EXPECT_FALSE(CalendarExportWindow::openInstance(CalendarExportWindow::Kind::Line));
    EXPECT_FALSE(QFileInfo::exists(folder));

    ASSERT_EQ(exportLine(), QString());
    EXPECT_EQ(shownTexts(), QStringList());
    EXPECT_TRUE(CalendarExportWindow::openInstance(CalendarExportWindow::Kind::Line));
    EXPECT_TRUE(QFileInfo(folder).isDir());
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

// A calendar another program wrote, with a byte-order mark before it or
// blanks after its BEGIN and END lines, takes the line's days and keeps its
// own events.
TEST_F(MainWindowExportTest, ACalendarOfAnotherProgramTakesTheLinesDaysAndKeepsItsOwn)
{
    const struct
    {
        const char *name;
        QByteArray start;
        QByteArray blanks;
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF", ""},
        {"blanks after BEGIN and END", "", "  "},
        {"both", "\xEF\xBB\xBF", " \t"},
    };
    MainWindow *w = openMonth();
    const Lines *line = clickFlyingLine(w);
    ASSERT_TRUE(line);
    const qsizetype days = w->calendarExport.iCalSummary.size();
    ASSERT_GT(days, 1);
    const QString file = QDir(velk::dataRoot()).filePath(QStringLiteral("Calendars/Work.ics"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray other = c.start + "BEGIN:VCALENDAR" + c.blanks +
                                 "\r\nVERSION:2.0\r\nPRODID:-//Other//Other//EN\r\n"
                                 "BEGIN:VEVENT" +
                                 c.blanks +
                                 "\r\nUID:dentist@other.example\r\nDTSTAMP:20100201T090000Z\r\n"
                                 "DTSTART;VALUE=DATE:20100320\r\nSUMMARY:Dentist\r\nEND:VEVENT" +
                                 c.blanks + "\r\nEND:VCALENDAR" + c.blanks + "\r\n";
        velktest::writeFile(file, other);

        // The folder's one calendar is the popup's one row.
        EXPECT_TRUE(w->FileExporttoICal_Action());
        CalendarExportWindow *exporter =
            CalendarExportWindow::openInstance(CalendarExportWindow::Kind::Line);
        ASSERT_TRUE(exporter);
        EXPECT_EQ(exporter->PopupMenu1()->currentText(), QStringLiteral("Work"));
        exporter->Export()->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(
            shownTexts(),
            QStringList{QStringLiteral("%1 days were added to the calendar \"Work\".").arg(days)});

        QStringList seen;
        for (const icalread::Event &e : icalread::events(file))
            seen.append(e.uid + QLatin1Char(' ') + e.summary);
        EXPECT_EQ(seen.size(), days + 1);
        EXPECT_TRUE(seen.contains(QStringLiteral("dentist@other.example Dentist")))
            << seen.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(seen.contains(QStringLiteral("%1 %2").arg(
            calendarstore::eventUid(w->calendarExport.iCalEventDate.first().date()),
            w->calendarExport.iCalSummary.first())));
    }
}

// Root on root's own profile (these tests run as root), where "Calendars"
// is root's link to a folder of another user's, or a folder of his in
// root's Velk folder, holding his link "Velk.ics" to root's calendar that
// only root may read: File > Export Line to iCal names the folder of his
// and whose it is, opens no export window and writes nothing; root's
// calendar holds what it held, and nothing of root's is in his folder.
TEST_F(MainWindowExportTest, AsRootNoCalendarsFolderAnotherUserMayChangeIsWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give folders to another user";
    MainWindow *w = openMonth();
    ASSERT_TRUE(clickFlyingLine(w));
    const QString calendars = QDir(velk::dataRoot()).filePath(QStringLiteral("Calendars"));
    const QByteArray rootsCalendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Root//Root//EN\r\n"
        "END:VCALENDAR\r\n";
    enum class Shape {
        RootsLink,       // root's link to his folder
        RootsLinkToNone, // root's link to a folder not there yet in his
        HisFolder        // a folder of his in root's Velk folder
    };
    const struct
    {
        const char *name;
        Shape shape;
    } cases[] = {{"root's link to his folder", Shape::RootsLink},
                 {"root's link to a folder not there yet in his", Shape::RootsLinkToNone},
                 {"his folder in root's profile", Shape::HisFolder}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const velktest::HisFolder his;
        velktest::writeFile(his.rootsFile(), rootsCalendar);
        QString folder = his.path();
        if (c.shape == Shape::HisFolder) {
            folder = calendars;
            velktest::HisFolder::makeHis(folder);
        } else {
            ASSERT_TRUE(QFile::link(c.shape == Shape::RootsLink
                                        ? his.path()
                                        : his.path() + QStringLiteral("/Calendars"),
                                    calendars));
        }
        velktest::HisFolder::hisLink(his.rootsFile(), folder + QStringLiteral("/Velk.ics"));

        ASSERT_EQ(velktest::chooseFromMenu(w, QStringLiteral("File"),
                                           QStringLiteral("Export Line to iCal...")),
                  QString());
        // An export window opened would export at once.
        if (CalendarExportWindow *exporter =
                CalendarExportWindow::openInstance(CalendarExportWindow::Kind::Line)) {
            ADD_FAILURE() << "an export window opened";
            exporter->Export()->click();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(shownTexts(), QStringList{velktest::HisFolder::belongsToHim(folder)});
        EXPECT_EQ(velktest::readFile(his.rootsFile()), rootsCalendar);
        EXPECT_EQ(velktest::HisFolder::notHisUnder(folder), QStringList());
        if (c.shape == Shape::HisFolder)
            ASSERT_TRUE(QDir(calendars).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(calendars));
    }
}

// Root on root's own profile, where the calendar "Velk" the export window
// offers is his link "Velk.ics" to root's calendar that only root may
// read: in root's own "Calendars" folder, or in a folder every user may
// write in (with the sticky bit, as /tmp) that root's "Calendars" leads to.
// Export names his link and whose it is; nothing is read from root's
// calendar or written into it, and nothing new appears in root's folders.
TEST_F(MainWindowExportTest, AsRootNoCalendarIsWrittenThroughAnotherUsersLink)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a link to another user";
    MainWindow *w = openMonth();
    const Lines *line = clickFlyingLine(w);
    ASSERT_TRUE(line);
    const QString calendars = QDir(velk::dataRoot()).filePath(QStringLiteral("Calendars"));
    const QByteArray rootsCalendar =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Root//Root//EN\r\n"
        "END:VCALENDAR\r\n";
    for (const bool sticky : {false, true}) {
        SCOPED_TRACE(sticky ? "in a folder with the sticky bit" : "in root's Calendars folder");
        const velktest::HisFolder his;
        velktest::writeFile(his.rootsFile(), rootsCalendar);
        QTemporaryDir shared;
        QString folder = calendars;
        if (sticky) {
            folder = shared.path();
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
            ASSERT_TRUE(QFile::link(folder, calendars));
        } else {
            ASSERT_TRUE(QDir().mkpath(calendars));
        }
        const QString link = folder + QStringLiteral("/Velk.ics");
        velktest::HisFolder::hisLink(his.rootsFile(), link);
        const QStringList rootsFolder =
            QDir(velk::dataRoot())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        EXPECT_EQ(
            exportLine(w, line->myLineNumber),
            QStringList{QStringLiteral("The link ") + link +
                        QStringLiteral(" belongs to nobody (user 65534): start Velk as him.")});
        EXPECT_EQ(velktest::readFile(his.rootsFile()), rootsCalendar);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Velk.ics")});
        EXPECT_EQ(
            QDir(velk::dataRoot())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            rootsFolder);
        if (sticky)
            ASSERT_TRUE(QFile::remove(calendars));
        else
            ASSERT_TRUE(QDir(calendars).removeRecursively());
    }
}
