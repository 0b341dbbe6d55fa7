/*
 * Orders rows of numbers by a radix sort over bit patterns. orderedBits turns a double into an
 * unsigned integer that sorts the same way; stableOrder then moves row indexes, not cells, between
 * two arrays. Each pass is stable, so a later pass on a more significant digit or column overrules
 * the earlier ones and keeps their order among ties.
 */
#include "sorting/columnorder.h"

#include <array>
#include <bit>

namespace sorting {

namespace {

constexpr int kDigitBits = 8;
constexpr size_t kBuckets = size_t{1} << kDigitBits;

} // namespace

// Cells start as pattern 0, which is below the pattern of any number, so a cell left unset sorts
// first.
ColumnTable::ColumnTable(size_t rows, size_t columns)
    : m_rows(rows), m_columns(columns), m_cells(rows * columns)
{
}

std::uint64_t ColumnTable::orderedBits(double value)
{
    // -0 and 0 compare equal and get one pattern.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
    // Setting the sign bit lifts positive numbers above all negative ones; inverting a negative
    // puts -2 below -1.
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    // Negative numbers are ordered backwards by their bits; all of them
    // before the positive ones.
    return (bits & sign) != 0 ? ~bits : bits | sign;
}

std::vector<qsizetype> ColumnTable::stableOrder() const
{
    std::vector<qsizetype> order(m_rows);
    for (size_t i = 0; i < m_rows; ++i)
        order[i] = static_cast<qsizetype>(i);
    if (m_rows < 2)
        return order;
    std::vector<qsizetype> next(m_rows);
    std::array<size_t, kBuckets> counts;
    for (size_t column = m_columns; column-- > 0;) {
        const std::uint64_t *cells = m_cells.data() + column * m_rows;
        // Only the bits that differ somewhere in the column can order it.
        std::uint64_t all = ~std::uint64_t{0};
        std::uint64_t any = 0;
        for (size_t i = 0; i < m_rows; ++i) {
            all &= cells[i];
            any |= cells[i];
        }
        const std::uint64_t differing = all ^ any;
        if (differing == 0)
            continue;
        const int lowest = std::countr_zero(differing);
        const int highest = 64 - std::countl_zero(differing);
        // If bits 3 to 12 differ, highest is 13 and two passes run, at shifts 3 and 11.
        for (int shift = lowest; shift < highest; shift += kDigitBits) {
            const auto digit = [cells, shift](size_t row) {
                return static_cast<size_t>(cells[row] >> shift) & (kBuckets - 1);
            };
            counts.fill(0);
            for (size_t i = 0; i < m_rows; ++i)
                ++counts[digit(i)];
            // Turns counts into start positions: 2, 0, 3 become 0, 2, 2.
            size_t start = 0;
            for (size_t &count : counts) {
                const size_t here = count;
                count = start;
                start += here;
            }
            // Reading rows in their present order keeps ties as the previous passes left them.
            for (const qsizetype row : order)
                next[counts[digit(static_cast<size_t>(row))]++] = row;
            order.swap(next);
        }
    }
    return order;
}

} // namespace sorting
