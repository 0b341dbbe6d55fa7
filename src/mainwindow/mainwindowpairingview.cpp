/*
 * Sets showPairingWindow to a function that hands its name and optional start date to
 * PairingWindowStyled.
 */
#include "mainwindow.h"
#include "pairingview/pairingwindowstyled.h"

void MainWindow::connectPairingView()
{
    showPairingWindow = [](const QString &name, std::optional<velk::Date> start) {
        PairingWindowStyled::showPairing(name, start);
    };
}
