// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include "app/windowlist.h"
#include "appfixture.h"
#include "disk/files.h"
#include "pairingfixtures.h"
#include "pairingview/pairingwindowstyled.h"
#include "pairingview/stylegrid.h"
#include "plist/plist.h"
#include "plist/plistdict.h"
#include "settings/prefsmodule.h"
#include "settings/velkglobals.h"
#include "support/pdftext.h"
#include "support/printdialogs.h"
#include "support/textsfit.h"

using namespace pairingfixtures;

namespace {

// Made when asked: the date type needs the time zone, which static
// initialisation may not have set up yet.
velk::Date march31()
{
    return velk::Date(2010, 3, 31);
}
// Pairing windows share this one preferences entry for their title and bounds; it is not kept per
// pairing.
const QString kEntry = QStringLiteral("PairingWindowStyled");

using velktest::pdfText;

} // namespace

// Tests open windows through show, which hands them the month source. That source reads trips,
// hotels and hotelsRead afresh on each call, so a test can change them while a window is open and
// the next action sees the change.
class PairingWindowTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        application->loadSettings();
        // Without the entry the first window of a test has no stored bounds and opens at its
        // design size, whatever an earlier run left behind.
        application->prefs->root().Remove(kEntry);
        for (const tripsfixture::Pairing &p :
             {monthEndPairing(), reservePairing(), unpaidDayPairing(), longPairing(5, 8)})
            trips.setValue(p.name, read(p));
        // A copy of the month-end pairing with its time fields and descriptors emptied: it can
        // still be found by name, but has no flight records to fill a grid with.
        tripsfixture::Pairing damaged = monthEndPairing();
        damaged.name = QStringLiteral("D404");
        damaged.timeFields.clear();
        damaged.descriptors.clear();
        trips.setValue(damaged.name, read(damaged));
        // Null pointers stand for a hotel file that was not read. The lambda points into the
        // fixture, so it must not be called after the fixture is gone.
        month = [this] {
            return PairingMonth{&trips, hotelsRead ? &hotels.hotelData : nullptr,
                                hotelsRead ? &hotels.hotelList : nullptr};
        };
        // A fatal failure in SetUp keeps the test body from running, so no test prints into a
        // folder that does not exist. TearDown still runs.
        ASSERT_TRUE(pdfFolder.isValid());
    }
    void TearDown() override
    {
        // The hand-offs are static and the tests' lambdas refer to local lists of the test body.
        // Left in place, they would point at destroyed lists and would enable the buttons in the
        // next test.
        PairingWindowStyled::handOff() = {};
        VelkGlobals::resetToInitialValues();
        AppTest::TearDown();
    }

    PairingWindowStyled *show(const QString &name,
                              const std::optional<velk::Date> &start = std::nullopt)
    {
        PairingWindowStyled *w = PairingWindowStyled::showPairing(name, start, month);
        // Pending events are handled here so that showing, raising and any delayed work of an
        // earlier close are done before the test looks at the window.
        QCoreApplication::processEvents();
        return w;
    }

    QList<PairingWindowStyled *> openWindows() const
    {
        QList<PairingWindowStyled *> out;
        for (QWidget *w : application->windows().windows()) {
            // Visibility is checked because a closed window may still be in the list; only those
            // on screen are to be counted.
            if (auto *p = qobject_cast<PairingWindowStyled *>(w); p && p->isVisible())
                out.append(p);
        }
        return out;
    }

    // Prints through the window's Print button to a PDF of the given page
    // size; answers the PDF's text.
    QString printToPdf(PairingWindowStyled *w, QPageSize::PageSizeId size = QPageSize::Letter)
    {
        // A new number for each printout gives each its own file, so text from an earlier print
        // cannot pass for the current one.
        const QString file = pdfFolder.path() + QStringLiteral("/%1.pdf").arg(++printed);
        // The handler stays installed after this method returns, so it captures the file and size
        // by value. Returning true stands for accepting the dialog.
        dialogs.onPrint = [file, size](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(size));
            return true;
        };
        w->Print()->click();
        // If nothing was printed the answer is an empty string, which makes a check for expected
        // text fail but lets a check for absent text pass.
        return QFile::exists(file) ? pdfText(file) : QString();
    }

    velk::CaseInsensitiveDict<TripsRef> trips;
    HotelFixture hotels;
    // Set to false to make month hand out null hotel tables from its next call on, also for
    // windows already open.
    bool hotelsRead = true;
    PairingWindowStyled::MonthSource month;
    QTemporaryDir pdfFolder;
    int printed = 0;
    velktest::StandInPrintDialogs dialogs;
};

