/*
 * Checks money amounts from arithmetic to text and back. A Price counts hundredths, so 1205 is
 * 12,05, and the tests compare either that count through asIntApiValue() or the formatted text.
 * Amounts wider than 64 bits are compared through hundredths(), since the API value is clamped.
 * The property test joins the two halves by formatting random amounts and parsing them again, and
 * the last test covers Decimal, which supplies exact factors such as 12.5 for percentages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "core/money/decimal.h"
#include "core/money/price.h"
#include "support/qstring_printer.h"
#include "support/shown_amount.h"
#include "tallyra_api/api_helper.h"

using namespace tallyra;
namespace api = tallyra::api;

namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// One amount with its expected texts: displayable groups thousands and keeps two decimals,
// displayableRaw drops them for whole amounts, and amountString keeps them without grouping. For
// 100000 these are "1 000,00", "1 000" and "1000,00".
struct DisplayCase {
    std::int64_t hundredths;
    const char* displayable;
    const char* displayableRaw;
    const char* amountString;
};

class PriceDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(PriceDisplay, Texts)
{
    const auto& c = GetParam();
    const Price p = Price::fromInt(c.hundredths);
    EXPECT_EQ(p.displayable(), test::shownAmounts(c.displayable));
    EXPECT_EQ(p.displayableClean(), test::shownAmounts(c.displayable));
    EXPECT_EQ(p.displayableRaw(), test::shownAmounts(c.displayableRaw));
    EXPECT_EQ(p.amountString(), QString::fromUtf8(c.amountString));
    EXPECT_EQ(p.asIntApiValue(), c.hundredths);
    EXPECT_EQ(p.isNegative(), c.hundredths < 0);
}

// The cases from -5 to -50 guard the minus sign, which is lost if the sign is taken from a whole
// part of zero. int64Min has no positive counterpart in 64 bits, so its digits cannot be found by
// negating it in that type.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceDisplay,
    testing::Values(
        DisplayCase{123456789, "1 234 567,89", "1 234 567,89", "1234567,89"},
        DisplayCase{100000, "1 000,00", "1 000", "1000,00"}, DisplayCase{-5, "-0,05", "-0,05", "-0,05"},
        DisplayCase{-50, "-0,50", "-0,50", "-0,50"}, DisplayCase{0, "0,00", "0", "0,00"},
        DisplayCase{1205, "12,05", "12,05", "12,05"}, DisplayCase{1250, "12,50", "12,50", "12,50"},
        DisplayCase{-1250, "-12,50", "-12,50", "-12,50"}, DisplayCase{-100, "-1,00", "-1", "-1,00"},
        DisplayCase{-123456, "-1 234,56", "-1 234,56", "-1234,56"}, DisplayCase{99999, "999,99", "999,99", "999,99"},
        DisplayCase{10000000, "100 000,00", "100 000", "100000,00"},
        DisplayCase{-100000000, "-1 000 000,00", "-1 000 000", "-1000000,00"},
        DisplayCase{int64Max, "92 233 720 368 547 758,07", "92 233 720 368 547 758,07", "92233720368547758,07"},
        DisplayCase{int64Min, "-92 233 720 368 547 758,08", "-92 233 720 368 547 758,08", "-92233720368547758,08"}));

// Both variants turn zero into an empty text, while an amount as small as -0,05 must still be
// shown.
TEST(Price, ZeroTextsThatAreEmpty)
{
    EXPECT_EQ(Price::fromInt(0).displayableRawEmptyIfZero(), QString());
    EXPECT_EQ(Price::fromInt(0).displayableRawNoDecicmasIfZero(), QString());
    EXPECT_EQ(Price::fromInt(100000).displayableRawEmptyIfZero(), test::shownAmounts("1 000"));
    EXPECT_EQ(Price::fromInt(-5).displayableRawNoDecicmasIfZero(), QStringLiteral("-0,05"));
}

// Unlike displayableRaw, which shows 150 as "1,50", a quantity also loses a single trailing zero
// and becomes "1,5". The zero inside -105 has to stay, giving "-1,05".
TEST(Price, QuantitiesAreGroupedAsAmountsWithoutTrailingZeros)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"},
        {100, "1"},
        {150, "1,5"},
        {-105, "-1,05"},
        {123'456'789, "1 234 567,89"},
        {99'999'999'999'900, "999 999 999 999"},
        {999'999'999'999'900, "9 999 999 999 999"},
        {std::numeric_limits<qint64>::min(), "-92 233 720 368 547 758,08"},
    };
    for (const auto& [hundredths, shown] : cases)
        EXPECT_EQ(displayableQuantity(hundredths), test::shownAmounts(QLatin1String(shown))) << hundredths;
}

// The default Norwegian currency carries "kr ", but the currency a Price reports has an empty
// symbol.
TEST(Price, CurrencyHasNoSymbol)
{
    EXPECT_EQ(defaultNorwegianCurrency().symbol, QStringLiteral("kr "));
    EXPECT_EQ(defaultNorwegianCurrency().isoCode, QStringLiteral("NOK"));
    EXPECT_EQ(Price::fromInt(1).currency().symbol, QString());
    EXPECT_EQ(Price::fromInt(1).currency().decimalDigits, 2);
}

// The calculation is kept as a function so that it runs inside the loop, where its result is
// reported together with its name. Some lambdas capture p999 by reference, so it must outlive the
// list.
struct ArithmeticCase {
    const char* what;
    std::function<Price()> compute;
    std::int64_t expected;
};

// Multiplication, percentages and division round to the nearest hundredth, with halves going away
// from zero: 999 x 50 % is 499.5 and becomes 500, and -999 becomes -500. subtractPercentage takes
// off the rounded share, so 999 - 500 leaves 499, and the two parts add up to the original.
// round() is different: it goes up to a whole unit, so 1201 becomes 1300 but -1250 becomes -1200.
TEST(Price, ArithmeticRoundsHalfAwayFromZero)
{
    const Price p999 = Price::fromInt(999);
    const std::vector<ArithmeticCase> cases{
        {"9,99 x 50 %", [&] { return p999.percentageOf(50); }, 500},
        {"9,99 - 50 %", [&] { return p999.subtractPercentage(50); }, 499},
        {"-9,99 x 50 %", [] { return Price::fromInt(-999).percentageOf(50); }, -500},
        {"-9,99 - 50 %", [] { return Price::fromInt(-999).subtractPercentage(50); }, -499},
        {"9,99 x 12.5 %", [&] { return p999.percentageOf(12.5); }, 125},
        {"9,99 x 12,5 % exact", [&] { return p999.percentageOf(*Decimal::parse(u"12.5")); }, 125},
        {"100,00 x 33.33 %", [] { return Price::fromInt(10000).percentageOf(33.33); }, 3333},
        {"1 000,00 x 15 %", [] { return Price::fromInt(100000).percentageOf(15); }, 15000},
        {"0,01 x 50 %", [] { return Price::fromInt(1).percentageOf(50); }, 1},
        {"0,01 x 49 %", [] { return Price::fromInt(1).percentageOf(49); }, 0},
        {"123,50 / 100", [] { return Price::fromInt(12350) / 100; }, 124},
        {"123,45 / 100", [] { return Price::fromInt(12345) / 100; }, 123},
        {"-123,50 / 100", [] { return Price::fromInt(-12350) / 100; }, -124},
        {"10,00 x 1.5", [] { return Price::fromInt(1000) * 1.5; }, 1500},
        {"10,00 x 0.333", [] { return Price::fromInt(1000) * 0.333; }, 333},
        {"10,00 x 3", [] { return Price::fromInt(1000) * 3; }, 3000},
        {"9,99 x 0.5", [&] { return p999 * 0.5; }, 500},
        {"-9,99 x 0.5", [] { return Price::fromInt(-999) * 0.5; }, -500},
        {"12,01 round", [] { return Price::fromInt(1201).round(); }, 1300},
        {"12,00 round", [] { return Price::fromInt(1200).round(); }, 1200},
        {"-12,50 round", [] { return Price::fromInt(-1250).round(); }, -1200},
        {"-0,01 round", [] { return Price::fromInt(-1).round(); }, 0},
        {"0,01 round", [] { return Price::fromInt(1).round(); }, 100},
        {"1,50 + -2,00", [] { return Price::fromInt(150) + Price::fromInt(-200); }, -50},
        {"1,50 - 2,00", [] { return Price::fromInt(150) - Price::fromInt(200); }, -50},
        // Half of the largest amount: the product needs more than 64 bits.
        {"max x 0.5", [] { return Price::fromInt(int64Max) * 0.5; }, 4611686018427387904},
        {"max x 100 %", [] { return Price::fromInt(int64Max).percentageOf(100); }, int64Max},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.compute().asIntApiValue(), c.expected) << c.what;
    EXPECT_EQ((Price::fromInt(150) + Price::fromInt(-200)).displayable(), QStringLiteral("-0,50"));
}

TEST(Price, ProductBeyondOneHundredTwentyEightBitsStaysExact)
{
    // 10^30 hundredths x 1000: the intermediate product is near 10^49.
    const exact::i128 big = exact::pow10(30);
    const Price p = Price::fromHundredths(big) * 1000;
    EXPECT_TRUE(p.hundredths() == big * 1000);
    // Only the final result has to fit in 128 bits: 10^33 above does, while 10^37 x 1000 is 10^40
    // and must throw instead of wrapping.
    EXPECT_THROW((void)(Price::fromHundredths(exact::pow10(37)) * 1000), std::overflow_error);
}

// A sum may pass the 64-bit range, but the API value stops at the nearest end of it, so a large
// positive amount never turns negative.
TEST(Price, ApiValueSaturates)
{
    EXPECT_EQ((Price::fromInt(int64Max) + Price::fromInt(1)).asIntApiValue(), int64Max);
    EXPECT_EQ((Price::fromInt(int64Min) - Price::fromInt(1)).asIntApiValue(), int64Min);
}

TEST(Price, DivisionByZeroIsRefused) { EXPECT_THROW((void)(Price::fromInt(100) / 0), std::domain_error); }

// A double is judged by the value it really holds, not by its printed form: 1.005 is stored just
// below the half and gives 100, while 0.125 is exactly 12.5 hundredths and gives 13. Multiplying
// by 100 in double arithmetic first could land on a false tie.
TEST(Price, FromDoubleRoundsTheExactBinaryValue)
{
    struct Case {
        double units;
        std::int64_t hundredths;
    };
    const Case cases[] = {
        {12.345, 1235}, // 12.3450000000000006…
        {1.005, 100},   // 1.00499999999999989…
        {0.125, 13},    // exactly half: away from zero
        {-0.125, -13},
        {4.995, 500}, // 4.99500000000000010…
        {-4.995, -500},
        {0.285, 28}, // 0.28499999999999998…
        {1e-300, 0},
        {123456789.12, 12345678912},
        {9999999999999.99, 999999999999999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Price::fromDouble(c.units).asIntApiValue(), c.hundredths) << c.units;
    // 1e20 units are still held exactly as 10^22 hundredths, but 1e21 of either sign, NaN and
    // infinity are refused rather than clamped.
    EXPECT_TRUE(Price::fromDouble(1e20).hundredths() == exact::pow10(22));
    for (double bad : {1e21, -1e21, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(Price::fromDouble(bad), std::invalid_argument) << bad;
}

// Every amount text the client shows reads back, as typed, to the same hundredths.
TEST(PriceProperty, FormattedAmountsParseBack)
{
    // The fixed seed gives the same engine output on each run, so a failure can be repeated.
    std::mt19937_64 random(20261215);
    // Mostly everyday amounts, then any 64-bit amount.
    std::uniform_int_distribution<std::int64_t> everyday(-100'000'000, 100'000'000);
    // Drawn over the full range, nearly all values have 17 or more digits, so shorter amounts need
    // the other two branches.
    std::uniform_int_distribution<std::int64_t> any(int64Min, int64Max);
    std::uniform_int_distribution<int> digitCount(1, 19);
    for (int i = 0; i < 20000; ++i) {
        std::int64_t hundredths;
        switch (i % 3) {
        case 0:
            hundredths = everyday(random);
            break;
        case 1: {
            // Amounts of every length, so each grouping of three is met.
            std::int64_t v = any(random);
            const int digits = digitCount(random);
            // The remainder limits the length and keeps the sign: with digits = 3 the bound is
            // 1000 and the amount lies from -999 to 999. The check against int64Max / 10 stops the
            // bound at 10^18, since one more multiplication would overflow for digits = 19.
            std::int64_t bound = 1;
            for (int d = 0; d < digits && bound <= int64Max / 10; ++d)
                bound *= 10;
            hundredths = v % bound;
            break;
        }
        default:
            hundredths = any(random);
        }
        const Price p = Price::fromInt(hundredths);
        // The parser must accept grouped and ungrouped text, with or without decimals: "1 000,00",
        // "1 000" and "1000,00" all give 100000. ASSERT ends the test at the first mismatch
        // instead of repeating it over thousands of rounds.
        for (const QString& text : {p.displayable(), p.displayableRaw(), p.amountString()}) {
            ASSERT_EQ(api::parseStringToApiDecimalValue(text), hundredths) << text.toStdString();
            ASSERT_EQ(api::parseStringToApiDecimalValueOrNull(text), hundredths) << text.toStdString();
        }
    }
    // Random draws are unlikely to hit the ends of the range, so these are listed by hand.
    for (std::int64_t edge :
         {int64Min, int64Max, std::int64_t(0), std::int64_t(-1), std::int64_t(99), std::int64_t(-100)})
        EXPECT_EQ(api::parseStringToApiDecimalValue(Price::fromInt(edge).displayable()), edge) << edge;
}

// Decimal takes a point as its separator, and refuses the comma, spaces and exponents. A digit on
// one side of the point is enough, so "5." and ".5" pass but "." does not. Values are kept to 16
// decimals, and one that rounds to zero loses its minus sign.
TEST(Decimal, ParsesPlainNumbersOnly)
{
    struct Case {
        const char* text;
        std::optional<const char*> value;
    };
    const Case cases[] = {
        {"12", "12"},
        {"-12.50", "-12.5"},
        {"+3", "3"},
        {"5.", "5"},
        {".5", "0.5"},
        {"0.00000000000000005", "0.0000000000000001"}, // 17th decimal rounds
        {"-0.00000000000000004", "0"},
        {"1234567890123456789012", "1234567890123456789012"},
        {"12345678901234567890123", std::nullopt}, // too large to hold
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e5", std::nullopt},
        {"1,5", std::nullopt},
        {" 1", std::nullopt},
        {"NaN", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = Decimal::parse(QString::fromUtf8(c.text));
        // ASSERT leaves the test when only one side has a value, so *c.value below is never read
        // while empty.
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->toString(), QString::fromUtf8(*c.value)) << c.text;
        }
    }
}

} // namespace
