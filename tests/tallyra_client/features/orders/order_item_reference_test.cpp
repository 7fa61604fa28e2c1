/*
 * Checks the order item reference helpers through tables. A format string is parsed into a type
 * with optional length bounds and an optional custom pattern, and typed text is then judged
 * against that parsed value. The validation table runs both steps in a row, so a format that
 * parses wrongly can fail there too.
 */
#include <gtest/gtest.h>

#include "features/orders/order_item_reference_util.h"

using namespace tallyra;

namespace {

using T = OrderItemReferenceTypeEnum;

TEST(OrderItemReference, ParsesFormats)
{
    struct Case {
        const char* format;
        ParsedOrderItemReference expected;
    };
    // The two numbers are the shortest and longest length, unset where there is no bound: {4}
    // gives 4 and 4, {4,} leaves the top open, and + leaves both unset. Keywords are trimmed but
    // case-sensitive, so " Phone" turns into a custom pattern, stored without its leading space.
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
    // An empty format accepts empty text, while ^\d+$ needs at least one digit. A custom pattern
    // is held to the whole text only by its own anchors. "[" is no valid regular expression and
    // rejects both texts, even an identical "[".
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
    // The custom formats in the parsing table all come out with a string, if only an empty one, so
    // the unset pattern is built by hand. It puts no limit on the text.
    EXPECT_TRUE(OrderItemReferenceUtil::validateReference(QStringLiteral("x"), {T::custom, {}, {}, std::nullopt}));
}

} // namespace
