/*
 * Opens and runs the grid view of a pairing. showPairing looks the pairing up in the month, then
 * reuses the window already open for it or makes one, places it, fills it and brings it to the
 * front. m_month is a callable asked again at each use, so lookups follow a change of month, while
 * trips1 keeps the pairing on show. The display and the hotel printout share hotelKey, hotelIndex
 * and hotel, and each starts from the key left there before.
 */
#include "pairingwindowstyled.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShortcut>

#include "app/app.h"
#include "app/menubar1.h"
#include "app/windowlist.h"
#include "app/windowplacement.h"
#include "openpairing.h"
#include "pairingprinter.h"
#include "pairingprintout.h"
#include "plist/plist.h"
#include "settings/prefsmodule.h"
#include "stylegrid.h"
#include "widgets/messages.h"

namespace {

// Names both the window and its settings entry. Storing and restoring must use the same text, and
// the windows of this class share the one entry, so the last one closed decides the place.
const QString kSettingsEntry = QStringLiteral("PairingWindowStyled");

constexpr QRect kPairingStyleGrid{18, 18, 518, 462};
constexpr QRect kClose{437, 508, 80, 20};
constexpr QRect kICal{27, 508, 80, 20};
constexpr QRect kFFDO{130, 508, 80, 20};
constexpr QRect kPrint{230, 508, 80, 20};

// The name is both caption and object name, so a new caption renames the widget too.
QPushButton *button(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *b = new QPushButton(QString::fromLatin1(name), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(bounds);
    b->setAutoDefault(false);
    return b;
}

} // namespace

PairingWindowStyled *PairingWindowStyled::showPairing(const QString &name,
                                                      const std::optional<velk::Date> &startDate)
{
    return showPairing(name, startDate, mainWindowMonth);
}

PairingWindowStyled *PairingWindowStyled::showPairing(const QString &name,
                                                      const std::optional<velk::Date> &startDate,
                                                      const MonthSource &month)
{
    if (name.isEmpty())
        return nullptr;
    // The month is asked before the open windows, so a pairing that the month lacks is refused
    // even while its window is open.
    const TripsRef trip = month().find(name);
    if (!trip) {
        velk::Messages::msgBox(QStringLiteral("Pairing ") + name + QStringLiteral(" not found!"));
        return nullptr;
    }
    // An open window keeps its rows and start date; the date passed in is used only for a new
    // window.
    if (PairingWindowStyled *open = findOpen(name)) {
        open->refreshHandOffButtons();
        App().windows().bringToFront(open);
        return open;
    }
    auto *window = new PairingWindowStyled(month);
    window->Event_Open();
    window->displayStyledPairing1(trip, startDate);
    App().windows().bringToFront(window);
    return window;
}

PairingWindowStyled *PairingWindowStyled::findOpen(const QString &name)
{
    for (QWidget *w : openpairing::windowsTitled(name)) {
        // A PairingWindow can carry the same title; the cast lets only this class through.
        if (auto *pairing = qobject_cast<PairingWindowStyled *>(w))
            return pairing;
    }
    return nullptr;
}

PairingWindowStyled::PairingWindowStyled(MonthSource month) : m_month(std::move(month))
{
    setObjectName(kSettingsEntry);
    setAttribute(Qt::WA_DeleteOnClose);
    App().menuBar().install(this);
    setWindowTitle(QStringLiteral("Styled Pairing Window"));
    // Done before the window is shown, because changing the flags hides a visible window.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildControls();
    setContentSize(this, kDesignSize);
    setFixedSize(size());
    refreshHandOffButtons();
}

void PairingWindowStyled::buildControls()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setFixedSize(kDesignSize);
    setCentralWidget(content);

    m_pairingStyleGrid = new StyleGrid(content);
    m_pairingStyleGrid->setObjectName(QStringLiteral("pairingStyleGrid"));
    m_pairingStyleGrid->setGeometry(kPairingStyleGrid);
    m_close = button(content, "Close", kClose);
    // Outside a dialog Qt gives a default button no keys of its own, so the shortcuts below supply
    // them.
    m_close->setDefault(true);
    m_iCal = button(content, "iCal", kICal);
    m_ffdo = button(content, "FFDO", kFFDO);
    m_print = button(content, "Print", kPrint);

    connect(m_close, &QPushButton::clicked, this, &PairingWindowStyled::Close_Action);
    connect(m_iCal, &QPushButton::clicked, this, &PairingWindowStyled::iCal_Action);
    connect(m_ffdo, &QPushButton::clicked, this, &PairingWindowStyled::FFDO_Action);
    connect(m_print, &QPushButton::clicked, this, &PairingWindowStyled::Print_Action);

    // Close is the default and the cancel button: Return, Enter and Escape
    // press it.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, m_close, &QPushButton::click);
    }
}

