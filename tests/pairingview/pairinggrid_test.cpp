// clang-format off
#include "support/testsupport.h"
// clang-format on

#include <gtest/gtest.h>

#include "pairingfixtures.h"
#include "pairingview/pairinggrid.h"

using pairinggrid::CellAlign;
using pairinggrid::CellStyle;
using pairinggrid::GridRow;
using pairinggrid::RowKind;
using namespace pairingfixtures;

namespace {

// Made when asked: the date type needs the time zone, which static
// initialisation may not have set up yet.
velk::Date march31()
{
    return velk::Date(2010, 3, 31);
}
// Hotel 12 of the fixture reads kHyatt, then " trans ", then kShuttle. The grid shows the two
// parts on separate rows, without the word between them.
const QString kHyatt = str("Hyatt Regency (404-555-0100)");
const QString kShuttle = str("Airport Shuttle (10 min)");
const QString kMarriott = str("Marriott Downtown (312-555-0100)");

// Reduces a grid to its row kinds, so that one comparison checks the number and order of the rows
// together.
QList<RowKind> kinds(const pairinggrid::PairingGrid &grid)
{
    QList<RowKind> out;
    for (const GridRow &row : grid.rows)
        out.append(row.kind);
    return out;
}

// Columns count from 1 but the list from 0: column c stands at index c - 1, and texts(row).mid(3)
// therefore starts at column 4.
QStringList texts(const GridRow &row)
{
    QStringList out;
    for (int c = 1; c <= pairinggrid::kColumns; ++c)
        out.append(row.cell(c).text);
    return out;
}

// Keeps the order of the grid, so entry d - 1 of the Duty rows belongs to day d.
QList<GridRow> rowsOf(const pairinggrid::PairingGrid &grid, RowKind kind)
{
    QList<GridRow> out;
    for (const GridRow &row : grid.rows) {
        if (row.kind == kind)
            out.append(row);
    }
    return out;
}

// The result points into the fixture's dictionaries and does not own them, so the fixture must
// outlive its use. The leading true switches the hotels on.
pairinggrid::Hotels hotelsOn(const HotelFixture &f)
{
    return {true, &f.hotelData, &f.hotelList};
}

} // namespace

