#include <gtest/gtest.h>

#include <limits>

#include "core/lists/sort_order_calculator.h"

using namespace tallyra;

namespace {

struct Row {
    std::int64_t sort;
    bool leaveOut = false;
};

std::int64_t sortOf(const Row& r) { return r.sort; }

TEST(SortOrderCalculator, PositionsAmongRows)
{
    struct Case {
        int target;
        QList<std::int64_t> sorts;
        std::int64_t expected;
    };
    const Case cases[] = {
        {0, {}, 100},          {5, {}, 100},
        {0, {200}, 99}, // half is 100, a multiple of 100
        {0, {350}, 175},       {0, {1}, 0},
        {0, {0}, -1},          {0, {-40}, -41},
        {0, {3}, 1},           {-1, {350, 400}, 175},
        {1, {100, 300}, 201},  {1, {100, 400}, 250},
        {1, {150, 151}, 151},                          // equal to the next row; the caller accepts the tie
        {1, {150, 150}, 151},  {1, {-303, 100}, -101}, // half truncates towards zero
        {1, {-300, 100}, -99},                         // -100 is a multiple of 100
        {1, {100}, 199},       {1, {101}, 201},
        {1, {1}, 101},         {3, {1, 2, 501}, 601},
        {9, {1, 2, 502}, 601},
    };
    for (const auto& c : cases) {
        QList<Row> rows;
        for (auto s : c.sorts)
            rows.append(Row{s});
        EXPECT_EQ(SortOrderCalculator::calculate(c.target, rows, sortOf), c.expected)
            << "target " << c.target << " among " << c.sorts.size();
    }
}

TEST(SortOrderCalculator, ExtremesDoNotOverflow)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(SortOrderCalculator::calculate(1, QList<Row>{{max}}, sortOf), max);
    EXPECT_EQ(SortOrderCalculator::calculate(0, QList<Row>{{min}}, sortOf), min);
    EXPECT_EQ(SortOrderCalculator::calculate(1, QList<Row>{{max - 1}, {max}}, sortOf), max);
}

TEST(SortOrderCalculator, IgnoringLeftOutRows)
{
    // Index 3 with one left-out row among the first three: index 2 of {100, 300, 500, 700}.
    const QList<Row> rows{{100}, {200, true}, {300}, {500}, {700}};
    auto leaveOut = [](const Row& r) { return r.leaveOut; };
    EXPECT_EQ(SortOrderCalculator::calculateIgnoring(3, rows, leaveOut, sortOf), 400 + 1);
    // A left-out row at or after the target does not move it.
    EXPECT_EQ(SortOrderCalculator::calculateIgnoring(1, rows, leaveOut, sortOf), 201);
    EXPECT_EQ(SortOrderCalculator::calculateIgnoring(5, rows, leaveOut, sortOf), 799);
    EXPECT_EQ(SortOrderCalculator::calculateIgnoring(0, QList<Row>{{200, true}}, leaveOut, sortOf), 100);
}

} // namespace