void PairingWindowStyled::Event_Open()
{
    // Over the window in front, then where the pairing window closed last was.
    placeOver(this, App().windows().frontWindow());
    if (App().prefs)
        restoreWindowEntry(App().prefs->root(), kSettingsEntry, *this);
}

// The entry is stored first, while the window still stands: once the close is accepted,
// WA_DeleteOnClose destroys it. Without prefs the place is not kept.
void PairingWindowStyled::closeEvent(QCloseEvent *event)
{
    if (App().prefs)
        storeWindowEntry(App().prefs->root(), kSettingsEntry, *this);
    event->accept();
}

void PairingWindowStyled::refreshHandOffButtons()
{
    m_iCal->setEnabled(pairinghandoff::canExport());
    m_ffdo->setEnabled(pairinghandoff::canCopyFFDO());
}

void PairingWindowStyled::Close_Action()
{
    close();
}

void PairingWindowStyled::displayStyledPairing1(const TripsRef &trip,
                                                const std::optional<velk::Date> &startDate)
{
    if (!trip)
        return;
    // The name comes first, so that a window never answers to another
    // pairing's name (it opens with the title of the window closed last).
    trips1 = trip;
    pairingNumber = trip->Trip();
    setWindowTitle(pairingNumber);
    if (startDate)
        pairingStartDate = *startDate;

    // Asked once, so that hotelData and hotelList come from the same month.
    const PairingMonth month = m_month();
    const pairinggrid::PairingGrid grid = pairinggrid::build(
        *trip, startDate, {prefsModule::myShowHotelCheckBox, month.hotelData, month.hotelList},
        hotelKey);
    hotelKey = grid.hotelKey;
    hotelIndex = grid.hotelIndex;
    hotel = grid.hotel;
    iCalPairingDescription.append(grid.descriptions);
    m_pairingStyleGrid->showRows(grid.rows);
}

void PairingWindowStyled::iCal_Action()
{
    pairinghandoff::calendarButton([this] { pairingCalendarEvents(); });
}

// The month's pairing goes before trips1, so the export uses the pairing as the open month now has
// it.
TripsRef PairingWindowStyled::currentPairing() const
{
    const TripsRef inMonth = m_month().find(pairingNumber);
    return inMonth ? inMonth : trips1;
}

void PairingWindowStyled::pairingCalendarEvents()
{
    pairinghandoff::pairingCalendarEvents(pairingNumber, pairingStartDate, currentPairing(),
                                          iCalPairingSummary, iCalPairingEventDate);
}

// Builds nothing anew but pairs the lists as they stand: the summaries and dates handed to
// pairingCalendarEvents, and the descriptions gathered by displayStyledPairing1.
QList<pairingevents::PairingEvent> PairingWindowStyled::iCalPairingEvents() const
{
    return pairingevents::pairByDay(iCalPairingSummary, iCalPairingEventDate,
                                    iCalPairingDescription);
}

void PairingWindowStyled::FFDO_Action()
{
    pairinghandoff::ffdoButton(pairingNumber, pairingStartDate.has_value());
}

void PairingWindowStyled::Print_Action()
{
    // Both conditions are needed: with the box on but no hotelData, the plain printout is made. A
    // null hotelList still takes the hotel path, where the index is looked up but no hotel lines
    // are printed.
    if (prefsModule::myShowHotelCheckBox && m_month().hotelData)
        printStyledPairingHotels();
    else
        printStyledPairing();
}

void PairingWindowStyled::printStyledPairing()
{
    if (!trips1)
        return;
    // Prints trips1, the pairing on show, even after a change of month. This layout leaves the
    // hotel fields empty, so they are not copied to the members.
    pairingprinter::print(this, [this](const pairingprintout::PageMetrics &page) {
        return pairingprintout::layout(*trips1, pairingNumber, pairingStartDate, page);
    });
}

void PairingWindowStyled::printStyledPairingHotels()
{
    if (!trips1)
        return;
    // Runs only after the print dialog is accepted, so cancelling leaves the title and the hotel
    // values as they were.
    pairingprinter::print(this, [this](const pairingprintout::PageMetrics &page) {
        pairingNumber = trips1->Trip();
        setWindowTitle(pairingNumber);
        const PairingMonth month = m_month();
        // With a start date the layout makes a new key; without one hotelKey comes back unchanged.
        pairingprintout::Printout printout =
            pairingprintout::layoutWithHotels(*trips1, pairingNumber, pairingStartDate, page,
                                              {month.hotelData, month.hotelList}, hotelKey);
        hotelKey = printout.hotelKey;
        // Empty means that this printout found none, and the earlier value then stays; the same
        // goes for hotel.
        if (!printout.hotelIndex.isEmpty())
            hotelIndex = printout.hotelIndex;
        if (!printout.hotel.isEmpty())
            hotel = printout.hotel;
        return printout;
    });
}
