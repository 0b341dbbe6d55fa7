// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "monthfixture.h"
#include "packagegen.h"
#include "pairingfixtures.h"
#include "pairingview/listboxprintout.h"
#include "pairingview/listboxrows.h"
#include "pairingview/pairingevents.h"
#include "pairingview/pairinghandoff.h"
#include "pairingview/pairingwindow.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/pdftext.h"
#include "support/printdialogs.h"
#include "support/textsfit.h"
#include "support/windows.h"

using namespace pairingfixtures;

namespace {

// Checks a pairing's list from its row texts to its window and its printout. The tests build a
// trip from a fixture, turn it into rows of cells, and then compare those rows with the window's
// table, the laid-out page texts and the text of a printed PDF. The column positions declared here
// index the rows and the table alike, so their order must match the order of the cells. The window
// tests share static hand-off handlers and global values, which the fixture resets after each
// test.
enum Column { Date, DH, Flt, DCity, DTime, ACity, ATime, Eq, Blk, Gnd, DayBlk, Duty, Cred, Hidden };

QStringList column(const QList<QStringList> &rows, int c)
{
    // value() gives an empty string for a row that is too short, so such a row shows up as a
    // failed comparison and not as an index failure.
    QStringList out;
    for (const QStringList &r : rows)
        out.append(r.value(c));
    return out;
}

} // namespace

// Numbers outside 1 to 12 give an empty text, and 0, 13 and -1 cover both edges.
TEST(ListBoxRows, MonthNames)
{
    const std::pair<int, const char *> cases[] = {{0, ""},     {1, "Jan"}, {5, "May"},
                                                  {12, "Dec"}, {13, ""},   {-1, ""}};
    for (const auto &[month, name] : cases)
        EXPECT_EQ(listboxrows::monthName(month), str(name)) << month;
}

// Leg rows dated by duty day, a summary and an empty row after each day
// that a later leg closes, the last day's summary and the totals.
TEST(ListBoxRows, AFlownPairingAcrossTheMonthEnd)
{
    const auto trip = read(monthEndPairing());
    const QList<QStringList> rows = listboxrows::rows(*trip, velk::Date(2010, 3, 31));
    // Five legs, three day summaries, two empty rows and the totals make 11. The check stops the
    // test on another count, because the lines below index up to row 10.
    ASSERT_EQ(rows.size(), 11);
    for (const QStringList &r : rows)
        EXPECT_EQ(r.size(), listboxrows::kColumnCount);
    // Both legs of a duty day carry that day's date, counted from the start: day 1 is 31 March, so
    // day 2 is 1 April and day 3 is 2 April. Summaries, empty rows and the totals have no date.
    EXPECT_EQ(column(rows, Date),
              (QStringList{"31Mar", "31Mar", "", "", "1Apr", "1Apr", "", "", "2Apr", "", ""}));
    EXPECT_EQ(column(rows, DCity), (QStringList{"ATL", "BOS", "Rpt", "", "LGA", "ORD", "Rpt", "",
                                                "DEN", "Rpt", "TAFB"}));
    // The summary in row 2 has a layover and says "L/O" under "Eq"; the last day's summary in row
    // 9 has none and leaves the cell empty.
    EXPECT_EQ(column(rows, Eq).mid(2, 1), QStringList{"L/O"});
    EXPECT_EQ(column(rows, Eq).at(9), QString());
    // The layover station sits under "Blk" of a day's summary, the day's block
    // time under " Blk"; the last day has no layover.
    EXPECT_EQ(rows[2][Blk], trip->overnightForDay(1));
    EXPECT_EQ(rows[6][Blk], trip->overnightForDay(2));
    EXPECT_EQ(rows[9][Blk], QString());
    EXPECT_EQ(rows[2][DayBlk], trip->flightTimeForDay(1));
    EXPECT_EQ(rows[9][Cred], trip->payForDay(3));
    EXPECT_EQ(rows[9][Gnd], trip->crewRest(3));
    EXPECT_EQ(rows[1][DH], QStringLiteral("DH"));
    // On a leg row this column holds the aircraft-change mark, while on a day's summary the same
    // column holds a block time.
    EXPECT_EQ(rows[4][DayBlk], QStringLiteral("C"));
    EXPECT_EQ(rows[0][Gnd], trip->myLegs.at(0).groundTime());
    EXPECT_EQ(rows[10][Gnd], QStringLiteral("Totals"));
    EXPECT_EQ(rows[10][DTime], trip->timeAwayFromBase());
    EXPECT_EQ(rows[10][Cred], trip->tripPay());
    EXPECT_TRUE(rows[3].join(QString()).isEmpty());
    // The last column stays empty in every row, and the window hides it.
    EXPECT_TRUE(column(rows, Hidden).join(QString()).isEmpty());

    // Without a start date only the dates are missing.
    const QList<QStringList> undated = listboxrows::rows(*trip, std::nullopt);
    EXPECT_TRUE(column(undated, Date).join(QString()).isEmpty());
    for (int c = DH; c < listboxrows::kColumnCount; ++c)
        EXPECT_EQ(column(undated, c), column(rows, c)) << c;
}

