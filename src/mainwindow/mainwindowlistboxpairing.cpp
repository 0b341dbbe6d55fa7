/*
 * Shows a pairing of the open month in a window of its own, at most one per name found open. An
 * empty name does nothing, and an unknown one gets a message.
 */
#include <exception>

#include "app/app.h"
#include "app/windowlist.h"
#include "mainwindow.h"
#include "model/bidmonth.h"
#include "pairingview/pairingwindow.h"
#include "widgets/messages.h"

void MainWindow::loadListbox3PairingWindow(const QString &name,
                                           const std::optional<velk::Date> &start)
{
    if (name.isEmpty())
        return;
    if (!m_month->AllTrips.hasKey(name)) {
        velk::Messages::msgBox(QStringLiteral("Pairing ") + name + QStringLiteral(" not found!"));
        return;
    }
    // A window already open is only brought forward: start is not applied to it.
    if (PairingWindow *open = PairingWindow::findOpen(name)) {
        App().windows().bringToFront(open);
        return;
    }
    const TripsRef trip = m_month->AllTrips.value(name);
    auto *window = new PairingWindow;
    try {
        window->displayPairing(trip, start);
    } catch (const std::exception &e) {
        // The rows read so far stay on show.
        velk::Messages::show(
            {QStringLiteral("loadListbox3PairingWindow method"), QString::fromUtf8(e.what()), {}});
    }
    App().windows().bringToFront(window);
}
