#pragma once

#include <array>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "text/cidict.h"
#include "text/date.h"

class Trips;

// The rows of the pairing grid, built from one pairing without a window: a
// title row; per duty day its leg rows, a duty row and, at a layover, the
// hotel rows and a thin spacer; then the time away from base and totals.
namespace pairinggrid {

inline constexpr int kColumns = 13;
inline constexpr int kRowHeight = 16;
inline constexpr int kSpacerHeight = 4;
inline constexpr std::array<int, kColumns> kColumnWidths = {40, 25, 32, 40, 45, 40, 45,
                                                            35, 35, 40, 35, 40, 40};

// The headings of columns 1 to 13.
QStringList headings();

// Bold: title row. Blue RGB(0, 0, 160): duty rows. Red RGB(255, 0, 0): a
// leg's deadhead and aircraft-change marks. Dark red RGB(160, 0, 0): hotels.
enum class CellStyle { Plain, Bold, Blue, Red, DarkRed };
// Column: the column's alignment (left). Left and Centre: the cell's own.
enum class CellAlign { Column, Left, Centre };

struct GridCell
{
    QString text;
    CellStyle style = CellStyle::Plain;
    CellAlign alignment = CellAlign::Column;
    // The number of columns the cell covers from its own; the covered
    // cells' texts are not shown.
    int span = 1;
};

enum class RowKind { Title, Leg, Duty, LastDuty, Hotel, Spacer, Totals };

struct GridRow
{
    RowKind kind = RowKind::Leg;
    std::array<GridCell, kColumns> cells; // column c is cells[c - 1]
    int height = kRowHeight;

    const GridCell &cell(int column) const
    {
        return cells.at(static_cast<std::size_t>(column - 1));
    }
    GridCell &cell(int column) { return cells.at(static_cast<std::size_t>(column - 1)); }
};

// The month's hotel dictionaries as a pairing window reads them; none until
// a hotel file has been read.
struct Hotels
{
    bool showHotels = false; // the pilot's "show hotels on pairings"
    const velk::CaseInsensitiveDict<QString> *hotelData = nullptr;
    const velk::CaseInsensitiveDict<QString> *hotelList = nullptr;
};

// What filling a pairing window makes of one pairing.
struct PairingGrid
{
    QList<GridRow> rows;
    // One event description per duty day, in day order: the day's legs (the
    // first day opens with its report time) and, at a layover, its hotel.
    QStringList descriptions;
    // The pairing's key into the hotel data (its name and the start date's
    // month and day), the hotel index of the last layover looked up and the
    // hotel text shown last.
    QString hotelKey;
    QString hotelIndex;
    QString hotel;
};

// Builds the grid of a pairing that starts on startDate (none when the day is
// not known: the date column stays empty and hotelKey keeps priorHotelKey).
// Every cell is answered: a day the pairing's lists have no entry for shows
// empty cells, so the fill always runs to its end.
PairingGrid build(const Trips &trip, const std::optional<velk::Date> &startDate,
                  const Hotels &hotels, const QString &priorHotelKey = QString());

} // namespace pairinggrid