// A reserve pairing's summaries come from fixed duty times and not from its legs. Both report
// pairs are 15 hours apart, 0400 to 1900 and 1115 to 0215 the next day, which agrees with the
// "1500" under "Duty"; the "900" under "Gnd" fills the rest of 24 hours.
TEST(ListBoxRows, ReservePairingsShowFixedDutyDays)
{
    struct Case
    {
        const char *name;
        tripsfixture::Pairing pairing;
        QStringList report; // DTime, ATime of a duty day's summary
        int rowCount;
    };
    tripsfixture::Pairing withLegs = monthEndPairing();
    withLegs.name = str("bw12"); // lower case counts
    // This value selects the afternoon times; the expected summary changes to 1115 and 0215.
    withLegs.ampm = str("2");
    const Case cases[] = {
        {"without legs", reservePairing(), {"0400", "1900"}, 2},
        {"with legs, afternoon", withLegs, {"1115", "0215"}, 11},
    };
    for (const Case &c : cases) {
        const auto trip = read(c.pairing);
        const QList<QStringList> rows = listboxrows::rows(*trip, std::nullopt);
        ASSERT_EQ(rows.size(), c.rowCount) << c.name;
        for (const QStringList &r : rows) {
            // Only the day summaries have "Rpt" as departure city, so legs, empty rows and the
            // totals are passed over.
            if (r[DCity] != u"Rpt")
                continue;
            EXPECT_EQ((QStringList{r[DTime], r[ATime]}), c.report) << c.name;
            EXPECT_EQ((QStringList{r[Gnd], r[Duty], r[Blk], r[DayBlk]}),
                      (QStringList{"900", "1500", "", ""}))
                << c.name;
        }
        const QStringList &totals = rows.last();
        // The time away from base and the block total are left out for a reserve pairing, but the
        // pay in the next check is still the trip's own.
        EXPECT_EQ((QStringList{totals[DCity], totals[DTime], totals[Gnd], totals[DayBlk]}),
                  (QStringList{"TAFB", "", "Totals", ""}))
            << c.name;
        EXPECT_EQ(totals[Cred], trip->tripPay()) << c.name;
        // Leg rows of a reserve pairing leave "Gnd" empty.
        for (const QStringList &r : rows.mid(0, rows.size() - 2)) {
            // A flight number tells a leg from a summary or an empty row. The range ends before
            // the last summary and the totals, so the two-row pairing without legs has nothing to
            // check here.
            if (!r[Flt].isEmpty()) {
                EXPECT_EQ(r[Gnd], QString()) << c.name;
            }
        }
    }
}