TEST_F(PairingWindowTest, OneWindowPerPairingAndASecondRequestBringsItForward)
{
    // The request is in lower case, yet title and number come out as A123: they are taken from the
    // pairing found, not from what was asked for.
    PairingWindowStyled *a = show(QStringLiteral("a123"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->windowTitle(), QStringLiteral("A123"));
    EXPECT_EQ(a->pairingNumber, QStringLiteral("A123"));
    EXPECT_EQ(a->trips1, trips.value(QStringLiteral("A123")));
    EXPECT_FALSE(a->pairingStartDate.has_value());

    PairingWindowStyled *r = show(QStringLiteral("RX01"), march31());
    ASSERT_TRUE(r);
    EXPECT_NE(r, a);
    EXPECT_EQ(r->pairingStartDate, march31());
    EXPECT_EQ(application->windows().frontWindow(), r);

    // Either case finds the open window; a date from the calendar does not
    // change the window it finds.
    EXPECT_EQ(show(QStringLiteral("A123"), march31()), a);
    EXPECT_EQ(application->windows().frontWindow(), a);
    EXPECT_FALSE(a->pairingStartDate.has_value());
    // Still three, so bringing the window forward has not added the descriptions a second time.
    EXPECT_EQ(a->iCalPairingDescription.size(), 3);
    EXPECT_EQ(openWindows().size(), 2);
    EXPECT_TRUE(shownTexts().isEmpty());

    // An empty name does nothing; an unknown one says so and opens nothing.
    EXPECT_EQ(show(QString()), nullptr);
    EXPECT_TRUE(shownTexts().isEmpty());
    // The name holds markup characters to show that the message repeats them literally.
    EXPECT_EQ(show(QStringLiteral("Z<b>9")), nullptr);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Pairing Z<b>9 not found!")});
    EXPECT_EQ(openWindows().size(), 2);
    EXPECT_EQ(application->windows().frontWindow(), a);

    // A closed window no longer answers to its name.
    a->Close()->click();
    PairingWindowStyled *again = show(QStringLiteral("A123"));
    EXPECT_TRUE(again->isVisible());
    // RX01 and the new A123 window; the closed one is no longer counted.
    EXPECT_EQ(openWindows().size(), 2);
}

TEST_F(PairingWindowTest, AWindowAlwaysAnswersToItsOwnPairing)
{
    // A new window starts with the title of the one closed last; even a
    // pairing without flight records replaces it and fills the whole grid.
    show(QStringLiteral("A123"))->close();
    QCoreApplication::processEvents();
    PairingWindowStyled *damaged = show(QStringLiteral("D404"), march31());
    EXPECT_EQ(damaged->windowTitle(), QStringLiteral("D404"));
    EXPECT_EQ(damaged->pairingStyleGrid()->rowCount(), 3);
    // cellText takes column, then row, both counted from 1. With three rows in the grid, this is
    // column 10 of the last row.
    EXPECT_EQ(damaged->pairingStyleGrid()->cellText(10, 3), QStringLiteral("Totals"));
    PairingWindowStyled *a = show(QStringLiteral("A123"));
    EXPECT_NE(a, damaged);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("A123"));
}

TEST_F(PairingWindowTest, GridShowsThePairingAndItsHotelsAsPlainText)
{
    // Tags, an entity and brackets in one name: if any view took it for rich text, the cell or the
    // description below would come out changed.
    hotels.hotelList.setValue(QStringLiteral("15"), QStringLiteral("<b>Inn</b> &amp; (1)"));
    prefsModule::myShowHotelCheckBox = true;
    PairingWindowStyled *w = show(QStringLiteral("A123"), march31());
    const StyleGrid *grid = w->pairingStyleGrid();
    ASSERT_EQ(grid->rowCount(), 15);
    EXPECT_EQ(grid->columnCount(), 13);
    EXPECT_EQ(grid->cellText(4, 1), QStringLiteral("    Depart"));
    // The table's own calls take row, then column, counted from 0, unlike cellText. So
    // columnSpan(4, 0) below is the row that cellText(1, 5) reads, a hotel line across all 13
    // columns, and item(10, 0) is the cell of cellText(1, 11).
    EXPECT_EQ(grid->columnSpan(0, 3), 2);
    EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("31Mar"));
    EXPECT_EQ(grid->cellText(1, 13), QStringLiteral("2Apr"));
    EXPECT_EQ(grid->cellText(1, 5), QStringLiteral("Hyatt Regency (404-555-0100)"));
    EXPECT_EQ(grid->columnSpan(4, 0), 13);
    EXPECT_EQ(grid->rowHeight(6), 4);
    EXPECT_EQ(grid->cellText(1, 11), QStringLiteral("<b>Inn</b> &amp; (1)"));
    EXPECT_EQ(grid->item(10, 0)->foreground().color(), QColor(160, 0, 0));
    EXPECT_EQ(grid->cellText(13, 15), QStringLiteral("16.0"));
    EXPECT_TRUE(w->iCalPairingDescription.at(1).endsWith(QStringLiteral("<b>Inn</b> &amp; (1)")));
}

