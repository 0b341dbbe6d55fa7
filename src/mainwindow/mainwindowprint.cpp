// The File menu's Page Setup and its Print Calendar commands, which print
// the selected line's month on one page.
#include <QPrinter>

#include "app/menuhandlers.h"
#include "linelist/brixlistbox.h"
#include "mainwindow/mainwindow.h"
#include "model/bidmonth.h"
#include "printexport/pagesetup.h"
#include "printexport/printcalendarwindow.h"
#include "widgets/messages.h"

// Each handler captures this window, so none may run once the window is gone.
void MainWindow::addPrintHandlers()
{
    MenuHandlers *h = MenuHandlers::of(this);
    h->add(QStringLiteral("FilePageSetup"), [this] { return FilePageSetup_Action(); });
    h->add(QStringLiteral("PrintCalendarLegs"), [this] { return PrintCalendarLegs_Action(); });
    h->add(QStringLiteral("PrintCalendarDays"), [this] { return PrintCalendarDays_Action(); });
}

// The pointer is borrowed from the month's shared_ptr: it holds only while AllLines keeps that
// line. Null means there is no line to print.
const Lines *MainWindow::selectedLine() const
{
    const QList<int> rows = ListBox1->selectedRowList();
    if (rows.isEmpty())
        return nullptr;
    // The row's tag, not its position in the list, is the index into AllLines; of several selected
    // rows the last one returned counts.
    const qint32 index = ListBox1->RowTag(rows.last());
    if (index < 0 || index >= m_month->AllLines.size())
        return nullptr;
    return m_month->AllLines.at(index).get();
}

bool MainWindow::FilePageSetup_Action()
{
    DoPageSetup();
    return false;
}

void MainWindow::DoPageSetup()
{
    // The dialog works on a temporary printer loaded with the stored settings, so a cancelled
    // dialog leaves printerSettings as they were.
    QPrinter printer(QPrinter::HighResolution);
    pagesetup::apply(printer, printerSettings);
    if (pagesetup::runPageSetupDialog(printer))
        printerSettings = pagesetup::settingsOf(printer.pageLayout());
}

bool MainWindow::PrintCalendarLegs_Action()
{
    printCalendar(true);
    return false;
}

bool MainWindow::PrintCalendarDays_Action()
{
    printCalendar(false);
    return false;
}

void MainWindow::printCalendar(bool legs)
{
    // Checked before printLegs or the window is touched, so a refused command changes nothing.
    if (!selectedLine()) {
        velk::Messages::msgBox(QStringLiteral("You must select a line to print."));
        return;
    }
    printLegs = legs;
    printCalendarWindow *window = printCalendarWindow::instance();
    window->setVisible(false);
    // A loader that meets corrupt bid data has told the pilot and closed
    // the window: nothing is printed.
    const bool loaded = legs ? window->loadLegEvents() : window->loadCalendarEvents();
    // The hotels are loaded only after the events have loaded; a failure of either returns before
    // anything is printed.
    if (!loaded || !window->loadCalendarHotels())
        return;
    window->printPrintCalendar();
    window->close();
}
