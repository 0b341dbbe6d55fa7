// Ordering the rows of a table of numbers by its columns: the counting sort
// against a comparison sort of the same rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "sorting/columnorder.h"

namespace {

using Table = std::vector<std::vector<double>>; // rows of numbers

// The rows' order by a stable comparison sort, the first column deciding
// first.
std::vector<qsizetype> comparedOrder(const Table &rows)
{
    std::vector<qsizetype> order(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        order[i] = static_cast<qsizetype>(i);
    std::stable_sort(order.begin(), order.end(), [&rows](qsizetype a, qsizetype b) {
        const auto &x = rows[static_cast<size_t>(a)];
        const auto &y = rows[static_cast<size_t>(b)];
        for (size_t k = 0; k < x.size(); ++k) {
            if (x[k] != y[k])
                return x[k] < y[k];
        }
        return false;
    });
    return order;
}

std::vector<qsizetype> countedOrder(const Table &rows, size_t columns)
{
    sorting::ColumnTable table(rows.size(), columns);
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t k = 0; k < columns; ++k)
            table.set(i, k, rows[i][k]);
    }
    return table.stableOrder();
}

TEST(ColumnOrder, GivesTheOrderOfAStableComparisonSort)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Numbers a sort key can take: whole and fractional, both signs, both
    // zeros, the smallest and the unbounded.
    const std::vector<double> values = {0.0,  -0.0, 1.0,   -1.0,   12.0,   13.0,   0.5,
                                        -0.5, 2.25, 1e300, -1e300, tiny,   -tiny,  inf,
                                        -inf, 3.1,  3.15,  70.25,  -70.25, 4096.0, 1e-9};
    struct Case
    {
        size_t rows;
        size_t columns;
        size_t distinct; // how many of the values a column draws from
    };
    const Case cases[] = {{0, 3, 4},    {1, 3, 4},    {2, 1, 2},     {17, 2, 3},   {300, 7, 2},
                          {300, 7, 21}, {1000, 3, 5}, {1000, 6, 21}, {4000, 7, 4}, {257, 1, 21}};
    std::mt19937 random(35);
    for (const Case &c : cases) {
        for (int round = 0; round < 3; ++round) {
            std::uniform_int_distribution<size_t> pick(0, c.distinct - 1);
            Table rows(c.rows, std::vector<double>(c.columns));
            for (auto &row : rows) {
                for (double &cell : row)
                    cell = values[pick(random)];
            }
            EXPECT_EQ(countedOrder(rows, c.columns), comparedOrder(rows))
                << c.rows << " rows, " << c.columns << " columns, " << c.distinct
                << " values, round " << round;
        }
    }
}

TEST(ColumnOrder, WorkedByHand)
{
    // Rows 0-4; the first column decides, the second breaks its ties, rows
    // alike in both keep their order; -0 and 0 are alike.
    const Table rows = {{2, -1}, {-0.5, 7}, {2, -3}, {0.0, 1}, {-0.0, 1}};
    EXPECT_EQ(countedOrder(rows, 2), (std::vector<qsizetype>{1, 3, 4, 2, 0}));
}

} // namespace
