// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "calendar/legtext.h"
#include "calendar/printcalendar.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/packagenames.h"
#include "monthfixture.h"
#include "printexport/pagesetup.h"
#include "printexport/printcalendarpage.h"
#include "printexport/printcalendarwindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/fusedisk.h"
#include "support/hisfolder.h"
#include "support/pdftext.h"
#include "support/printdialogs.h"
#include "support/textsfit.h"
#include "text/clock.h"
#include "widgets/messages.h"

namespace {

// The tests compare the whole text, so it has to match the program's message letter for letter.
const QString kCorrupt = QStringLiteral(
    "The bid data is corrupt. The pairing numbers in the PS file do not match the pairing "
    "numbers in the TRIPS file. Check for updated bid data. If none exists bid manually or "
    "contact crew planning to see if new bid data will be available.");

// The page size of a PDF in points, as pdfinfo tells it.
QSize pdfPageSize(const QString &file)
{
    // Needs pdfinfo on the machine. A run that does not finish or prints no page size gives an
    // invalid QSize, which matches no expected size.
    QProcess run;
    run.start(QStringLiteral("pdfinfo"), {file});
    if (!run.waitForFinished(30000))
        return {};
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
            .match(QString::fromUtf8(run.readAllStandardOutput()));
    // The points are printed with decimals and rounded here, so the long side of A4, 841.89,
    // becomes 842 and the short side, 595.28, becomes 595.
    return m.hasMatch() ? QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()))
                        : QSize();
}

// Every day of March 2010 and the month's name are on the one printed page,
// inside the printable area; nothing printed lies outside it.
void expectWholeMarchOnThePage(const QString &pdf, const QMarginsF &margins)
{
    const QList<velktest::PdfPage> pages = velktest::pdfPages(pdf);
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // next statement.
    ASSERT_EQ(pages.size(), 1);
    const velktest::PdfPage &page = pages.first();
    // A glyph's box may reach a little past the point it is drawn at.
    const QRectF printable =
        QRectF(QPointF(0, 0), page.size).marginsRemoved(margins).adjusted(-1, -1, 1, 1);
    QStringList wanted{QStringLiteral("March"), QStringLiteral("2010")};
    // Starts from the full list of words that must appear and strikes out what is found, so a
    // failure names exactly the missing days.
    for (int day = 1; day <= 31; ++day)
        wanted.append(QString::number(day));
    // A 842 x 595 page with margins 20, 30, 20, 30 leaves the area from (20, 30) to (822, 565),
    // widened by one point on each side to (19, 29) and (823, 566). A word outside it fails and is
    // not struck from the list either.
    for (const velktest::PdfWord &word : page.words) {
        EXPECT_TRUE(printable.contains(word.box))
            << word.text.toStdString() << " at " << word.box.y() << " of " << page.size.height();
        if (printable.contains(word.box))
            wanted.removeAll(word.text);
    }
    EXPECT_EQ(wanted, QStringList())
        << "missing from a page of " << page.size.width() << " x " << page.size.height();
}

// Keeps a printed page as a picture to be looked at, when VELK_SCREENSHOTS
// names a folder.
void picture(const QString &pdf, const QString &name)
{
    const QString shots = qEnvironmentVariable("VELK_SCREENSHOTS");
    if (shots.isEmpty())
        return;
    QProcess run;
    // With -singlefile pdftoppm writes name.png without adding a page number. The result is not
    // checked, since the picture decides nothing in the test.
    run.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
               QStringLiteral("-singlefile"), pdf, QDir(shots).filePath(name)});
    run.waitForFinished(30000);
}

} // namespace

class CalendarPrintTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        // Holds the program's time still in the month before the one printed, so the results do
        // not depend on the day the tests run. TearDown() gives the clock back.
        velk::Clock::setSource([] { return QDateTime(QDate(2010, 2, 15), QTime(10, 30)); });
        pdf = dir.filePath(QStringLiteral("calendar.pdf"));
        // Runs in place of the print dialog. It reads pdf and accept through this at the moment of
        // printing, so a test can change either between two prints.
        standIns.onPrint = [this](QPrinter &printer) {
            ++dialogs;
            // Copied before the printer is changed below, so it holds the layout the program
            // handed to the dialog.
            printerLayout = printer.pageLayout();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            // False plays the pilot cancelling the dialog.
            return accept;
        };
        // The package has to be on the disk and named as the last one opened before the main
        // window is made, because the window finds its month from them.
        const PackageGen::Package package = writeMonth(3, 40);
        prefsModule::myLastBidFileOpened = package.packageId;
        w = MainWindow::instance();
        w->show();
        // Drops what was said while the window opened, so each test starts with no messages.
        shownTexts();
    }
    void TearDown() override
    {
        velk::Clock::setSource({});
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }

    // Selects a row as the pilot does, with a click.
    void click(int row)
    {
        // The row's rectangle is in the viewport's coordinates, so the click goes to the viewport
        // and not to the list box around it.
        QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, {},
                          w->ListBox1->rowRect(row).center());
    }
    // The first row whose line flies a pairing that runs past the month.
    int monthEndRow() const
    {
        const BidMonth &month = w->month();
        for (int row = 0; row < w->ListBox1->ListCount(); ++row) {
            // The row tag is the line's index in AllLines, which need not equal the row.
            const Lines &line = *month.AllLines.at(w->ListBox1->RowTag(row));
            for (qsizetype i = 0; i < line.myPairings.size(); ++i) {
                const Trips &trip = *month.AllTrips.value(line.myPairings[i]);
                // A pairing that starts on day 30 and takes 3 days ends on day 30 + 3 - 1 = 32,
                // past the 31 days of March. It must also have legs, so that there is something to
                // print by legs.
                if (line.myPairDays[i] + trip.myTripLength - 1 > 31 && !trip.myLegs.isEmpty())
                    return row;
            }
        }
        // Callers that use the row as an index check for this value first.
        return -1;
    }
    // Answers the text of the last print and removes its file, so a later call cannot read the
    // same print again. With no file the text is empty.
    QString printed()
    {
        const QString text = QFile::exists(pdf) ? velktest::pdfText(pdf) : QString();
        // VELK_SCREENSHOTS keeps the printed pages to be looked at.
        const QString shots = qEnvironmentVariable("VELK_SCREENSHOTS");
        // The running number gives each copy a name of its own; QFile::copy() would not replace a
        // file that is already there.
        if (!shots.isEmpty())
            QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("calendar-%1.pdf").arg(++pages)));
        QFile::remove(pdf);
        return text;
    }

    // Removes itself with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    // Where the next print goes. Tests that need another disk or folder assign a new path after
    // SetUp().
    QString pdf;
    // How often the print dialog came up, cancelled ones included.
    int dialogs = 0;
    int pages = 0;
    bool accept = true;
    QPageLayout printerLayout;
    MainWindow *w = nullptr;
    // Declared last and so destroyed first, while the members its callback uses still exist.
    velktest::StandInPrintDialogs standIns;
};