// A duty day without a pay or layover entry shows empty cells.
TEST(ListBoxRows, DaysWithoutPayOrLayoverAreEmpty)
{
    const auto trip = read(unpaidDayPairing());
    const QList<QStringList> rows = listboxrows::rows(*trip, velk::Date(2010, 3, 1));
    // leg, day 1, empty, leg, day 2, empty, leg, last day, totals
    ASSERT_EQ(rows.size(), 9);
    // With one leg per day the summaries are rows 1, 4 and 7. Day 1 has a layover station, while
    // day 2 has none and must still get its "Rpt" row.
    EXPECT_EQ(rows[1][Blk], QStringLiteral("BOS"));
    EXPECT_EQ(rows[4][DCity], QStringLiteral("Rpt"));
    EXPECT_EQ(rows[4][Blk], QString());
    EXPECT_EQ(rows[4][Cred], trip->payForDay(2));
    EXPECT_EQ(rows[7][Cred], trip->payForDay(3));
}

// "Rpt" or "TAFB", in upper or lower case, turns the whole row blue, even its empty cells. "DH"
// colours only its own cell dark red. No colour at all means the cell keeps the default one.
TEST(ListBoxRows, CellColours)
{
    const QColor blue(0, 0, 255);
    const QColor darkRed(200, 0, 0);
    struct Case
    {
        QStringList row;
        int column;
        std::optional<QColor> colour;
    };
    const Case cases[] = {
        {{"1Mar", "DH", "101", "ATL"}, 1, darkRed},
        {{"1Mar", "dh", "101", "ATL"}, 1, darkRed},
        {{"1Mar", "DH", "101", "ATL"}, 2, std::nullopt},
        {{"", "", "", "Rpt", "0600"}, 4, blue},
        {{"", "", "", "tafb", "1200"}, 0, blue},
        // A "DH" cell before "Rpt" takes the row's blue; after it, dark red.
        {{"", "DH", "", "Rpt"}, 1, blue},
        {{"", "", "Rpt", "DH"}, 3, darkRed},
        {{"", "", "", ""}, 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listboxrows::cellColour(c.row, c.column), c.colour)
            << c.row.join(u'|').toStdString();
}

// Gives each window test the loaded settings and puts back the static state that the tests change.
class ListBoxPairingWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
    }
    void TearDown() override
    {
        // The handlers are static and outlive a test, and those set below capture local variables
        // by reference. Left in place, they would refer to variables that no longer exist.
        PairingWindow::handOff() = {};
        pairinghandoff::prepareCalendars() = {};
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }
};

