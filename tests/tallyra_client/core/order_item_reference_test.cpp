/*
 * Pins down two sets of rules with tables of input and expected output. parseReference turns a
 * format text into a type with optional limits or a pattern, and validateReference judges typed
 * text against that parsed value, so the second table runs both steps. The sort order tests use
 * plain rows that the calculator reads through the functions handed to it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/order_item_reference_util.h"
#include "core/sort_order_calculator.h"

using namespace tallyra;

namespace {

using T = OrderItemReferenceTypeEnum;

TEST(OrderItemReference, ParsesFormats)
{
    struct Case {
        const char* format;
        ParsedOrderItemReference expected;
    };
    // Expected values are type, lower limit, upper limit and pattern, with {} for an absent one.
    // {4} sets both limits to 4, while {4,} leaves the upper one absent. Names match after
    // trimming and by case, so "  phone " is known but " Phone" ends as a custom pattern.
    const Case cases[] = {
        {"", {T::none, {}, {}, {}}},
        {"phone", {T::phone, {}, {}, {}}},
        {"  phone ", {T::phone, {}, {}, {}}},
        {"email", {T::email, {}, {}, {}}},
        {"not_empty", {T::notEmpty, {}, {}, {}}},
        {R"(^\d+$)", {T::numbersOnly, {}, {}, {}}},
        {R"(^\d{4}$)", {T::numbersOnly, 4, 4, {}}},
        {R"(^\d{4,}$)", {T::numbersOnly, 4, std::nullopt, {}}},
        {R"(^\d{2,6}$)", {T::numbersOnly, 2, 6, {}}},
        {R"(^[a-zA-Z\s]+$)", {T::lettersOnly, {}, {}, {}}},
        {R"(^[a-zA-Z\s]{3,10}$)", {T::lettersOnly, 3, 10, {}}},
        {R"(^[a-zA-Z0-9]+$)", {T::alphanumeric, {}, {}, {}}},
        {R"(^[a-zA-Z0-9]{8}$)", {T::alphanumeric, 8, 8, {}}},
        {R"(^[A-Z]{3}$)", {T::custom, {}, {}, QStringLiteral(R"(^[A-Z]{3}$)")}},
        {" Phone", {T::custom, {}, {}, QStringLiteral("Phone")}},
        // A blank format is not empty before trimming: a custom pattern that matches everything.
        {"   ", {T::custom, {}, {}, QString()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrderItemReferenceUtil::parseReference(QString::fromUtf8(c.format)), c.expected) << c.format;
}

TEST(OrderItemReference, TypeNames)
{
    EXPECT_EQ(toString(T::none), QStringLiteral("OrderItemReferenceTypeEnum.none"));
    EXPECT_EQ(toString(T::numbersOnly), QStringLiteral("OrderItemReferenceTypeEnum.numbersOnly"));
    EXPECT_EQ(toString(T::custom), QStringLiteral("OrderItemReferenceTypeEnum.custom"));
}

TEST(OrderItemReference, ValidatesTypedText)
{
    struct Case {
        const char* format;
        const char* text;
        bool valid;
    };
    // Limits count characters, spaces included: "ab cd" is 5 long and passes {2,5}, "ab cde" is 6
    // and fails. A custom pattern that is no valid regular expression, such as "[", rejects even
    // text equal to itself.
    const Case cases[] = {
        {"", "", true},
        {"", "anything", true},
        {R"(^\d{4}$)", "1234", true},
        {R"(^\d{4}$)", "123", false},
        {R"(^\d{4}$)", "12345", false},
        {R"(^\d{4}$)", "12a4", false},
        {R"(^\d{4,}$)", "123456789", true},
        {R"(^\d+$)", "", false},
        {R"(^\d+$)", "7", true},
        {R"(^[a-zA-Z0-9]+$)", "", false},
        {R"(^[a-zA-Z0-9]+$)", "a", true},
        {R"(^[a-zA-Z0-9]+$)", "a-1", false},
        {R"(^[a-zA-Z\s]{2,5}$)", "ab cd", true},
        {R"(^[a-zA-Z\s]{2,5}$)", "ab cde", false},
        {"phone", "   ", false},
        {"phone", "+47 22 33 44 55", true},
        {"email", "kari@example.no", true},
        {"email", "kari.example.no", false},
        {"not_empty", " ", false},
        {"not_empty", "x", true},
        {"[", "[", false},
        {"[", "anything", false},
        {R"(^[A-Z]{3}$)", "ABC", true},
        {R"(^[A-Z]{3}$)", "ABCD", false},
        {"[0-9]{3}", "order 123 ok", true}, // found anywhere
        {"   ", "x", true},
    };
    for (const auto& c : cases) {
        const auto parsed = OrderItemReferenceUtil::parseReference(QString::fromUtf8(c.format));
        EXPECT_EQ(OrderItemReferenceUtil::validateReference(QString::fromUtf8(c.text), parsed), c.valid)
            << c.format << " / " << c.text;
    }
    // A custom type with no pattern at all accepts the text, unlike one whose pattern is invalid.
    EXPECT_TRUE(OrderItemReferenceUtil::validateReference(QStringLiteral("x"), {T::custom, {}, {}, std::nullopt}));
}

// leaveOut has a default so that Row{s} can give a sort value alone; only the predicate passed to
// calculateIgnoring reads it.
struct Row {
    std::int64_t sort;
    bool leaveOut = false;
};

std::int64_t sortOf(const Row& r)
{
    return r.sort;
}

TEST(SortOrderCalculator, PositionsAmongRows)
{
    struct Case {
        int target;
        QList<std::int64_t> sorts;
        std::int64_t expected;
    };
    // Between two rows the result is the midpoint, plus one if that is a multiple of 100 or equals
    // the earlier row: 100 and 300 give 200, so 201. After the last row the values fit last + 99
    // with the same step off a multiple: 101 gives 200, so 201, while 502 gives 601. Targets -1
    // and 9 lie outside their lists and act as start and end.
    const Case cases[] = {
        {0, {}, 100},
        {5, {}, 100},
        {0, {200}, 99},     // half is 100, a multiple of 100
        {0, {350}, 175},
        {0, {1}, 0},
        {0, {0}, -1},
        {0, {-40}, -41},
        {0, {3}, 1},
        {-1, {350, 400}, 175},
        {1, {100, 300}, 201},
        {1, {100, 400}, 250},
        {1, {150, 151}, 151},  // equal to the next row; the caller accepts the tie
        {1, {150, 150}, 151},
        {1, {-303, 100}, -101}, // half truncates towards zero
        {1, {-300, 100}, -99}, // -100 is a multiple of 100
        {1, {100}, 199},
        {1, {101}, 201},
        {1, {1}, 101},
        {3, {1, 2, 501}, 601},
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
    // A single row at either limit leaves no room beyond it, so the limit itself comes back as a
    // tie. The midpoint of max - 1 and max cannot be found by adding the two in 64 bits.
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
    // Target 5 loses one for the left-out row and becomes 4, the end of the four kept rows: 700 +
    // 99.
    EXPECT_EQ(SortOrderCalculator::calculateIgnoring(5, rows, leaveOut, sortOf), 799);
    EXPECT_EQ(SortOrderCalculator::calculateIgnoring(0, QList<Row>{{200, true}}, leaveOut, sortOf), 100);
}

} // namespace
