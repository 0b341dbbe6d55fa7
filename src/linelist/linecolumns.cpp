/*
 * Ties the list's columns to the values of a line by way of their headings. A heading is looked up
 * in a fixed table, and its place there is the id that selects width, alignment and cell text. The
 * column choice sets the headings first; columnIds then turns them into ids, which fillRow and
 * rowTexts use to produce the cells. Ids therefore hold only until the headings change. An unknown
 * heading has the id -1 and gets no value from a line.
 */
#include "linelist/linecolumns.h"

#include <QHeaderView>

#include "linelist/brixlistbox.h"
#include "model/lines.h"
#include "settings/prefsmodule.h"
#include "text/checked.h"
#include "text/textpool.h"
#include "text/textvalue.h"

namespace linelist {

namespace {

// The table's rows, in its order.
enum Column : int {
    // Each value is also the index of its heading in columnTable(), so both must keep the same
    // order. A new column needs an entry at the same place in both and a case in cellText.
    Cnst,
    Ord,
    Line,
    Lock,
    AP,
    Off,
    Trips,
    T234,
    Chgs,
    Blk,
    Pay,
    PDay,
    PDuty,
    PTAFB,
    PHour,
    Points,
    PayV,
    VPay,
    CPay,
    Legs,
    MLegs,
    DH,
    OffV,
    TAFB,
    PayT,
};

constexpr Qt::Alignment kCentred = Qt::AlignHCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight;

QString number(double value, const char16_t *pattern)
{
    return velk::format(value, pattern);
}

} // namespace

// Built on the first call and kept until the program ends, so references to its entries stay
// valid. "Cnst" has width 0 because the column is there for its text, not to be seen.
const QList<ColumnSpec> &columnTable()
{
    static const QList<ColumnSpec> table = {
        {QStringLiteral("Cnst"), 0, kCentred},   {QStringLiteral("Ord"), 35, kCentred},
        {QStringLiteral("Line"), 35, kCentred},  {QStringLiteral("Lock"), 35, kCentred},
        {QStringLiteral("A/P"), 35, kCentred},   {QStringLiteral("Off"), 35, kCentred},
        {QStringLiteral("Trips"), 40, kCentred}, {QStringLiteral("T234"), 45, kRight},
        {QStringLiteral("Chgs"), 40, kCentred},  {QStringLiteral("Blk"), 45, kRight},
        {QStringLiteral("Pay"), 47, kRight},     {QStringLiteral("P/Day"), 46, kRight},
        {QStringLiteral("P/Duty"), 46, kRight},  {QStringLiteral("P/TAFB"), 47, kRight},
        {QStringLiteral("P/Hour"), 46, kRight},  {QStringLiteral("Points"), 46, kRight},
        {QStringLiteral("PayV"), 47, kRight},    {QStringLiteral("VPay"), 45, kRight},
        {QStringLiteral("CPay"), 45, kRight},    {QStringLiteral("Legs"), 35, kCentred},
        {QStringLiteral("MLegs"), 43, kCentred}, {QStringLiteral("DH"), 35, kCentred},
        {QStringLiteral("OffV"), 35, kCentred},  {QStringLiteral("TAFB"), 45, kRight},
        {QStringLiteral("PayT"), 47, kRight},
    };
    return table;
}

ColumnId findColumn(QStringView heading)
{
    const QList<ColumnSpec> &table = columnTable();
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (velk::sameText(heading, table[i].heading))
            return static_cast<ColumnId>(i);
    }
    return -1;
}

QStringList defaultColumns()
{
    return {QStringLiteral("Cnst"),  QStringLiteral("Ord"),  QStringLiteral("Line"),
            QStringLiteral("Lock"),  QStringLiteral("A/P"),  QStringLiteral("Off"),
            QStringLiteral("Trips"), QStringLiteral("T234"), QStringLiteral("Chgs"),
            QStringLiteral("Blk"),   QStringLiteral("Pay")};
}

// Only "Ord" uses listCount; the other values come from the line alone. An id without a case, -1
// included, gives an empty text.
QString cellText(ColumnId column, const Lines &line, int listCount)
{
    switch (column) {
    case Cnst:
        return line.myConstraintString;
    case Ord:
        return number(listCount, u"#");
    case Line:
        return number(line.lineNumber(), u"#");
    case Lock:
        return line.lock();
    case AP:
        return line.myAMPM;
    case Off:
        return number(line.myDaysOffInteger, u"##");
    case Trips:
        return number(line.pairCount(), u"#");
    case T234:
        return line.myT234;
    case Chgs:
        return number(line.myAircraftChanges, u"#");
    case Blk:
        return line.timeInHrsAndMins();
    case Pay:
        return number(line.myPay, u"#.00");
    case PDay:
        return number(line.myPayPerDay, u"0.000");
    case PDuty:
        return number(line.myPayPerDutyDay, u"0.000");
    case PTAFB:
        return number(line.myPayPerTAFB, u"0.000");
    case PHour:
        return number(line.myPayPerHour, u"0.000");
    case Points:
        return number(line.myPoints, u"-0");
    case PayV:
        return number(line.myVacationLinePay, u"#.00");
    case VPay:
        return number(line.myVacationPay, u"#.00");
    case CPay:
        return number(line.myCarryOutPay, u"#.00");
    case Legs:
        return number(line.myLegs, u"##");
    case MLegs:
        return number(line.myMaxLegs, u"##");
    case DH:
        return number(line.myDeadheads, u"##");
    case OffV:
        return number(line.myDaysOffVacation, u"##");
    case TAFB:
        return number(line.myLineTAFB, u"###.0");
    case PayT:
        return number(line.myTotalLinePay, u"#.00");
    default:
        return {};
    }
}