TEST_F(ListBoxPairingWindowTest, TheListShowsTheRowsInTheirColoursAndIgnoresHeadingPresses)
{
    auto *w = new PairingWindow;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pairing Window"));
    w->displayPairing(read(monthEndPairing()), velk::Date(2010, 3, 31));
    application->windows().bringToFront(w);
    // Pending events are handled first so that the window is shown and laid out before its texts,
    // colours and sizes are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("A123"));
    EXPECT_EQ(w->pairingNumber, QStringLiteral("A123"));
    EXPECT_EQ(w->pairingStartDate, velk::Date(2010, 3, 31));
    // The expected rows are built again from the window's own trip, so this checks that the table
    // passes each text on unchanged.
    EXPECT_EQ(w->rowTexts(), listboxrows::rows(*w->trip, velk::Date(2010, 3, 31)));

    QTableWidget *list = w->ListBox3();
    EXPECT_EQ(list->item(2, Duty)->foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(list->item(1, DH)->foreground().color(), QColor(200, 0, 0));
    // A cell without a colour gets no brush of its own, even in a row whose "DH" cell is dark red.
    EXPECT_EQ(list->item(1, Flt)->foreground().style(), Qt::NoBrush);
    EXPECT_TRUE(list->item(0, Flt)->textAlignment() & Qt::AlignRight);
    EXPECT_FALSE(list->horizontalHeader()->isSortIndicatorShown());
    EXPECT_TRUE(list->isColumnHidden(Hidden));
    // Every cell's text fits its column.
    const QFontMetrics metrics(list->font());
    for (int r = 0; r < list->rowCount(); ++r) {
        for (int c = 0; c < Hidden; ++c) {
            // The 4 pixels are room beside the text. The hidden column is left out of the loop,
            // since it has no visible width to fit.
            EXPECT_LE(metrics.horizontalAdvance(list->item(r, c)->text()) + 4, list->columnWidth(c))
                << r << "," << c;
        }
    }

    // A press on the headings selects nothing; one on a row selects it.
    const QPoint heading = list->horizontalHeader()->viewport()->rect().center();
    // The click goes to the heading's viewport, which is the widget that receives mouse events. It
    // comes before the click on a row, because the check for an empty selection would fail after
    // that one.
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    const QRect firstRow = list->visualRect(list->model()->index(0, Flt));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, firstRow.center());
    EXPECT_EQ(list->currentRow(), 0);

    // Equal minimum, maximum and actual sizes mean that the window cannot be resized.
    EXPECT_EQ(w->size(), w->minimumSize());
    EXPECT_EQ(w->size(), w->maximumSize());
    EXPECT_EQ(w->centralWidget()->size(), PairingWindow::kDesignSize);
    EXPECT_EQ(velktest::textFaults(w), QStringList());
    velktest::savePicture(w->grab(), QStringLiteral("listbox-pairing"));
}

TEST_F(ListBoxPairingWindowTest, FormatDateIsMonthAndDay)
{
    // Month and day are padded to two digits each and the year is dropped, so 5 March gives
    // "0305".
    EXPECT_EQ(PairingWindow::formatDate(velk::Date(2010, 3, 5)), QStringLiteral("0305"));
    EXPECT_EQ(PairingWindow::formatDate(velk::Date(2010, 12, 25)), QStringLiteral("1225"));
    EXPECT_EQ(PairingWindow::formatDate(velk::Date(2010, 10, 10)), QStringLiteral("1010"));
}

