/*
 * Keeps one hidden window with a month calendar, fills the calendar from the main window's
 * selected line and prints it as one page. instance makes the window and runs the open steps, the
 * calendar's before the window's own. The load methods then put entries or hotel keys into the
 * calendar, and PushButton1_Action prints and closes. Filling has to come before printing, which
 * takes the calendar as it stands. Closing empties the shared slot and leads to deletion, so a
 * caller must not keep using the window after a load answered false.
 */
#include "printexport/printcalendarwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>

#include "calendar/printcalendar.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "model/packagenames.h"
#include "pairingview/pairingprinter.h"
#include "printexport/pagesetup.h"
#include "printexport/placecontrol.h"
#include "printexport/printcalendarload.h"
#include "settings/prefsmodule.h"
#include "widgets/messages.h"

namespace {

const QString kCorruptBidData = QStringLiteral(
    "The bid data is corrupt. The pairing numbers in the PS file do not match the pairing "
    "numbers in the TRIPS file. Check for updated bid data. If none exists bid manually or "
    "contact crew planning to see if new bid data will be available.");

// Design places; texts are sized in pixels (the design's points at 72 dpi).
constexpr QRect kNameStaticText{20, 14, 199, 18};
constexpr QRect kMonthYearStaticText{252, 12, 130, 22};
constexpr QRect kLineStaticText{445, 14, 170, 18};
constexpr QRect kPrintCalendar1{37, 44, 560, 689};
constexpr QRect kPushButton2{462, 760, 69, 24};
constexpr QRect kPushButton1{546, 760, 69, 24};

// The one open window, shared by instance, openInstance and closeEvent. The guarded pointer turns
// null by itself when the window is deleted without being closed, so the next instance call makes
// a new one.
QPointer<printCalendarWindow> &slot()
{
    static QPointer<printCalendarWindow> window;
    return window;
}

template <typename W> W *place(W *widget, const QString &name, const QRect &where, int size)
{
    return printexport::placeControl(widget, name, where, size, printexport::FontUnit::Pixel);
}

} // namespace

printCalendarWindow *printCalendarWindow::instance()
{
    QPointer<printCalendarWindow> &window = slot();
    // The slot is filled only after the constructor has returned, so during the open steps
    // openInstance does not yet answer the new window.
    if (!window)
        window = new printCalendarWindow;
    return window;
}

printCalendarWindow *printCalendarWindow::openInstance()
{
    return slot();
}

printCalendarWindow::printCalendarWindow() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("printCalendarWindow"));
    setWindowTitle(QStringLiteral("Calendar"));
    setFixedSize(kDesignSize);
    buildControls();
    // The calendar opens before the window.
    connect(m_printCalendar1, &MonthCalendar::Open, this,
            &printCalendarWindow::PrintCalendar1_Open);
    // The connection above must stand before this call, or an Open raised during it would reach no
    // handler.
    m_printCalendar1->Event_Open();
    Event_Open();
}

// Has to run before the open steps, which use the controls. Each control is a child of the window
// and is deleted with it, so the member pointers own nothing.
void printCalendarWindow::buildControls()
{
    // The calendar's fonts are its own.
    m_printCalendar1 = new PrintCalendar(this);
    m_printCalendar1->setObjectName(QStringLiteral("PrintCalendar1"));
    // The same 560 by 689 that the page uses; draw sets that size again before painting.
    m_printCalendar1->setGeometry(kPrintCalendar1);
    m_printCalendar1->setFocusPolicy(Qt::NoFocus);
    m_nameStaticText = place(new QLabel(QStringLiteral("Name"), this),
                             QStringLiteral("NameStaticText"), kNameStaticText, 12);
    m_nameStaticText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_monthYearStaticText = place(new QLabel(QStringLiteral("MonthYear"), this),
                                  QStringLiteral("MonthYearStaticText"), kMonthYearStaticText, 18);
    m_monthYearStaticText->setAlignment(Qt::AlignCenter);
    m_lineStaticText = place(new QLabel(QStringLiteral("Line"), this),
                             QStringLiteral("LineStaticText"), kLineStaticText, 12);
    m_lineStaticText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pushButton2 = place(new QPushButton(QStringLiteral("Cancel"), this),
                          QStringLiteral("PushButton2"), kPushButton2, 12);
    m_pushButton1 = place(new QPushButton(QStringLiteral("Print"), this),
                          QStringLiteral("PushButton1"), kPushButton1, 12);
    m_pushButton1->setDefault(true);
    setTabOrder(m_pushButton1, m_pushButton2);
    connect(m_pushButton1, &QPushButton::clicked, this, &printCalendarWindow::PushButton1_Action);
    connect(m_pushButton2, &QPushButton::clicked, this, &printCalendarWindow::PushButton2_Action);
    // Cancel is the cancel button: Escape presses it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_pushButton2, &QPushButton::click);
}