TEST_F(PairingWindowTest, BoundsAreKeptInOneEntryForAllPairingWindows)
{
    velk::plistDict &root = application->prefs->root();
    // The first window ever opens at its design size and leaves the entry.
    PairingWindowStyled *first = show(QStringLiteral("A123"));
    EXPECT_EQ(first->centralWidget()->size(), PairingWindowStyled::kDesignSize);
    ASSERT_TRUE(root.Exists(kEntry));
    // The full window size, menu bar included, to compare with the windows opened later; the
    // stored size is the smaller one of the content.
    const QSize windowSize = first->size();

    // However a window closes, its title and bounds are stored.
    const struct
    {
        const char *how;
        std::function<void(PairingWindowStyled *)> close;
    } closings[] = {
        {"Close button", [](PairingWindowStyled *w) { w->Close()->click(); }},
        {"Escape", [](PairingWindowStyled *w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"Return", [](PairingWindowStyled *w) { QTest::keyClick(w, Qt::Key_Return); }},
        {"close box", [](PairingWindowStyled *w) { w->close(); }},
    };
    PairingWindowStyled *w = first;
    QString name = QStringLiteral("A123");
    int step = 0;
    for (const auto &c : closings) {
        SCOPED_TRACE(c.how);
        // Each round uses another place, (60, 50), (80, 60), (100, 70) and (120, 80), so bounds
        // left from the round before would not match.
        w->move(60 + 20 * step, 50 + 10 * step);
        const QRect closedAt = w->geometry();
        // Closing may delete the window. The guarded pointer turns null in that case, so the check
        // below accepts a deleted window as well as a hidden one.
        const QPointer<PairingWindowStyled> closing = w;
        c.close(w);
        QCoreApplication::processEvents();
        EXPECT_TRUE(closing.isNull() || !closing->isVisible());
        velk::plistDict &entry = root.child(kEntry);
        EXPECT_EQ(entry.GetString(QStringLiteral("windowName")), name);
        velk::plistDict &pos = entry.child(QStringLiteral("WindowPos"));
        // The size kept is the content's, below the menu bar: 550 by 548.
        EXPECT_EQ(QRect(pos.GetInteger(QStringLiteral("left")),
                        pos.GetInteger(QStringLiteral("top")),
                        pos.GetInteger(QStringLiteral("width")),
                        pos.GetInteger(QStringLiteral("height"))),
                  QRect(closedAt.topLeft(), QSize(550, 548)));

        // The next pairing window opens where this one closed, at its own
        // size, titled with its own pairing.
        name = step % 2 ? QStringLiteral("A123") : QStringLiteral("U777");
        w = show(name);
        // The entry holds the content's height only, so equal geometry shows that the menu bar's
        // height is added back on opening. Otherwise windows would shrink with every close and
        // reopen.
        EXPECT_EQ(w->geometry(), closedAt);
        EXPECT_EQ(w->size(), windowSize);
        EXPECT_EQ(w->windowTitle(), name);
        ++step;
    }
}

TEST_F(PairingWindowTest, ButtonsWaitForTheWindowsTheyHandOverTo)
{
    // No hand-off is set yet, so the two buttons that pass work to other windows are disabled
    // while Print and Close work at once.
    PairingWindowStyled *w = show(QStringLiteral("A123"));
    EXPECT_FALSE(w->iCal()->isEnabled());
    EXPECT_FALSE(w->FFDO()->isEnabled());
    EXPECT_TRUE(w->Print()->isEnabled());
    EXPECT_TRUE(w->Close()->isEnabled());

    QStringList shown;
    // The hand-offs are given by position: export, export start date, FFDO, FFDO start date.
    // Swapping two would still compile, and only the recorded order would show it.
    PairingWindowStyled::handOff() = {[&] { shown << QStringLiteral("export"); },
                                      [&] { shown << QStringLiteral("start date"); },
                                      [&] { shown << QStringLiteral("ffdo"); },
                                      [&] { shown << QStringLiteral("ffdo start date"); }};
    // Asking for the open window again updates its buttons; setting the hand-offs alone is not
    // what this test relies on.
    EXPECT_EQ(show(QStringLiteral("A123")), w);
    EXPECT_TRUE(w->iCal()->isEnabled());
    EXPECT_TRUE(w->FFDO()->isEnabled());

    // FFDO names the pairing first, then asks for a date when it has none.
    w->FFDO()->click();
    EXPECT_EQ(VelkGlobals::ffdoPairingNumber, QStringLiteral("A123"));
    w->pairingStartDate = march31();
    w->FFDO()->click();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("ffdo start date"), QStringLiteral("ffdo")}));
}