TEST_F(CalendarPrintTest, WithoutASelectedLineNothingIsMadeOrPrinted)
{
    for (bool legs : {true, false}) {
        // Set to the opposite of what the action would choose, so that a write to printLegs before
        // the check for a line would be noticed.
        w->printLegs = !legs;
        EXPECT_FALSE(legs ? w->PrintCalendarLegs_Action() : w->PrintCalendarDays_Action());
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("You must select a line to print.")});
        EXPECT_EQ(w->printLegs, !legs);
    }
    // The refusal comes before the print window is made and before the dialog is asked for.
    EXPECT_EQ(printCalendarWindow::openInstance(), nullptr);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(CalendarPrintTest, TheSelectedLinesMonthPrintsByDaysAndByLegsWithHotels)
{
    const int row = monthEndRow();
    // Row 0 is needed as a second, different line, so the row found must lie below it.
    ASSERT_GT(row, 0);
    // The lower row clicked, then a shift-click on the top row: the main
    // window's calendar shows the top row's line, and the lower one, the
    // selected line nearest the bottom, is printed under its own number.
    click(row);
    QTest::mouseClick(w->ListBox1->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      w->ListBox1->rowRect(0).center());
    // The shift-click extends the selection from the clicked row up to the top: with row 4 that is
    // rows 0 to 4, five in all.
    ASSERT_EQ(w->ListBox1->selectedRowList().size(), row + 1);
    const Lines &line = *w->month().AllLines.at(w->ListBox1->RowTag(row));
    const Lines &top = *w->month().AllLines.at(w->ListBox1->RowTag(0));
    // Confirms that the main window now shows the top line, without which the checks for the
    // printed number would prove nothing.
    ASSERT_EQ(w->LineNumber->text(), QString::number(top.myLineNumber));
    const QRegularExpression printedLine(QStringLiteral("ATL Line %1\\b").arg(line.myLineNumber));
    const QRegularExpression shownLine(QStringLiteral("ATL Line %1\\b").arg(top.myLineNumber));
    const QString first = line.myPairings.first();
    const Trips &trip = *w->month().AllTrips.value(first);

    // Lower case on purpose; the page still has to say Captain.
    prefsModule::myPosition = QStringLiteral("capt");
    prefsModule::myFirstName = QStringLiteral("Ann");
    prefsModule::myLastName = QStringLiteral("Lindqvist");
    prefsModule::myShowHotelCalendarCheckBox = true;
    // What a cancelled package dialog may leave behind is not printed.
    VelkGlobals::domicile = QStringLiteral("DFW");
    // The hotel is found in two steps: pairing, month and start day lead to "11,11" in hotelData,
    // and the number 11 leads to the hotel's text in hotelList. Both tables have to be filled for
    // the name to be printed.
    w->hotelData.emplace();
    w->hotelData->setValue(hotelKey(first, 3, line.myPairDays.first()), QStringLiteral("11,11"));
    w->hotelList.emplace();
    w->hotelList->setValue(QStringLiteral("11"),
                           QStringLiteral("Westin Peachtree (404-555-0100) trans hotel van"));

    // The action answers false after a successful print as well, so its result does not tell
    // whether anything was printed. The text of the PDF does.
    EXPECT_FALSE(w->PrintCalendarDays_Action());
    EXPECT_FALSE(w->printLegs);
    EXPECT_EQ(printCalendarWindow::openInstance(), nullptr);
    EXPECT_TRUE(shownTexts().isEmpty());
    const QString days = printed();
    // The extracted text has one form feed per page, so a single one means a single page.
    EXPECT_EQ(days.count(u'\f'), 1) << days.toStdString();
    for (const QString &text :
         {QStringLiteral("Captain"), QStringLiteral("Ann Lindqvist"), QStringLiteral("March 2010"),
          QStringLiteral("Westin Peachtree"), trip.departTimeForDay(1), trip.arriveTimeForDay(1),
          trip.overnightForDay(1)})
        EXPECT_TRUE(days.contains(text)) << text.toStdString() << "\n" << days.toStdString();
    EXPECT_TRUE(days.contains(printedLine)) << days.toStdString();
    EXPECT_FALSE(days.contains(shownLine));
    // The page must take its domicile from the loaded month, not from the global set above.
    EXPECT_FALSE(days.contains(QStringLiteral("DFW Line")));

    EXPECT_FALSE(w->PrintCalendarLegs_Action());
    EXPECT_TRUE(w->printLegs);
    const QString legs = printed();
    EXPECT_EQ(legs.count(u'\f'), 1);
    EXPECT_TRUE(legs.contains(printedLine));
    EXPECT_FALSE(legs.contains(shownLine));
    EXPECT_TRUE(legs.contains(QRegularExpression(QStringLiteral("Trip\\s+") + first)))
        << legs.toStdString();
    const Legs &leg = trip.myLegs.first();
    // The parts of a leg may come out of the PDF with or without space between them, so the
    // pattern allows both.
    EXPECT_TRUE(legs.contains(QRegularExpression(
        leg.departCity() + QStringLiteral("\\s*") + leg.departTime() + QStringLiteral("\\s*") +
        leg.arriveCity() + QStringLiteral("\\s*") + leg.arriveTime())))
        << legs.toStdString();
    EXPECT_TRUE(legs.contains(QStringLiteral("Westin Peachtree")));
    // One dialog for each of the two prints.
    EXPECT_EQ(dialogs, 2);
}

TEST_F(CalendarPrintTest, CorruptBidDataIsToldOnceAndNothingIsPrinted)
{
    const int row = monthEndRow();
    ASSERT_GE(row, 0);
    click(row);
    const Lines &line = *w->month().AllLines.at(w->ListBox1->RowTag(row));
    ASSERT_GE(line.myPairings.size(), 1);
    // Taken away after the month was loaded, so the line still names a pairing that AllTrips no
    // longer has.
    w->month().AllTrips.remove(line.myPairings.last());

    // The message is expected once for each action: shownTexts() empties the list, so a second
    // copy in the same round would make the comparison fail.
    for (bool legs : {false, true}) {
        EXPECT_FALSE(legs ? w->PrintCalendarLegs_Action() : w->PrintCalendarDays_Action());
        EXPECT_EQ(shownTexts(), QStringList{kCorrupt});
        EXPECT_EQ(printCalendarWindow::openInstance(), nullptr);
    }
    // The data is checked before the dialog comes up, so the pilot is not asked about a print that
    // cannot happen.
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CalendarPrintTest, ACancelledPrintPrintsNothingAndTheNextOneWorks)
{
    click(monthEndRow());
    accept = false;
    w->PrintCalendarDays_Action();
    // The dialog did come up, so it was the cancel that stopped the print.
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(shownTexts().isEmpty());
    // A print window left behind after a cancel could carry its state into the next print.
    EXPECT_EQ(printCalendarWindow::openInstance(), nullptr);

    accept = true;
    // Uses the same selection; a cancelled print does not clear it.
    w->PrintCalendarDays_Action();
    EXPECT_TRUE(printed().contains(QStringLiteral("March 2010")));
}