void printCalendarWindow::Event_Open()
{
    // Comes before the early return, so the window is hidden without a main window too.
    hide();
    const MainWindow *main = MainWindow::openInstance();
    if (!main)
        return;
    const BidMonth &month = main->month();
    // These labels are not what gets printed. The page's header comes from pageHeader, which takes
    // the title from myPosition and not from myBidCaptain.
    m_nameStaticText->setText(
        (prefsModule::myBidCaptain ? QStringLiteral("Captain") : QStringLiteral("First Officer")) +
        u' ' + prefsModule::myFirstName + u' ' + prefsModule::myLastName);
    m_monthYearStaticText->setText(month.bidMonth + u' ' + QString::number(month.bidYear));
    m_lineStaticText->setText(pageHeader().lineText);
}

void printCalendarWindow::PrintCalendar1_Open()
{
    const MainWindow *main = MainWindow::openInstance();
    if (main) {
        m_printCalendar1->SetDate(main->setCalendarDate);
        // The calendar only gets the address of the main window's hotel data, or null when there
        // is none. That data must therefore stay in place until the page is printed.
        m_printCalendar1->hotelData = main->hotelData ? &*main->hotelData : nullptr;
        m_printCalendar1->hotelList = main->hotelList ? &*main->hotelList : nullptr;
    }
    m_printCalendar1->VacationDates();
}

void printCalendarWindow::PushButton1_Action()
{
    // printPrintCalendar does not tell whether the pilot cancelled, so the window closes either
    // way.
    printPrintCalendar();
    close();
}

void printCalendarWindow::PushButton2_Action()
{
    close();
}

// The shared body of loadCalendarEvents and loadLegEvents. The loader answers the name of a
// missing pairing, so a text that is not empty means failure. Having no main window or no selected
// line counts as success and leaves the entries as they were.
template <typename Load> bool printCalendarWindow::loadEvents(Load load)
{
    const MainWindow *main = MainWindow::openInstance();
    const Lines *line = main ? main->selectedLine() : nullptr;
    if (!line)
        return true;
    if (!load(*line, main->month(), m_printCalendar1->Events).isEmpty()) {
        velk::Messages::msgBox(kCorruptBidData);
        close();
        return false;
    }
    m_printCalendar1->update();
    return true;
}

bool printCalendarWindow::loadCalendarEvents()
{
    return loadEvents(printcalendarload::loadDutyDays);
}

bool printCalendarWindow::loadLegEvents()
{
    return loadEvents(printcalendarload::loadLegs);
}

bool printCalendarWindow::loadCalendarHotels()
{
    const MainWindow *main = MainWindow::openInstance();
    const Lines *line = main ? main->selectedLine() : nullptr;
    if (!line)
        return true;
    velk::CaseInsensitiveDict<QString> keys;
    const bool whole = printcalendarload::loadHotelKeys(*line, main->month(), keys).isEmpty();
    // Replaces the earlier keys as a whole, even with the partial set that a missing pairing
    // leaves.
    m_printCalendar1->hotelKeys = std::move(keys);
    if (!whole) {
        close();
        return false;
    }
    return true;
}

printcalendarpage::Header printCalendarWindow::pageHeader() const
{
    const MainWindow *main = MainWindow::openInstance();
    if (!main)
        return {};
    const BidMonth &month = main->month();
    // The line whose month is printed, which need not be the one the main
    // window's calendar shows; the domicile of the month on the page,
    // whatever a dialog left behind.
    const Lines *line = main->selectedLine();
    // Without a selected line the number is empty, and the line text ends after "Line ".
    return printcalendarpage::header(
        prefsModule::myPosition, prefsModule::myFirstName, prefsModule::myLastName,
        PackageNames::domicileOf(main->folderName),
        line ? MainWindow::lineNumberText(*line) : QString(), month.bidMonth, month.bidYear);
}

void printCalendarWindow::printPrintCalendar()
{
    const MainWindow *main = MainWindow::openInstance();
    if (!main)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The page format chosen with Page Setup.
    pagesetup::apply(printer, main->printerSettings);
    // The saved page setup is applied before the dialog runs, so the pilot's choices in the dialog
    // come last and count.
    if (!pairingprinter::runPrintDialog(printer, nullptr))
        return;
    // Set before printOn, because the calendar paints itself while the page is drawn.
    m_printCalendar1->printLegs = main->printLegs;
    const printcalendarpage::Header header = pageHeader();
    // The callback holds the header by reference, so it has to run before this method returns.
    pairingprinter::printOn(printer, [this, &header](QPagedPaintDevice &device) {
        printcalendarpage::print(device, header, *m_printCalendar1);
    });
}

// Only the window in the slot empties it, so an older window that closes late leaves a newer one
// in place.
void printCalendarWindow::closeEvent(QCloseEvent *event)
{
    // The next use makes a new window, also before this one is deleted.
    if (slot() == this)
        slot() = nullptr;
    QWidget::closeEvent(event);
}