TEST_F(PairingWindowTest, CalendarEventsAreBuiltPerPaidDayAndPairedWithTheDescriptions)
{
    QStringList shown;
    PairingWindowStyled::handOff() = {[&] { shown << QStringLiteral("export"); },
                                      [&] { shown << QStringLiteral("start date"); },
                                      [&] { shown << QStringLiteral("ffdo"); },
                                      [&] { shown << QStringLiteral("ffdo start date"); }};
    // The export needs a place for calendars. NoCalendarToExportToIsTold makes no such folder and
    // gets a message instead of an export.
    ASSERT_TRUE(QDir().mkpath(velk::dataRoot() + QStringLiteral("/Calendars")));

    // Without a start date: the prompt, the pairing already named.
    PairingWindowStyled *w = show(QStringLiteral("A123"));
    w->iCal()->click();
    EXPECT_EQ(shown, QStringList{QStringLiteral("start date")});
    EXPECT_EQ(VelkGlobals::exportiCalPairingNumber, QStringLiteral("A123"));
    // No date, no events: the lists are filled only once a start date is known.
    EXPECT_TRUE(w->iCalPairingSummary.isEmpty());
    EXPECT_TRUE(w->iCalPairingEventDate.isEmpty());

    // The prompt's date, then the events; a second click rebuilds them.
    w->pairingStartDate = velk::Date(2010, 1, 30);
    // Called directly, as the start date prompt would after setting the date. It builds the events
    // and hands over to the export, giving the first "export"; the click that follows gives the
    // second.
    w->pairingCalendarEvents();
    w->iCal()->click();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("start date"), QStringLiteral("export"),
                                  QStringLiteral("export")}));
    // Three entries after two builds, so each build starts from empty lists. From 30 January the
    // days are 30 January, 31 January and 1 February, which also crosses a month's end.
    EXPECT_EQ(w->iCalPairingSummary,
              (QStringList{QStringLiteral("BOS"), QStringLiteral("DEN"), QStringLiteral("ATL")}));
    EXPECT_EQ(w->iCalPairingEventDate.last(), velk::Date(2010, 2, 1));
    // The dates are counted on from the start date without moving it; if it moved, a second click
    // would export later days.
    EXPECT_EQ(w->pairingStartDate, velk::Date(2010, 1, 30));
    const QList<pairingevents::PairingEvent> events = w->iCalPairingEvents();
    ASSERT_EQ(events.size(), 3);
    EXPECT_TRUE(events[0].description.startsWith(QStringLiteral("Report 0600\n")));
    EXPECT_EQ(events[2].description, w->iCalPairingDescription.at(2));

    // A reserve pairing has more paid days than duty days: its later events
    // have no description rather than another day's.
    PairingWindowStyled *reserve = show(QStringLiteral("RX01"), march31());
    reserve->iCal()->click();
    const QList<pairingevents::PairingEvent> reserveEvents = reserve->iCalPairingEvents();
    ASSERT_EQ(reserveEvents.size(), 3);
    EXPECT_EQ(reserveEvents[2].date, velk::Date(2010, 4, 2));
    EXPECT_TRUE(reserveEvents[2].description.isEmpty());

    // After another month is opened the window exports the pairing it shows.
    trips.remove(QStringLiteral("RX01"));
    reserve->iCal()->click();
    EXPECT_EQ(reserve->iCalPairingSummary.size(), 3);
}

TEST_F(PairingWindowTest, NoCalendarToExportToIsTold)
{
    // Handlers that do nothing are enough to enable the iCal button; a disabled button would
    // ignore the click and no message would appear.
    PairingWindowStyled::handOff() = {[] {}, [] {}, [] {}, [] {}};
    // Without the calendar export there is nothing that makes a calendar.
    PairingWindowStyled::prepareCalendars() = {};
    PairingWindowStyled *w = show(QStringLiteral("A123"), march31());
    // The folder made here lies beside the data root, not inside it, so the test removes it itself
    // at the end. It exists but holds no calendars.
    const QString library = QFileInfo(velk::dataRoot()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Application Support/iCal")));
    w->iCal()->click();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("There are no calendars to export to. "
                                                       "Please create a calendar in your calendar "
                                                       "program and try again.")});
    // The message comes before any event is built, so the refused export leaves the lists empty.
    EXPECT_TRUE(w->iCalPairingSummary.isEmpty());
    QDir(library + QStringLiteral("/Application Support")).removeRecursively();
}