// Printed to a PDF file on a disk that fills or cannot store it: the pilot's
// earlier PDF of that name stays byte for byte, and he is told why; where
// there was none, he is told that no file was made, never that one was
// kept. Where the disk has room the new printout takes its place whole.
TEST_F(CalendarPrintTest, APrintToAFileTakesThePlaceOfAnEarlierOneOnlyWhole)
{
    // The file is 9 + 4000 + 7 = 4016 bytes long, counting the first line and the ending, which is
    // larger than the 2000 bytes left free in the cases that fill.
    const QByteArray earlier = "%PDF-1.4\n" + QByteArray(4000, 'e') + "\n%%EOF\n";
    const QString kFull =
        QStringLiteral("Could not print to the file \"calendar.pdf\": No space left on device.");
    // Crosses two ways of failing, during writing and when the data is to be stored, with an
    // earlier file being there or not. The last row is the one that succeeds, and its empty texts
    // mean that no message is expected.
    const struct
    {
        const char *name;
        velktest::FuseDisk::Sync sync;
        qint64 fullAfter; // past the earlier file; negative: never full
        bool earlierThere;
        QString told;
        QString detail; // what follows the file's path
    } cases[] = {
        {"a disk that fills", velktest::FuseDisk::Sync::Writes, 2000, true, kFull,
         QStringLiteral("A file of that name that was there before is kept as it was: ")},
        {"a disk that cannot store it", velktest::FuseDisk::Sync::FailsAsFull, -1, true, kFull,
         QStringLiteral("A file of that name that was there before is kept as it was: ")},
        {"a disk that fills, no file there before", velktest::FuseDisk::Sync::Writes, 2000, false,
         kFull, QStringLiteral("No file was made: ")},
        {"a disk that cannot store it, no file there before", velktest::FuseDisk::Sync::FailsAsFull,
         -1, false, kFull, QStringLiteral("No file was made: ")},
        {"a disk with room", velktest::FuseDisk::Sync::Writes, -1, true, {}, {}},
    };
    click(monthEndRow());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 taken = c.earlierThere ? earlier.size() : 0;
        // The limit counts the earlier file too: 4016 + 2000 = 6016 bytes where there is one, 2000
        // where there is none. A limit of -1 is passed on as it is.
        velktest::FuseDisk disk(c.sync, c.fullAfter < 0 ? -1 : taken + c.fullAfter);
        // Skipping returns from the whole test, so no further case is tried once a disk cannot be
        // set up.
        if (disk.path().isEmpty())
            GTEST_SKIP() << disk.whyNone().toStdString();
        pdf = disk.path() + QStringLiteral("/calendar.pdf");
        if (c.earlierThere)
            velktest::writeFile(pdf, earlier);
        w->PrintCalendarDays_Action();
        const QList<velk::Message> shown = velk::Messages::takeShown();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_TRUE(velktest::pdfText(pdf).contains(QStringLiteral("March 2010")));
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, c.told);
            // The detail ends with the full path, while the message itself gives just the file's
            // name.
            EXPECT_EQ(shown[0].detail, c.detail + pdf);
        }
        if (c.earlierThere && !c.told.isEmpty()) {
            EXPECT_EQ(velktest::readFile(pdf), earlier);
        }
        // Nothing else is left beside it, and nothing where there was none.
        EXPECT_EQ(
            QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            c.earlierThere || c.told.isEmpty() ? QStringList{QStringLiteral("calendar.pdf")}
                                               : QStringList{});
    }
}