// The export and FFDO buttons wait for the windows they hand over to; the
// export builds one event per paid day from the start date and names the
// pairing, and without a date both buttons ask for one.
TEST_F(ListBoxPairingWindowTest, ExportAndFFDOHandThePairingOn)
{
    PairingWindow::handOff() = {};
    auto *w = new PairingWindow;
    // A start on 30 January makes the third day fall on 1 February, which takes the event dates
    // across a month's end.
    w->displayPairing(read(monthEndPairing()), velk::Date(2010, 1, 30));
    EXPECT_FALSE(w->exportToical()->isEnabled());
    EXPECT_FALSE(w->FFDOPushButton()->isEnabled());

    QStringList shown;
    // The order is export, export without a date, FFDO, FFDO without a date. Each handler only
    // notes its name, so the list shows which one a button called and how often.
    PairingWindow::handOff() = {
        [&] { shown << QStringLiteral("export"); }, [&] { shown << QStringLiteral("date"); },
        [&] { shown << QStringLiteral("ffdo"); }, [&] { shown << QStringLiteral("ffdo date"); }};
    // The window was made while the handlers were still empty; the buttons must be enabled once it
    // comes to the front.
    application->windows().bringToFront(w);
    EXPECT_TRUE(w->exportToical()->isEnabled());
    EXPECT_TRUE(w->FFDOPushButton()->isEnabled());
    EXPECT_EQ(velktest::textFaults(w), QStringList());
    velktest::savePicture(w->grab(), QStringLiteral("listbox-pairing-enabled"));

    // No calendar program: nothing happens, nothing is told.
    w->exportToical()->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());

    // A calendar program without calendars: the pilot is told.
    const QString library = QFileInfo(velk::dataRoot()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Application Support/iCal/Sources")));
    w->exportToical()->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(shownTexts(), QStringList{QString::fromLatin1(pairingevents::kNoCalendars)});
    // With the folder gone, the presses below depend only on the calendars that the next handler
    // makes.
    QDir(library + QStringLiteral("/Application Support")).removeRecursively();

    // The calendars are made before the check; a second press rebuilds.
    pairinghandoff::prepareCalendars() = [] {
        QDir().mkpath(velk::dataRoot() + QStringLiteral("/Calendars"));
        return std::optional<QString>();
    };
    for (int press = 0; press < 2; ++press)
        w->exportToical()->click();
    EXPECT_EQ(shown, (QStringList{"export", "export"}));
    // Three entries after two presses show that the lists are cleared before they are filled;
    // otherwise there would be six.
    EXPECT_EQ(w->iCalPairingSummary, (QStringList{"BOS", "DEN", "ATL"}));
    EXPECT_EQ(w->iCalPairingEventDate,
              (QList<velk::Date>{velk::Date(2010, 1, 30), velk::Date(2010, 1, 31),
                                 velk::Date(2010, 2, 1)}));
    // Counting the event dates forward must leave the window's start date where it was.
    EXPECT_EQ(w->pairingStartDate, velk::Date(2010, 1, 30));
    EXPECT_EQ(VelkGlobals::exportiCalPairingNumber, QStringLiteral("A123"));

    w->FFDOPushButton()->click();
    EXPECT_EQ(shown.last(), QStringLiteral("ffdo"));
    EXPECT_EQ(VelkGlobals::ffdoPairingNumber, QStringLiteral("A123"));

    // Without a start date both buttons ask for one; the events stay empty.
    auto *undated = new PairingWindow;
    undated->displayPairing(read(reservePairing()), std::nullopt);
    application->windows().bringToFront(undated);
    shown.clear();
    undated->exportToical()->click();
    undated->FFDOPushButton()->click();
    EXPECT_EQ(shown, (QStringList{"date", "ffdo date"}));
    EXPECT_TRUE(undated->iCalPairingSummary.isEmpty());
    EXPECT_TRUE(undated->iCalPairingEventDate.isEmpty());
    // The pairing's number is handed on even when only a date is asked for, and it replaces the
    // "A123" of the first window.
    EXPECT_EQ(VelkGlobals::exportiCalPairingNumber, QStringLiteral("RX01"));
    EXPECT_EQ(VelkGlobals::ffdoPairingNumber, QStringLiteral("RX01"));
}

// The main window's opener: one window per pairing, found again by title.
TEST_F(ListBoxPairingWindowTest, TheOpenerShowsEachPairingOnce)
{
    const PackageGen::Package package = writeMonth(3, 6);
    // The month to open is named before the main window is fetched. The check after it makes sure
    // that there are pairings, since the test takes the first one below.
    prefsModule::myLastBidFileOpened = package.packageId;
    MainWindow *main = MainWindow::instance();
    ASSERT_GT(main->month().AllTrips.count(), 0);
    // Reading the messages also clears them, so any that are left from the setup do not mix with
    // those checked below.
    shownTexts();

    // An empty name opens nothing and tells nothing: the message list read after the next call
    // holds only the one for "Q000".
    main->loadListbox3PairingWindow(QString(), std::nullopt);
    EXPECT_FALSE(qobject_cast<PairingWindow *>(application->windows().frontWindow()));
    main->loadListbox3PairingWindow(QStringLiteral("Q000"), std::nullopt);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Pairing Q000 not found!")});

    const QString name = main->month().AllTrips.keyAt(0);
    // The name is given in lower case, yet the window is found under the name as the month has it.
    main->loadListbox3PairingWindow(name.toLower(), velk::Date(2010, 3, 5));
    QCoreApplication::processEvents();
    PairingWindow *w = PairingWindow::findOpen(name);
    ASSERT_TRUE(w);
    EXPECT_EQ(application->windows().frontWindow(), w);
    const qsizetype rows = w->rowTexts().size();
    EXPECT_GE(rows, 2);
    // A second call for an open pairing keeps its window as it is. The missing date does not
    // replace 5 March, and the rows are not added again.
    main->loadListbox3PairingWindow(name, std::nullopt);
    EXPECT_EQ(PairingWindow::findOpen(name), w);
    EXPECT_EQ(w->rowTexts().size(), rows);
    EXPECT_EQ(w->pairingStartDate, velk::Date(2010, 3, 5));
    EXPECT_TRUE(shownTexts().isEmpty());
    w->CloseButton1()->click();
    // Closing may finish only when events are handled, so the search for the window comes after
    // this.
    QCoreApplication::processEvents();
    EXPECT_FALSE(PairingWindow::findOpen(name));
}

