#pragma once

#include <functional>

#include "pairingprintout.h"

class QFont;
class QPaintDevice;
class QPrinter;
class QWidget;

// Puts a pairing printout on paper: the system's print dialog, the page's
// measures and the drawing of the printout's texts.
namespace pairingprinter {

// The body font: the system's, 8 points.
QFont bodyFont();
// The list-box printout's font: Courier, 8 points, or a fixed-pitch face
// in its place where Courier is missing.
QFont courierFont();

// The measures of a device's page in points, for a font.
pairingprintout::PageMetrics metricsOf(QPaintDevice &device, const QFont &font = bodyFont());

// Draws every page of a printout on the printer in a font, each page after
// the first on a new sheet.
void draw(QPrinter &printer, const pairingprintout::Printout &printout,
          const QFont &font = bodyFont());

// Prints a printout laid out for the printer's page, after the system's
// print dialog; answers false (and lays out nothing) when the pilot cancels.
bool print(
    QWidget *parent,
    const std::function<pairingprintout::Printout(const pairingprintout::PageMetrics &)> &layout,
    const QFont &font = bodyFont());

// Shows the print dialog in place (velk::PrintDialogs) for the printer,
// without a page setup of its own; answers false when the pilot cancels.
bool runPrintDialog(QPrinter &printer, QWidget *parent);

} // namespace pairingprinter