TEST_F(PairingWindowTest, PrintsThePairingWithOrWithoutHotels)
{
    PairingWindowStyled *w = show(QStringLiteral("A123"), march31());
    // The hotel tables are available here but the hotel setting is not switched on, so the
    // printout must leave them out.
    const QString plain = printToPdf(w);
    EXPECT_TRUE(plain.contains(QStringLiteral("Trip A123"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("31Mar"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("2Apr"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("TAFB"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("Hyatt")));

    // Hotels wanted but no hotel file read: the plain printout.
    prefsModule::myShowHotelCheckBox = true;
    // The same open window is printed with and without hotel tables, which works because printing
    // asks the month source again instead of using what was there at opening.
    hotelsRead = false;
    EXPECT_FALSE(printToPdf(w).contains(QStringLiteral("Hyatt")));
    hotelsRead = true;
    const QString withHotels = printToPdf(w);
    EXPECT_TRUE(withHotels.contains(QStringLiteral("Hyatt Regency"))) << withHotels.toStdString();
    EXPECT_TRUE(withHotels.contains(QStringLiteral("Marriott Downtown")));
    // Each page's text ends with a form feed, so one form feed means that everything, hotels
    // included, fits on one page.
    EXPECT_EQ(withHotels.count(u'\f'), 1);

    // Cancelling the dialog prints nothing.
    const QString file = pdfFolder.path() + QStringLiteral("/cancelled.pdf");
    // The printer is set up just as for an accepted dialog and only the answer differs. If the
    // window printed regardless, the file would appear and the check would fail.
    dialogs.onPrint = [file](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return false;
    };
    w->Print()->click();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PairingWindowTest, ALongPrintoutGoesOnFurtherPagesUnderItsTitle)
{
    PairingWindowStyled *w = show(QStringLiteral("L900"), march31());
    // A6 is small enough to force page breaks with this pairing; on a large page the repeated
    // title might go untested.
    const QString text = printToPdf(w, QPageSize::A6);
    QStringList pages = text.split(u'\f');
    // The text ends with a form feed after the last page.
    ASSERT_TRUE(pages.last().trimmed().isEmpty());
    pages.removeLast();
    // With a single page the loop below would prove nothing about continuation pages.
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Trip L900"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Depart"))) << page.toStdString();
    }
    EXPECT_TRUE(pages.last().contains(QStringLiteral("TAFB")));
    // Every leg is printed once.
    EXPECT_EQ(text.count(QStringLiteral("MDW")), 40);
}

TEST_F(PairingWindowTest, CaptionsAndCellsFitThisPlatformsFont)
{
    prefsModule::myShowHotelCheckBox = true;
    PairingWindowStyled *w = show(QStringLiteral("A123"), march31());
    EXPECT_EQ(velktest::textFaults(w), QStringList());
    const StyleGrid *grid = w->pairingStyleGrid();
    QFont bold = grid->font();
    bold.setBold(true);
    // The item view leaves a margin on either side of a cell's text.
    const int margins =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    for (int row = 0; row < grid->rowCount(); ++row) {
        // A cell covers its span; the cells under it are not shown.
        for (int column = 0; column < grid->columnCount();
             column += std::max(1, grid->columnSpan(row, column))) {
            const QTableWidgetItem *item = grid->item(row, column);
            if (!item)
                continue;
            // Starting below zero takes the margins off once for the whole span. With margins of 6
            // and spanned columns of 40 and 50 pixels, the text has 84 pixels.
            int room = -margins;
            for (int c = column; c < column + grid->columnSpan(row, column); ++c)
                room += grid->columnWidth(c);
            // The item's font is asked only whether it is bold; family and size come from the
            // grid.
            const QFontMetrics metrics(item->font().bold() ? bold : grid->font());
            EXPECT_LE(metrics.horizontalAdvance(item->text()), room)
                << item->text().toStdString() << " at " << row << "," << column;
            // A line may be up to 2 pixels taller than its row before it counts as too tall.
            EXPECT_LE(metrics.height(), grid->rowHeight(row) + 2) << item->text().toStdString();
        }
    }
}
