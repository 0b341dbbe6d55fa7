#pragma once

#include <QList>
#include <QStringList>

#include "pairingprintout.h"

// The printed list of the list-box pairing window, laid out from the list's
// cell texts alone: the pairing's name and the column titles on the first
// page, then one printed line per list row. Rows whose "DCity" reads "Rpt"
// (a day's summary) or "TAFB" (the totals) print in blue, a "DH" mark in red.
namespace listboxprintout {

// The top of the printable column that the lines share, in points.
inline constexpr int kColumnHeight = 672;

// Lines on a page: the first at baseline 32, each a text height below the
// one before, until the column is full.
int linesPerPage(const pairingprintout::PageMetrics &page);

// The rows are the list's rows, each with its cells in column order.
pairingprintout::Printout layout(const QList<QStringList> &rows, const QString &pairingNumber,
                                 const pairingprintout::PageMetrics &page);

} // namespace listboxprintout