void listbox1ColumnChoices(BrixListbox &list)
{
    // A choice of exactly one column gives "Cnst" and "Line" without looking at the chosen
    // headings; zero or less gives the default set.
    const qint32 chosen = prefsModule::myColumnsDesiredListCount;
    if (chosen == 1) {
        list.setColumnCount(2);
        list.setHeading(0, QStringLiteral("Cnst"));
        list.setHeading(1, QStringLiteral("Line"));
    } else if (chosen > 1) {
        // One column more than chosen, for "Cnst" at 0. With three chosen there are four columns,
        // and column i takes the chosen heading i - 1. The count is changed before the headings
        // are read, so an exception from checkedAt leaves the columns partly replaced.
        list.setColumnCount(chosen + 1);
        list.setHeading(0, QStringLiteral("Cnst"));
        for (int i = 1; i <= chosen; ++i)
            list.setHeading(i,
                            velk::checkedAt(std::as_const(prefsModule::myColumnsDesired), i - 1));
    } else {
        const QStringList headings = defaultColumns();
        list.setColumnCount(static_cast<int>(headings.size()));
        for (int i = 0; i < headings.size(); ++i)
            list.setHeading(i, headings[i]);
    }

    // A heading outside the table gets the list's own defaults.
    const int defaultWidth = list.header()->defaultSectionSize();
    // Runs after the headings are in place, since the id is found from them. Setting the width
    // again also undoes any widening by fitColumnsToText, which only ever makes a column wider.
    for (int i = 0; i < list.ColumnCount(); ++i) {
        const ColumnId id = findColumn(list.Heading(i));
        const ColumnSpec fallback{QString(), defaultWidth, Qt::AlignLeft};
        // Both branches are existing objects, so the reference binds to the table entry or to
        // fallback without a copy; fallback must outlive its use below.
        const ColumnSpec &spec = id >= 0 ? columnTable()[id] : fallback;
        list.setColumnAlignment(i, spec.alignment);
        list.setColumnWidth(i, spec.width);
    }
}

// Entry i belongs to list column i. Taking the ids once per fill saves a search through the table
// for every cell.
QList<ColumnId> columnIds(const BrixListbox &list)
{
    QList<ColumnId> ids;
    ids.reserve(list.ColumnCount());
    for (int i = 0; i < list.ColumnCount(); ++i)
        ids.append(findColumn(list.Heading(i)));
    return ids;
}

// Looks the headings up on each call; for many rows, take columnIds once and use the overload
// below.
void fillRow(BrixListbox &list, int row, const Lines &line)
{
    fillRow(list, row, line, columnIds(list));
}

void fillRow(BrixListbox &list, int row, const Lines &line, const QList<ColumnId> &ids)
{
    // The row must already be in the list, as the count goes into "Ord" whatever the row is:
    // filling row 2 of a list of five writes the value 5 there.
    const int listCount = list.ListCount();
    for (int column = 0; column < ids.size(); ++column) {
        if (ids[column] >= 0)
            list.setCell(row, column, cellText(ids[column], line, listCount));
    }
}

QStringList rowTexts(const Lines &line, const QList<ColumnId> &ids, int listCount,
                     velk::TextPool &pool)
{
    QStringList texts;
    texts.reserve(ids.size());
    // An unknown heading still adds an empty text, because the texts are matched to the columns by
    // position; leaving it out would shift the later ones to the left.
    for (const ColumnId id : ids)
        texts.append(id >= 0 ? pool.text(cellText(id, line, listCount)) : QString());
    return texts;
}

// The numbers come from where the rows stand, not from the lines, so they go stale when rows move
// and have to be written again.
void refreshOrderColumn(BrixListbox &list)
{
    // One counter for the whole call, as the list has one "Ord" column.
    int counter = 0;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        if (!velk::sameText(list.Heading(column), u"Ord"))
            continue;
        for (int row = 0; row < list.ListCount(); ++row)
            list.setCell(row, column, QString::number(++counter));
    }
}

int lastLockedRow(const BrixListbox &list)
{
    int lockColumn = -1;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        // The search goes on after a match, so the last of several "Lock" columns counts.
        if (velk::sameText(list.Heading(column), u"Lock"))
            lockColumn = column;
    }
    if (lockColumn < 0)
        return -1;
    // This is a count and not a search for a position: "L" in rows 0, 1 and 2 gives 2, and so does
    // "L" in rows 0, 1 and 4. The result is the last locked row only while the locked rows fill
    // the top without a gap.
    int locked = 0;
    for (int row = 0; row < list.ListCount(); ++row) {
        if (velk::sameText(list.Cell(row, lockColumn), u"L"))
            ++locked;
    }
    return locked - 1;
}

} // namespace linelist