TEST(PairingGrid, MonthEndPairingDayByDayWithItsHotels)
{
    const auto trip = read(monthEndPairing());
    const HotelFixture hotels;
    const pairinggrid::PairingGrid grid = pairinggrid::build(*trip, march31(), hotelsOn(hotels));

    // Title; day 1's legs, duty row, hotel and transport rows, spacer; day
    // 2's legs, duty row, hotel, spacer; day 3's leg, its duty row; totals.
    EXPECT_EQ(kinds(grid),
              (QList<RowKind>{RowKind::Title, RowKind::Leg, RowKind::Leg, RowKind::Duty,
                              RowKind::Hotel, RowKind::Hotel, RowKind::Spacer, RowKind::Leg,
                              RowKind::Leg, RowKind::Duty, RowKind::Hotel, RowKind::Spacer,
                              RowKind::Leg, RowKind::LastDuty, RowKind::Totals}));
    // The key is the pairing's name followed by month and day of the start: A123 and 31 March give
    // A1230331.
    EXPECT_EQ(grid.hotelKey, str("A1230331"));

    // The date column runs across the month end, one day per duty day.
    const QList<GridRow> legs = rowsOf(grid, RowKind::Leg);
    // Asserted, not just expected, because the lines below index five legs.
    ASSERT_EQ(legs.size(), 5);
    // Times are written as hours and minutes without a separator: 0700 to 0850 is 1:50 in the air,
    // shown as 150, and 0850 to the next departure at 1000 is 1:10 on the ground, shown as 110.
    EXPECT_EQ(texts(legs[0]),
              (QStringList{str("31Mar"), str("  "), str("0101"), str("ATL"), str("0700"),
                           str("BOS"), str("0850"), str("7"), str("150"), str("110"), QString(),
                           QString(), QString()}));
    EXPECT_EQ(legs[1].cell(1).text, str("31Mar"));
    EXPECT_EQ(legs[1].cell(2).text, str("DH"));
    EXPECT_EQ(legs[2].cell(1).text, str("1Apr"));
    // The "*" in the descriptor of leg 0103 comes out as C in column 11.
    EXPECT_EQ(legs[2].cell(11).text, str("C"));
    EXPECT_EQ(legs[3].cell(1).text, str("1Apr"));
    EXPECT_EQ(legs[4].cell(1).text, str("2Apr"));
    for (const GridRow &leg : legs) {
        // The red style belongs to the column, not to its content: it is set on legs whose
        // deadhead or change mark is blank too.
        EXPECT_EQ(leg.cell(2).style, CellStyle::Red);
        EXPECT_EQ(leg.cell(11).style, CellStyle::Red);
        EXPECT_EQ(leg.cell(3).style, CellStyle::Plain);
    }

    // A duty row closes its day with that day's values, in blue.
    const QList<GridRow> duty = rowsOf(grid, RowKind::Duty);
    ASSERT_EQ(duty.size(), 2);
    // The trip's day methods count from 1, the list of duty rows from 0.
    for (qint32 d = 1; d <= 2; ++d) {
        const GridRow &row = duty.at(d - 1);
        // Columns 4 to 13 alternate labels and values up to the layover city, then hold rest,
        // flight time, duty time and pay. Comparing with the trip's own methods checks that each
        // value lands in its column; the literals further down check a few of the values
        // themselves.
        EXPECT_EQ(texts(row).mid(3),
                  (QStringList{str("Rpt"), trip->reportTimeForDay(d), str("Rls"),
                               trip->releaseTimeForDay(d), str("L/O"), trip->overnightForDay(d),
                               trip->crewRest(d), trip->flightTimeForDay(d),
                               trip->dutyTimeForDay(d), trip->payForDay(d)}))
            << "day " << d;
        for (int c = 4; c <= 13; ++c)
            EXPECT_EQ(row.cell(c).style, CellStyle::Blue);
    }
    EXPECT_EQ(duty[0].cell(5).text, str("0600")); // an hour's brief before 0700
    // The layover city comes from the paid-day entry BOS0530, not from the legs: the last leg of
    // day 1 lands at LGA.
    EXPECT_EQ(duty[0].cell(9).text, str("BOS"));
    // The entry DEN0630 means 6 hours 30 minutes, and pay is shown in decimal hours, hence 6.5.
    EXPECT_EQ(duty[1].cell(13).text, str("6.5"));
    // Columns 8 to 10 stay empty on the closing row of the last day, since no layover follows it.
    const GridRow last = rowsOf(grid, RowKind::LastDuty).first();
    EXPECT_EQ(texts(last).mid(3),
              (QStringList{str("Rpt"), trip->reportTimeForDay(3), str("Rls"),
                           trip->releaseTimeForDay(3), QString(), QString(), QString(),
                           trip->flightTimeForDay(3), trip->dutyTimeForDay(3), str("4.0")}));

    // Hotels: the first layover split at "trans" on two dark-red rows across
    // the grid, the second whole; spacers are 4 pixels high.
    const QList<GridRow> hotelRows = rowsOf(grid, RowKind::Hotel);
    // Two layovers give three rows because the first hotel's text is split.
    ASSERT_EQ(hotelRows.size(), 3);
    EXPECT_EQ(hotelRows[0].cell(1).text, kHyatt);
    EXPECT_EQ(hotelRows[1].cell(1).text, kShuttle);
    EXPECT_EQ(hotelRows[2].cell(1).text, kMarriott);
    for (const GridRow &row : hotelRows) {
        EXPECT_EQ(row.cell(1).span, 13);
        EXPECT_EQ(row.cell(1).style, CellStyle::DarkRed);
        EXPECT_EQ(row.cell(1).alignment, CellAlign::Centre);
    }
    for (const GridRow &row : rowsOf(grid, RowKind::Spacer)) {
        EXPECT_EQ(row.height, pairinggrid::kSpacerHeight);
        EXPECT_TRUE(texts(row).join(QString()).isEmpty());
    }

    const GridRow totals = grid.rows.last();
    // The pay total is the sum of the three days: 5.5 + 6.5 + 4.0 = 16.0.
    EXPECT_EQ(texts(totals),
              (QStringList{QString(), QString(), QString(), str("TAFB"), trip->timeAwayFromBase(),
                           QString(), QString(), QString(), QString(), str("Totals"),
                           trip->tripFlightTime(), QString(), str("16.0")}));
}