namespace {

QList<QStringList> blankRows(int count)
{
    return QList<QStringList>(count, QStringList(listboxrows::kColumnCount, QString()));
}

// The texts of one printed line, as "text@x" in drawing order.
QStringList lineAt(const pairingprintout::Printout &p, int page, qreal y)
{
    QStringList out;
    for (const pairingprintout::DrawText &t : p.texts) {
        // The positions are compared exactly, which works because the tests ask for whole numbers
        // such as 32 + 9 = 41. A right-aligned text gets an "r", so "Rpt" set against 92 reads
        // "Rpt@92r".
        if (t.page == page && t.y == y)
            out.append(QStringLiteral("%1@%2%3").arg(t.text).arg(t.x).arg(
                t.align == pairingprintout::Align::Right ? QStringLiteral("r") : QString()));
    }
    return out;
}

} // namespace

// A page holds one line more than fit the column's height; a list that
// fills its last page exactly begins no empty page.
TEST(ListBoxPrintout, PageBreaks)
{
    // With a text height of 9 a page takes 75 lines, so 150 rows fill two pages and 76 leave one
    // line for the second. At 10 a page takes 68. An empty list still gives one page.
    struct Case
    {
        qreal textHeight;
        int rows;
        int pages;
        int lastPageLines;
    };
    const Case cases[] = {{9, 0, 1, 0},    {9, 75, 1, 75},  {9, 76, 2, 1},
                          {9, 150, 2, 75}, {10, 68, 1, 68}, {10, 69, 2, 1}};
    for (const Case &c : cases) {
        QList<QStringList> rows = blankRows(c.rows);
        // The "1" gives every row one text that can be counted, as the page's headings never match
        // it.
        for (QStringList &r : rows)
            r[Flt] = QStringLiteral("1");
        const pairingprintout::Printout p =
            listboxprintout::layout(rows, QStringLiteral("A123"), {c.textHeight, 2, 720});
        EXPECT_EQ(p.pageCount, c.pages) << c.textHeight << " " << c.rows;
        int last = 0;
        for (const pairingprintout::DrawText &t : p.texts) {
            // Pages count from 0, so the last one is the page count less one.
            if (t.page == c.pages - 1 && t.text == u"1")
                ++last;
            EXPECT_LT(t.page, c.pages);
        }
        EXPECT_EQ(last, c.lastPageLines) << c.textHeight << " " << c.rows;
    }
}

