#pragma once

#include <QString>
#include <QStringList>

// The headings the pilot chooses among for the main window's line list, and
// the rules of the two lists in which he chooses them: "Selected" (shown, in
// order) and "Available" (not shown).
namespace prefscolumns {

// Every heading that can be chosen, in the order "Available" offers them.
const QStringList &allHeadings();
// The selection of a pilot who has chosen none, and what reset brings back.
QStringList defaultSelection();
// What "Available" offers beside the default selection: when the window
// opens without a stored selection, and after a reset ("CPay" then first).
// Neither holds "TAFB", which is offered only once a selection is stored.
const QStringList &firstOpenOffer();
const QStringList &resetOffer();

// What "Available" offers beside a stored selection: every heading that the
// selection does not hold (compared without regard to case), in the order
// of allHeadings. A stored entry that is no heading keeps nothing out.
QStringList availableBeside(const QStringList &selected);

// Why the row of "Selected" may not leave it: the message to show, or an
// empty text when it may. The list never gives up its last row (asked
// first, so also without a row: -1), nor "Line" or "Lock" in any case.
QString removalRefusal(const QStringList &selectedRows, int row);

} // namespace prefscolumns
