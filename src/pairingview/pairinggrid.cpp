/*
 * Lays out one pairing as rows of text and style that need no window, together with a calendar
 * description per duty day. A single pass over the legs drives it: a leg that starts a duty day
 * first closes the day before it with a duty row and hotel rows, then adds its own row.
 * addHotelBlock leaves its result in the grid's hotel fields, which the pass then reads for the
 * description, so that order matters. The last day and the totals are added after the pass.
 */
#include "pairinggrid.h"

#include "hoteltext.h"
#include "model/trips.h"
#include "pairinganswers.h"
#include "pairingdates.h"

namespace pairinggrid {

namespace {

const QString kLineEnd = QStringLiteral("\n");

GridRow emptyRow(RowKind kind)
{
    GridRow row;
    row.kind = kind;
    return row;
}

GridRow dutyRow(const Trips &trip, qint32 day, bool lastDay)
{
    const pairinganswers::DutyDay d = pairinganswers::dutyDay(trip, day);
    GridRow row = emptyRow(lastDay ? RowKind::LastDuty : RowKind::Duty);
    row.cell(4).text = QStringLiteral("Rpt");
    row.cell(5).text = d.report;
    row.cell(6).text = QStringLiteral("Rls");
    row.cell(7).text = d.release;
    // No layover follows the last day, so columns 8 to 10 stay empty there; they still get the
    // blue style below.
    if (!lastDay) {
        row.cell(8).text = QStringLiteral("L/O");
        row.cell(9).text = d.overnight;
        row.cell(10).text = d.rest;
    }
    row.cell(11).text = d.block;
    row.cell(12).text = d.duty;
    row.cell(13).text = d.pay;
    for (int c = 4; c <= kColumns; ++c)
        row.cell(c).style = CellStyle::Blue;
    return row;
}

GridRow legRow(const Legs &leg, const std::optional<velk::Date> &date)
{
    GridRow row = emptyRow(RowKind::Leg);
    if (date)
        row.cell(1).text = pairingdates::dayText(*date);
    // The order is the column order: ten fields fill columns 2 to 11, so the deadhead mark lands
    // in 2 and the aircraft change in 11, the two cells made red below.
    const QString fields[] = {leg.deadHead(),      leg.flightNumber(), leg.departCity(),
                              leg.departTime(),    leg.arriveCity(),   leg.arriveTime(),
                              leg.aircraftType(),  leg.flightTime(),   leg.groundTime(),
                              leg.aircraftChange()};
    int column = 2;
    for (const QString &field : fields)
        row.cell(column++).text = field;
    row.cell(2).style = CellStyle::Red;
    row.cell(11).style = CellStyle::Red;
    return row;
}

GridRow hotelRow(const QString &text)
{
    GridRow row = emptyRow(RowKind::Hotel);
    row.cell(1) = {text, CellStyle::DarkRed, CellAlign::Centre, kColumns};
    return row;
}

GridRow spacerRow()
{
    GridRow row = emptyRow(RowKind::Spacer);
    row.height = kSpacerHeight;
    return row;
}

// The hotel rows of the layover after day n; sets the grid's hotel values.
void addHotelBlock(PairingGrid &grid, const Hotels &hotels, qint32 layover)
{
    if (!hotels.showHotels) {
        grid.rows.append(spacerRow());
        return;
    }
    if (!hotels.hotelData) {
        grid.rows.append(spacerRow());
        grid.hotel = QString::fromLatin1(hoteltext::kNoHotelData);
        return;
    }
    // Without an entry for the pairing (or without a start date to make its
    // key) the layover shows nothing and the hotel text stays as it was.
    if (!hotels.hotelData->hasKey(grid.hotelKey)) {
        grid.rows.append(spacerRow());
        return;
    }
    // The index is kept in the grid even when the hotel list has no such entry and the no-data
    // text is shown instead.
    grid.hotelIndex = hoteltext::findHotelIndex(hotels.hotelData->value(grid.hotelKey), layover);
    if (!hotels.hotelList || !hotels.hotelList->hasKey(grid.hotelIndex)) {
        grid.hotel = QString::fromLatin1(hoteltext::kNoHotelData);
        grid.rows.append(hotelRow(grid.hotel));
        grid.rows.append(spacerRow());
        return;
    }
    const hoteltext::GridLines lines =
        hoteltext::gridLines(hotels.hotelList->value(grid.hotelIndex));
    // Only the hotel line goes into the day's description; the transport line is shown as a row
    // and nowhere else.
    grid.hotel = lines.hotel;
    grid.rows.append(hotelRow(lines.hotel));
    if (lines.hasTransport)
        grid.rows.append(hotelRow(lines.transport));
    grid.rows.append(spacerRow());
}

QString legText(const Legs &leg)
{
    return QStringList{leg.flightNumber(),  leg.departCity(), leg.departTime(),
                       leg.arriveCity(),    leg.arriveTime(), leg.aircraftType(),
                       leg.aircraftChange()}
        .join(u' ');
}

} // namespace

QStringList headings()
{
    return {QStringLiteral("Date"),  QString(),
            QStringLiteral("Flt"),   QStringLiteral("DCity"),
            QStringLiteral("DTime"), QStringLiteral("ACity"),
            QStringLiteral("ATime"), QStringLiteral("Eq"),
            QStringLiteral("Blk"),   QStringLiteral("Gnd"),
            QStringLiteral("Blk"),   QStringLiteral("Duty"),
            QStringLiteral("Cred")};
}

PairingGrid build(const Trips &trip, const std::optional<velk::Date> &startDate,
                  const Hotels &hotels, const QString &priorHotelKey)
{
    PairingGrid grid;
    grid.hotelKey = priorHotelKey;
    std::optional<velk::Date> running = startDate;
    // The key is made once, before running moves on, so the layovers share one entry and differ
    // only by their number. A pairing X starting on 5 March has the key X0305.
    if (running)
        grid.hotelKey = trip.Trip() + pairingdates::formatDate(*running);

    GridRow title = emptyRow(RowKind::Title);
    const QStringList names = headings();
    for (int c = 1; c <= kColumns; ++c)
        title.cell(c) = {names.at(c - 1), CellStyle::Bold, CellAlign::Left, 1};
    // These replace the city headings and span two columns, hiding the time headings in columns 5
    // and 7.
    title.cell(4) = {QStringLiteral("    Depart"), CellStyle::Bold, CellAlign::Centre, 2};
    title.cell(6) = {QStringLiteral("    Arrive"), CellStyle::Bold, CellAlign::Centre, 2};
    grid.rows.append(title);

    qint32 day = 0;
    QString description;
    for (qsizetype i = 0; i < trip.myLegs.size(); ++i) {
        const Legs &leg = trip.myLegs.at(i);
        if (leg.startsDutyDay()) {
            // day counts closed days, not the current one. With legs A, B and C where only C
            // starts a duty day, A and B are added at 0, C raises it to 1 and closes day 1, and
            // the duty row after the loop is for day 2.
            ++day;
            if (running)
                running = running->addDays(1);
            grid.rows.append(dutyRow(trip, day, false));
            addHotelBlock(grid, hotels, day);
            grid.descriptions.append(description + grid.hotel);
            description.clear();
        }
        grid.rows.append(legRow(leg, running));
        if (day == 0 && i == 0) {
            description = QStringLiteral("Report ") +
                          pairinganswers::answer([&] { return trip.reportTimeForDay(1); }) +
                          kLineEnd;
        }
        description += legText(leg) + kLineEnd;
    }
    // Appended even when there was no leg, so a pairing without legs has one empty description,
    // matching its single duty row.
    grid.descriptions.append(description);
    grid.rows.append(dutyRow(trip, day + 1, true));

    GridRow totals = emptyRow(RowKind::Totals);
    const pairinganswers::Totals sums = pairinganswers::totals(trip);
    totals.cell(4).text = QStringLiteral("TAFB");
    totals.cell(5).text = sums.timeAwayFromBase;
    totals.cell(10).text = QStringLiteral("Totals");
    totals.cell(11).text = sums.flightTime;
    totals.cell(13).text = sums.pay;
    grid.rows.append(totals);
    return grid;
}

} // namespace pairinggrid
