#pragma once

#include <functional>

#include "pairingprintout.h"

class QFont;
class QPagedPaintDevice;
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

// Draws every page of a printout on a printer (or a PDF writer) in a font,
// each page after the first on a new sheet.
void draw(QPagedPaintDevice &printer, const pairingprintout::Printout &printout,
          const QFont &font = bodyFont());

// Draws a printout with `draw` on the printer the print dialog set up. A
// printer that writes a PDF file gets the file whole or not at all: the
// pages are drawn into the file's bytes first, checked whole, and only then
// take the place of a file of that name, through a copy beside it whose
// every write is checked and synced before one rename. Otherwise the file
// there before stays as it was and the pilot is told why (the disk's own
// words). Answers whether the printout went out.
bool printOn(QPrinter &printer, const std::function<void(QPagedPaintDevice &)> &draw);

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