// The title row needs neither a start date nor hotels, so both are left out here.
TEST(PairingGrid, TitleRowShowsDepartAndArriveAcrossTwoColumns)
{
    const auto trip = read(monthEndPairing());
    const GridRow title = pairinggrid::build(*trip, std::nullopt, {}).rows.first();
    EXPECT_EQ(title.cell(4).text, str("    Depart"));
    EXPECT_EQ(title.cell(4).span, 2);
    EXPECT_EQ(title.cell(6).text, str("    Arrive"));
    EXPECT_EQ(title.cell(6).span, 2);
    const QStringList shown{str("Date"), QString(),  str("Flt"),  str("Eq"),  str("Blk"),
                            str("Gnd"),  str("Blk"), str("Duty"), str("Cred")};
    // Runs parallel to the texts above. Columns 4 to 7 are missing because the Depart and Arrive
    // cells, each two columns wide, cover them.
    const int columns[] = {1, 2, 3, 8, 9, 10, 11, 12, 13};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(title.cell(columns[i]).text, shown.at(i));
    for (int c = 1; c <= 13; ++c)
        EXPECT_EQ(title.cell(c).style, CellStyle::Bold);
}

// One description per duty day, with one line per leg. Only the first opens with the report time,
// 0700 less the brief of 0100. A day with a layover ends in the hotel's text without a line break;
// the last day ends in the line break of its leg.
TEST(PairingGrid, DescriptionsOneADayWithReportLegsAndHotel)
{
    const auto trip = read(monthEndPairing());
    const HotelFixture hotels;
    const QStringList descriptions =
        pairinggrid::build(*trip, march31(), hotelsOn(hotels)).descriptions;
    // The transport part stays in the grid; an empty change mark leaves a
    // blank at the end of its leg's line.
    EXPECT_EQ(
        descriptions,
        (QStringList{str("Report 0600\n0101 ATL 0700 BOS 0850 7 \n"
                         "0102 BOS 1000 LGA 1140 7 \n") +
                         kHyatt,
                     str("0103 LGA 0700 ORD 0900 7 C\n1104 ORD 1000 DEN 1200 7 \n") + kMarriott,
                     str("0105 DEN 0700 ATL 1000 7 \n")}));
}