TEST_F(CalendarPrintTest, PageSetupIsKeptAndApplied)
{
    click(monthEndRow());
    int setups = 0;
    bool confirm = true;
    QPageLayout offered;
    // Notes the layout the dialog opens with before changing it. The cancelled case changes the
    // printer as well, to portrait, so that a program keeping the layout of a cancelled dialog
    // would be caught.
    standIns.onPageSetup = [&](QPrinter &printer) {
        ++setups;
        offered = printer.pageLayout();
        if (!confirm)
            printer.setPageOrientation(QPageLayout::Portrait);
        else
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                              QMarginsF(20, 30, 20, 30), QPageLayout::Point));
        return confirm;
    };
    EXPECT_TRUE(w->printerSettings.isEmpty());

    EXPECT_FALSE(w->FilePageSetup_Action());
    EXPECT_FALSE(w->printerSettings.isEmpty());
    // The kept format is a text, so comparing it with this copy is enough to see that the cancel
    // changed nothing.
    const QString kept = w->printerSettings;
    // A cancelled setup keeps the format, and the next one opens with it.
    confirm = false;
    w->FilePageSetup_Action();
    EXPECT_EQ(w->printerSettings, kept);
    // Offered in the second round, this is the layout confirmed in the first, read back from the
    // kept text.
    EXPECT_EQ(offered.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(offered.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(setups, 2);

    // The page comes out in the kept format, the whole month within its
    // margins.
    w->PrintCalendarLegs_Action();
    EXPECT_EQ(printerLayout.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printerLayout.pageSize().id(), QPageSize::A4);
    // Reads the file in place; printed() would remove it before the next checks.
    EXPECT_EQ(pdfPageSize(pdf), QSize(842, 595));
    expectWholeMarchOnThePage(pdf, QMarginsF(20, 30, 20, 30));
    picture(pdf, QStringLiteral("calendar-page-setup"));
}

// However the pilot sets up the page, the calendar is made smaller to fit
// its printable area, never cut.
TEST_F(CalendarPrintTest, TheWholeMonthIsOnThePageOnAnyPaper)
{
    click(monthEndRow());
    // Margins are left, top, right and bottom in points. The last row is the tightest: Letter is
    // 612 x 792, so 612 - 180 = 432 by 792 - 216 = 576 points remain for the month.
    const struct
    {
        const char *name;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        QMarginsF margins;
    } papers[] = {
        {"a4-portrait", QPageSize::A4, QPageLayout::Portrait, {18, 18, 18, 18}},
        {"a4-landscape", QPageSize::A4, QPageLayout::Landscape, {18, 18, 18, 18}},
        {"letter-portrait", QPageSize::Letter, QPageLayout::Portrait, {18, 18, 18, 18}},
        {"letter-landscape", QPageSize::Letter, QPageLayout::Landscape, {18, 18, 18, 18}},
        {"letter-wide-margins", QPageSize::Letter, QPageLayout::Portrait, {90, 108, 90, 108}},
    };
    for (const auto &p : papers) {
        SCOPED_TRACE(p.name);
        // Puts the format in as text, the way a confirmed page setup keeps it, without going
        // through the dialog.
        w->printerSettings = pagesetup::settingsOf(
            QPageLayout(QPageSize(p.paper), p.orientation, p.margins, QPageLayout::Point));
        for (bool legs : {false, true}) {
            legs ? w->PrintCalendarLegs_Action() : w->PrintCalendarDays_Action();
            expectWholeMarchOnThePage(pdf, p.margins);
            picture(pdf, QStringLiteral("calendar-%1-%2")
                             .arg(QString::fromLatin1(p.name),
                                  legs ? QStringLiteral("legs") : QStringLiteral("days")));
            // Without this a print that wrote nothing would be judged by the page of the round
            // before.
            QFile::remove(pdf);
        }
    }
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST(PageSetupSettings, TheFormatSurvivesItsTextAndBadTextsAreNone)
{
    // The half point in the bottom margin shows that fractions survive the way through the text.
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(18, 18, 18, 36.5), QPageLayout::Point);
    const auto back = pagesetup::layoutOf(pagesetup::settingsOf(letter));
    // Stops here when nothing came back, because the next lines dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(back->orientation(), QPageLayout::Portrait);
    EXPECT_EQ(back->margins(QPageLayout::Point), QMarginsF(18, 18, 18, 36.5));

    // In turn: an empty text, one with parts missing, a size that is not a number, an unknown
    // orientation, three margins instead of four, and a paper of no width. Each must give no
    // layout rather than a partly filled one.
    for (const char *bad : {"", "size=612x792", "size=axb;orientation=portrait;margins=0,0,0,0",
                            "size=612x792;orientation=sideways;margins=0,0,0,0",
                            "size=612x792;orientation=portrait;margins=0,0,0",
                            "size=0x792;orientation=portrait;margins=0,0,0,0"})
        EXPECT_FALSE(pagesetup::layoutOf(QString::fromLatin1(bad))) << bad;
}

TEST(CalendarPageHeader, ThePositionTitleAndTheTexts)
{
    // The title is Captain for exactly "CAPT" in either case. Anything else, the empty position
    // and the longer "CAPTAIN" included, becomes First Officer.
    for (const auto &[position, title] :
         std::initializer_list<std::pair<const char *, const char *>>{{"CAPT", "Captain"},
                                                                      {"capt", "Captain"},
                                                                      {"FO", "First Officer"},
                                                                      {"", "First Officer"},
                                                                      {"CAPTAIN", "First Officer"}})
        EXPECT_EQ(printcalendarpage::positionTitle(QString::fromLatin1(position)),
                  QString::fromLatin1(title))
            << position;
    const printcalendarpage::Header h =
        printcalendarpage::header(QStringLiteral("FO"), {}, {}, QStringLiteral("ATL"),
                                  QStringLiteral("12"), QStringLiteral("March"), 2010);
    // With both names empty, just the space between them is left.
    EXPECT_EQ(h.pilotName, QStringLiteral(" "));
    EXPECT_EQ(h.lineText, QStringLiteral("ATL Line 12"));
    EXPECT_EQ(h.monthText, QStringLiteral("March 2010"));
}

TEST_F(CalendarPrintTest, ThePrintWindowIsNeverShownAndItsTextsFit)
{
    click(monthEndRow());
    prefsModule::myBidCaptain = true;
    prefsModule::myFirstName = QStringLiteral("Ann");
    prefsModule::myLastName = QStringLiteral("Lindqvist");
    // Makes the window directly, as no print action is run here; its texts are already filled in
    // when instance() returns.
    printCalendarWindow *window = printCalendarWindow::instance();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calendar"));
    EXPECT_EQ(window->size(), printCalendarWindow::kDesignSize);
    EXPECT_EQ(window->NameStaticText()->text(), QStringLiteral("Captain Ann Lindqvist"));
    EXPECT_EQ(window->MonthYearStaticText()->text(), QStringLiteral("March 2010"));
    const Lines &line = *w->month().AllLines.at(w->ListBox1->RowTag(monthEndRow()));
    EXPECT_EQ(window->LineStaticText()->text(),
              QStringLiteral("ATL Line %1").arg(line.myLineNumber));
    EXPECT_EQ(window->PrintCalendar1()->CalendarDate->month(), 3);
    // The events are loaded by this separate call, which answers true when the line's data is
    // complete.
    ASSERT_TRUE(window->loadCalendarEvents());
    EXPECT_FALSE(window->PrintCalendar1()->Events.isEmpty());

    // Shown here only to be pictured and measured.
    window->show();
    EXPECT_EQ(velktest::textFaults(window), QStringList());
    const QString shots = qEnvironmentVariable("VELK_SCREENSHOTS");
    if (!shots.isEmpty())
        window->grab().save(QDir(shots).filePath(QStringLiteral("printCalendarWindow.png")));

    // Cancel (or Escape) closes it; the next use makes a new one.
    window->PushButton2()->click();
    // Checked without running the event loop first, so the window has to give up its place as the
    // open instance as soon as it is closed.
    EXPECT_EQ(printCalendarWindow::openInstance(), nullptr);
    printCalendarWindow *again = printCalendarWindow::instance();
    EXPECT_NE(again, window);
    again->show();
    again->activateWindow();
    // The window must be active before Escape is sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(again));
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_EQ(printCalendarWindow::openInstance(), nullptr);
    // Showing and closing the window must not start a print.
    EXPECT_EQ(dialogs, 0);
}

// A file root names in the print dialog is root's own choice, wherever it
// is: root on root's own profile (these tests run as root) prints the month
// to a file in a folder of another user's, and the file is there.
TEST_F(CalendarPrintTest, AsRootAFileNamedInThePrintDialogIsPrintedWhereverItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give folders to another user";
    // Kept as a local so that the folder lasts until the end of the test.
    const velktest::HisFolder his;
    // Sends the print into the other user's folder instead of the fixture's own.
    pdf = his.path() + QStringLiteral("/calendar.pdf");
    click(monthEndRow());
    w->PrintCalendarDays_Action();
    EXPECT_EQ(shownTexts(), QStringList());
    // printed() answers an empty text when there is no file, so this also shows that the file was
    // made.
    EXPECT_TRUE(printed().contains(QStringLiteral("March 2010")));
}