TEST(ListBoxPrintout, RowsPrintTheirCellsInTheirColours)
{
    const auto trip = read(monthEndPairing());
    const QList<QStringList> rows = listboxrows::rows(*trip, velk::Date(2010, 3, 31));
    // The layout returns a list of placed texts, so positions and colours can be checked without a
    // printer.
    const pairingprintout::Printout p = listboxprintout::layout(rows, trip->Trip(), {9, 2, 720});
    ASSERT_EQ(p.pageCount, 1);

    EXPECT_EQ(lineAt(p, 0, 15), (QStringList{"Trip@14", "A123@40"}));
    EXPECT_EQ(lineAt(p, 0, 23),
              (QStringList{"Date@16", "Flt@56", "Depart@82", "Arrive@126", "Eq@169", "Blk@186",
                           "Grnd@206", "Blk@233", "Duty@254", "Cred@279"}));
    // Collects the different colours of one line; a single entry means that the whole line has
    // that colour. rgb() gives an opaque value, as qRgb() does, so the two compare equal.
    const auto colours = [&p](qreal y) {
        QSet<QRgb> out;
        for (const pairingprintout::DrawText &t : p.texts) {
            if (t.y == y && t.page == 0)
                out.insert(t.colour.rgb());
        }
        return out;
    };
    // Line 1: the deadhead, its mark red at 40, the rest black.
    const qreal deadhead = 32 + 9;
    EXPECT_TRUE(lineAt(p, 0, deadhead).contains(QStringLiteral("DH@40")));
    // The printed mark is pure red, not the dark red of (200, 0, 0) that the window uses.
    EXPECT_EQ(colours(deadhead), (QSet<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 0)}));
    // Line 2: the first day's summary, all blue and the layover at 186.
    const qreal summary = 32 + 2 * 9;
    EXPECT_EQ(colours(summary), QSet<QRgb>{qRgb(0, 0, 255)});
    EXPECT_TRUE(lineAt(p, 0, summary).contains(rows[2][Blk] + QStringLiteral("@186")));
    EXPECT_TRUE(lineAt(p, 0, summary).contains(QStringLiteral("Rpt@92r")));
    // Line 10: the totals, without "Duty".
    const qreal totals = 32 + 10 * 9;
    EXPECT_TRUE(lineAt(p, 0, totals).contains(QStringLiteral("TAFB@74")));
    EXPECT_TRUE(lineAt(p, 0, totals).contains(QStringLiteral("Totals@194")));
    EXPECT_EQ(colours(totals), QSet<QRgb>{qRgb(0, 0, 255)});
    // A leg prints neither its aircraft-change mark nor duty or pay.
    const QStringList leg = lineAt(p, 0, 32 + 4 * 9);
    EXPECT_TRUE(leg.contains(QStringLiteral("1Apr@35r")));
    // Row 4 does have the "C" in its cell, so its absence here shows that the layout leaves it
    // out.
    EXPECT_FALSE(leg.contains(QStringLiteral("C@247r")));
    // The count catches an extra cell that the two lookups above would miss.
    EXPECT_EQ(leg.size(), 9) << leg.join(u' ').toStdString();
}

// Print goes through the print dialog; a cancelled dialog prints nothing.
TEST_F(ListBoxPairingWindowTest, PrintsTheListThroughThePrintDialog)
{
    auto *w = new PairingWindow;
    w->displayPairing(read(monthEndPairing()), velk::Date(2010, 3, 31));
    application->windows().bringToFront(w);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("pairing.pdf"));
    {
        // The handler reads this by reference, so one handler can cancel the first press and
        // accept the second.
        bool accept = false;
        velktest::StandInPrintDialogs dialogs;
        // The file is set up even when the dialog is cancelled, so a missing file shows that
        // nothing was printed and not that the printer had no target.
        dialogs.onPrint = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return accept;
        };
        w->PrintPushButton()->click();
        EXPECT_FALSE(QFile::exists(file));

        accept = true;
        w->PrintPushButton()->click();
    }
    const QString text = velktest::pdfText(file);
    ASSERT_FALSE(text.isEmpty());
    // The two words are drawn as separate texts, so the blanks between them can vary in the text
    // taken from the PDF.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Trip\\s+A123"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TAFB"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("31Mar"))) << text.toStdString();
    // One form feed stands for one page, which is enough for these 11 rows.
    EXPECT_EQ(text.count(u'\f'), 1);
    // Courier, or a fixed-pitch face in its place, so the columns line up.
    const QString fonts = velktest::pdfFonts(file);
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("Courier|Mono"))))
        << fonts.toStdString();
    EXPECT_TRUE(shownTexts().isEmpty());
}
