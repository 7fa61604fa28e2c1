/*
 * Fixes how amounts move between whole hundredths, the API's form, and numbers or text. Doubles
 * and typed text round to the nearest hundredth with halves away from zero, and display text uses
 * a comma and drops trailing zeros. The two parsers agree on plain input and part over grouped or
 * empty text.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "tallyra_api/api_helper.h"

using namespace tallyra::api;

TEST(ApiHelper, WholeNumbersAndHundredths)
{
    EXPECT_EQ(intToApiDecimalValue(12), 1200);
    EXPECT_EQ(intToApiDecimalValue(-3), -300);
    EXPECT_EQ(intFromApiDecimalValue(150), 1);
    EXPECT_EQ(intFromApiDecimalValue(-150), -1);
    EXPECT_EQ(intFromApiDecimalValue(99), 0);

    struct Case {
        double in;
        qint64 out;
    };
    // Half a hundredth rounds away from zero: 0.125 gives 13 and -0.125 gives -13. 19.99 times 100
    // falls just below 1999 in binary, so cutting off would lose a hundredth.
    for (const auto& c :
         {Case{12.5, 1250}, Case{0.125, 13}, Case{-0.125, -13}, Case{-2.345, -235}, Case{0.0, 0}, Case{19.99, 1999}}) {
        EXPECT_EQ(doubleToApiValue(c.in), c.out) << c.in;
    }
}

TEST(ApiHelper, NumberFromApiIsIntegerOnlyWhenWhole)
{
    const auto whole = parseNumberFromApi(1200);
    ASSERT_TRUE(std::holds_alternative<qint64>(whole));
    EXPECT_EQ(std::get<qint64>(whole), 12);
    const auto fraction = parseNumberFromApi(-1250);
    ASSERT_TRUE(std::holds_alternative<double>(fraction));
    EXPECT_DOUBLE_EQ(std::get<double>(fraction), -12.5);
}

TEST(ApiHelper, TextsShowCommaAndNoTrailingZeros)
{
    struct Case {
        qint64 in;
        const char* out;
    };
    // 9007199254740993 is one above 2 to the 53rd and has no exact double, so the text must come
    // from integer arithmetic; the smallest qint64 has no positive counterpart to negate into.
    for (const auto& c :
         {Case{12345, "123,45"}, Case{12350, "123,5"}, Case{12300, "123"}, Case{-5, "-0,05"}, Case{0, "0"},
          Case{-12350, "-123,5"}, Case{-1205, "-12,05"}, Case{9007199254740993, "90071992547409,93"},
          Case{std::numeric_limits<qint64>::min(), "-92233720368547758,08"}}) {
        EXPECT_EQ(intFromApiDecimalValueToString(c.in), QString::fromUtf8(c.out)) << c.in;
    }
    struct DCase {
        double in;
        const char* out;
    };
    for (const auto& c : {DCase{12.0, "12"}, DCase{12.5, "12,5"}, DCase{-0.25, "-0,25"}, DCase{0.1, "0,1"}}) {
        EXPECT_EQ(formatDisplayNumber(c.in), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(ApiHelper, ParsingTypedAmounts)
{
    struct Case {
        const char* text;
        std::optional<qint64> strict; // none: throws
        std::optional<qint64> orNull;
    };
    // When more than one separator appears, the strict reading throws while the other drops the
    // points as grouping: 1.234,50 becomes 123450. Text without a digit is 0 to the first and none
    // to the second. One hundredth past the qint64 range fails in both.
    const Case cases[] = {
        {"1.234,50", std::nullopt, 123450},
        {"12.5", 1250, 1250}, // a lone point marks decimals in both readings
        {"1.234", 123, 123},
        {"1.234.567", std::nullopt, 123456700},
        {"0,285", 29, 29}, // exact: 28,5 hundredths rounds away from zero
        {"-0,285", -29, -29},
        {"92233720368547758,07", 9223372036854775807LL, 9223372036854775807LL},
        {"92233720368547758,08", std::nullopt, std::nullopt},
        {"-92233720368547758,08", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
        {"123456789012345678901234567890", std::nullopt, std::nullopt},
        {"12,5", 1250, 1250},
        {"-", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"kr 10", 1000, 1000},
        {"-12,25", -1225, -1225},
        {"1.2,3", std::nullopt, 1230},
        {"0,005", 1, 1},
        {"abc", 0, std::nullopt},
        {" -5", 500, 500},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.strict)
            EXPECT_EQ(parseStringToApiDecimalValue(text), *c.strict) << c.text;
        else
            EXPECT_THROW(parseStringToApiDecimalValue(text), std::invalid_argument) << c.text;
        EXPECT_EQ(parseStringToApiDecimalValueOrNull(text), c.orNull) << c.text;
    }
}

TEST(ApiHelper, ParsingIgnoresTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the next setlocale call may overwrite the text behind the pointer, and the
    // name is needed to restore the locale for later tests.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(parseStringToApiDecimalValue(QStringLiteral("12,5")), 1250);
    std::setlocale(LC_NUMERIC, saved.c_str());
}
