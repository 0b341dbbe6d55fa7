/*
 * Supplies the column headings, the starting contents of the two lists and the rule for taking a
 * heading out of the selection. The Columns tab fills both lists from these functions and asks
 * removalRefusal before it moves a row back. The fixed offers are cut from allHeadings by
 * position, so they depend on its order.
 */
#include "columnchoices.h"

#include "linelist/linecolumns.h"

namespace prefscolumns {

const QStringList &allHeadings()
{
    static const QStringList headings = {
        QStringLiteral("Ord"),    QStringLiteral("Line"),   QStringLiteral("Lock"),
        QStringLiteral("A/P"),    QStringLiteral("Off"),    QStringLiteral("Trips"),
        QStringLiteral("T234"),   QStringLiteral("Chgs"),   QStringLiteral("Blk"),
        QStringLiteral("Pay"),    QStringLiteral("DH"),     QStringLiteral("CPay"),
        QStringLiteral("Legs"),   QStringLiteral("MLegs"),  QStringLiteral("OffV"),
        QStringLiteral("P/Day"),  QStringLiteral("P/Duty"), QStringLiteral("P/Hour"),
        QStringLiteral("P/TAFB"), QStringLiteral("PayT"),   QStringLiteral("PayV"),
        QStringLiteral("Points"), QStringLiteral("VPay"),   QStringLiteral("TAFB"),
    };
    return headings;
}

QStringList defaultSelection()
{
    // The line list's own default columns, without its hidden first one.
    return linelist::defaultColumns().mid(1);
}

// mid(10, 13) takes indexes 10 to 22, "DH" to "VPay", and stops before "TAFB" at 23. A heading
// inserted further up would shift this cut.
const QStringList &firstOpenOffer()
{
    // Headings 11 to 23 of the full list.
    static const QStringList offer = allHeadings().mid(10, 13);
    return offer;
}

const QStringList &resetOffer()
{
    static const QStringList offer = [] {
        QStringList headings = firstOpenOffer();
        // Turns the leading "DH", "CPay" into "CPay", "DH". The swap works on a copy, so
        // firstOpenOffer keeps its own order.
        headings.swapItemsAt(0, 1);
        return headings;
    }();
    return offer;
}

QStringList availableBeside(const QStringList &selected)
{
    QStringList offer;
    for (const QString &heading : allHeadings()) {
        if (!selected.contains(heading, Qt::CaseInsensitive))
            offer.append(heading);
    }
    return offer;
}

QString removalRefusal(const QStringList &selectedRows, int row)
{
    if (selectedRows.size() < 2)
        return QStringLiteral("You cannot remove all columns.");
    // An empty answer here does not mean that there is a row to remove; the caller still has to
    // check the row.
    if (row < 0 || row >= selectedRows.size())
        return QString();
    const QString &heading = selectedRows[row];
    for (const char *kept : {"Line", "Lock"}) {
        if (heading.compare(QLatin1String(kept), Qt::CaseInsensitive) == 0)
            return QStringLiteral("You cannot remove the %1 column.").arg(QLatin1String(kept));
    }
    return QString();
}

} // namespace prefscolumns
