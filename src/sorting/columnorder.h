#pragma once

#include <cstdint>
#include <vector>

#include <QtGlobal>

namespace sorting {

// A table of numbers kept column by column, for ordering its rows: each
// number is held as a 64-bit pattern whose unsigned order is the order of
// the numbers (-0 and 0 are one pattern).
class ColumnTable final
{
public:
    ColumnTable(size_t rows, size_t columns);

    // Sets the number at a row and a column; NaN has no place in the order
    // and must not be given.
    void set(size_t row, size_t column, double value)
    {
        m_cells[column * m_rows + row] = orderedBits(value);
    }

    size_t rows() const { return m_rows; }
    size_t columns() const { return m_columns; }

    // The rows in ascending order of their numbers, the first column
    // deciding first; rows alike in every column keep their order. The sort
    // runs counting passes over eight bits at a time of the bits that
    // differ within a column (least significant first, last column first),
    // so its time grows with the rows alone and does not depend on how the
    // rows were ordered before.
    std::vector<qsizetype> stableOrder() const;

    static std::uint64_t orderedBits(double value);

private:
    size_t m_rows;
    size_t m_columns;
    std::vector<std::uint64_t> m_cells;
};

} // namespace sorting