TEST(PairingGrid, LayoversWithoutHotelData)
{
    const auto trip = read(monthEndPairing());
    // One hotel index for two layovers: the first finds hotel 12, the second finds nothing.
    HotelFixture shortEntry;
    shortEntry.hotelData.setValue(str("A1230331"), str("12"));
    const HotelFixture full;
    const velk::CaseInsensitiveDict<QString> noEntries;
    const QString none = str("No Hotel Data Available");

    // The cases tell silence from a notice. Hotels switched off, a missing key or a missing entry
    // leave grid and descriptions without a hotel line. Missing dictionaries put the notice into
    // the descriptions but not into the grid, and an entry that runs out puts it into both.
    const struct
    {
        const char *name;
        pairinggrid::Hotels hotels;
        std::optional<velk::Date> start;
        QStringList hotelRows;  // texts of the hotel rows, in order
        QStringList dayEndings; // what the first two descriptions end with
    } cases[] = {
        {"hotels switched off", {false, &full.hotelData, &full.hotelList}, march31(), {}, {}},
        {"no hotel file read", {true, nullptr, nullptr}, march31(), {}, {none, none}},
        {"no start date: no key", hotelsOn(full), std::nullopt, {}, {}},
        {"no entry for the pairing", {true, &noEntries, &full.hotelList}, march31(), {}, {}},
        {"entry shorter than the layovers",
         hotelsOn(shortEntry),
         march31(),
         {kHyatt, kShuttle, none},
         {kHyatt, none}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const pairinggrid::PairingGrid grid = pairinggrid::build(*trip, c.start, c.hotels);
        QStringList shown;
        for (const GridRow &row : rowsOf(grid, RowKind::Hotel))
            shown.append(row.cell(1).text);
        EXPECT_EQ(shown, c.hotelRows);
        // A spacer belongs to the layover and not to its hotel, so there are two in each case.
        EXPECT_EQ(rowsOf(grid, RowKind::Spacer).size(), 2);
        ASSERT_EQ(grid.descriptions.size(), 3);
        for (int d = 0; d < 2; ++d) {
            // value() gives an empty string past the end of the list, so a case with no endings
            // expects each description to stop at the line break after its last leg.
            const QString ending = c.dayEndings.value(d);
            if (ending.isEmpty())
                EXPECT_TRUE(grid.descriptions[d].endsWith(u'\n'))
                    << grid.descriptions[d].toStdString();
            else
                EXPECT_TRUE(grid.descriptions[d].endsWith(u'\n' + ending))
                    << grid.descriptions[d].toStdString();
        }
    }
}

// Without a date no key can be formed, so the key handed in as the last argument comes back
// unchanged.
TEST(PairingGrid, WithoutStartDateTheDateColumnIsEmptyAndTheKeyKept)
{
    const auto trip = read(monthEndPairing());
    const pairinggrid::PairingGrid grid =
        pairinggrid::build(*trip, std::nullopt, {}, str("KEPT0101"));
    EXPECT_EQ(grid.hotelKey, str("KEPT0101"));
    for (const GridRow &row : rowsOf(grid, RowKind::Leg))
        EXPECT_TRUE(row.cell(1).text.isEmpty());
}

// A reserve pairing has no legs to divide into days, so its three paid days show as a single
// closing row.
TEST(PairingGrid, ReservePairingShowsItsFixedDayAndTotals)
{
    const auto trip = read(reservePairing());
    const pairinggrid::PairingGrid grid = pairinggrid::build(*trip, march31(), {});
    EXPECT_EQ(kinds(grid), (QList<RowKind>{RowKind::Title, RowKind::LastDuty, RowKind::Totals}));
    const GridRow day = grid.rows.at(1);
    // Report 0645 less the hour's brief; release 1730 plus half an hour.
    EXPECT_EQ(day.cell(5).text, str("0545"));
    EXPECT_EQ(day.cell(7).text, str("1800"));
    // The row shows the pay of one day, the totals row that of the three: 3 x 4.0 = 12.0.
    EXPECT_EQ(day.cell(13).text, str("4.0"));
    EXPECT_EQ(grid.rows.last().cell(13).text, str("12.0"));
    // The list holds one empty description; it is not an empty list.
    EXPECT_EQ(grid.descriptions, QStringList{QString()});
}

TEST(PairingGrid, DaysWithoutPayEntriesShowEmptyCellsAndTheFillRunsToTheEnd)
{
    const auto trip = read(unpaidDayPairing());
    const pairinggrid::PairingGrid grid = pairinggrid::build(*trip, march31(), {});
    // Totals is the last row to be filled, so finding it at the end shows that the missing pay
    // entries did not cut the grid short.
    EXPECT_EQ(grid.rows.last().kind, RowKind::Totals);
    const QList<GridRow> duty = rowsOf(grid, RowKind::Duty);
    ASSERT_EQ(duty.size(), 2);
    EXPECT_EQ(duty[0].cell(9).text, str("BOS"));
    EXPECT_EQ(duty[0].cell(13).text, str("5.5"));
    // Day 2 has no paid-day entry, and both the layover city and the pay come from that entry, so
    // both cells are empty while the row itself remains.
    EXPECT_EQ(duty[1].cell(9).text, QString());
    EXPECT_EQ(duty[1].cell(13).text, QString());
    EXPECT_EQ(rowsOf(grid, RowKind::LastDuty).first().cell(13).text, QString());
    // Descriptions follow the duty days flown, three here, although a single day is paid.
    EXPECT_EQ(grid.descriptions.size(), 3);
}

TEST(PairingGrid, FirstLegOpeningADayAndPairingWithoutLegs)
{
    tripsfixture::Pairing opensDay = monthEndPairing();
    // The flag marks a departure that opens a new duty day. On the very first leg it makes the
    // grid close a day that has no legs yet.
    opensDay.timeFields[0] = tripsfixture::field(420, true);
    const auto marked = read(opensDay);
    const pairinggrid::PairingGrid grid = pairinggrid::build(*marked, std::nullopt, {});
    // Day 1 closes before any leg; its description holds no report line.
    EXPECT_EQ(grid.rows.at(1).kind, RowKind::Duty);
    // The empty day before the first leg adds one description to those of the three flown days.
    ASSERT_EQ(grid.descriptions.size(), 4);
    EXPECT_EQ(grid.descriptions.first(), QString());
    EXPECT_FALSE(grid.descriptions.join(QString()).contains(str("Report")));

    tripsfixture::Pairing noLegs = monthEndPairing();
    // Times and descriptors describe the same legs, two times to each descriptor, so they are
    // cleared together. The paid days remain, which leaves the same shape as a reserve pairing.
    noLegs.timeFields.clear();
    noLegs.descriptors.clear();
    const auto empty = read(noLegs);
    const pairinggrid::PairingGrid bare = pairinggrid::build(*empty, march31(), {});
    EXPECT_EQ(kinds(bare), (QList<RowKind>{RowKind::Title, RowKind::LastDuty, RowKind::Totals}));
    EXPECT_EQ(bare.descriptions, QStringList{QString()});
}
