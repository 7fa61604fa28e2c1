#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "core/text/validation.h"
#include "support/qstring_printer.h"
#include "support/shown_amount.h"

using namespace tallyra;
using namespace tallyra::validation_rules;
using Key = ValidationMessage::Key;

namespace {

ValidationResult is(Key key, const char* argument = "")
{
    return ValidationMessage::of(key, tallyra::test::shownAmounts(argument));
}
const ValidationResult valid = std::nullopt;

std::string describe(const ValidationResult& r)
{
    if (!r)
        return "valid";
    return "key " + std::to_string(int(r->key)) + " '" + r->text.toStdString() + "'";
}

struct AmountCase {
    const char* text;
    AmountValidationOptions options;
    ValidationResult expected;
};

TEST(Validation, Amount)
{
    const Decimal thousand = Decimal::fromInt(1000);
    const AmountCase cases[] = {
        {"1 000,50", {}, valid},
        {"1 000,50", {.allowDecimal = false}, is(Key::amountMustBeInteger)},
        {"12.0", {.allowDecimal = false}, is(Key::amountMustBeInteger)},
        {"12", {.allowDecimal = false}, valid},
        {"", {}, is(Key::fieldIsRequired)},
        {"  ", {}, is(Key::fieldIsRequired)},
        {"", {.required = false}, is(Key::invalidAmount)},
        {"abc", {}, is(Key::invalidAmount)},
        {"1,2,3", {}, is(Key::invalidAmount)},
        {"abc", {.defaultErrorText = QStringLiteral("Type an amount")}, is(Key::custom, "Type an amount")},
        {"-5", {.allowNegative = false}, is(Key::amountMustExceedZero)},
        {"5", {.forceNegative = true}, is(Key::amountCannotExceedZero)},
        {"0", {.allowZero = false}, is(Key::amountMustExceedZero)},
        {"0", {.allowZero = false, .forceNegative = true}, is(Key::amountCannotExceedZero)},
        {"0,00",
         {.allowZero = false, .forceNegative = true, .zeroErrorText = QStringLiteral("Not zero")},
         is(Key::custom, "Not zero")},
        {"150%", {.allowPercentageCharacter = true}, is(Key::percentageMustBeAtMost, "100")},
        {"100 %", {.allowPercentageCharacter = true}, valid},
        {"-20%",
         {.allowNegative = false, .allowPercentageCharacter = true},
         valid}, // percentages skip the amount checks
        {"15%", {}, is(Key::invalidAmount)},
        {"*", {.allowMultiplyCharacter = true}, valid},
        {"*3", {.allowMultiplyCharacter = true}, valid},
        {"*a", {.allowMultiplyCharacter = true}, is(Key::invalidAmount)},
        {"*3", {}, is(Key::invalidAmount)},
        {"999,99", {.minAmount = thousand}, is(Key::amountMustBeAtLeast, "1 000")},
        {"1000", {.minAmount = thousand}, valid},
        {"1 000,01", {.maxAmount = thousand}, is(Key::amountMustBeAtMost, "1 000")},
        {"12,5", {.maxAmount = Decimal::fromDouble(12.25)}, is(Key::amountMustBeAtMost, "12,25")},
        {"1 000,01",
         {.maxAmount = thousand, .defaultErrorText = QStringLiteral("Too much")},
         is(Key::custom, "Too much")},
        // Negative amounts: the minimum is the amount nearest zero.
        {"-5", {.forceNegative = true, .minAmount = Decimal::fromInt(-10)}, is(Key::amountMustBeAtLeast, "-10")},
        {"-50", {.forceNegative = true, .minAmount = Decimal::fromInt(-10)}, valid},
        {"-5", {.forceNegative = true, .maxAmount = Decimal::fromInt(-10)}, valid},
        {"-50", {.forceNegative = true, .maxAmount = Decimal::fromInt(-10)}, is(Key::amountMustBeAtMost, "-10")},
    };
    for (const auto& c : cases) {
        const auto r = ensureAmount(QString::fromUtf8(c.text), c.options);
        EXPECT_EQ(r, c.expected) << c.text << ": " << describe(r);
    }
    EXPECT_EQ(ensureAmount(std::nullopt), is(Key::fieldIsRequired));
}

TEST(Validation, Quantity)
{
    struct Case {
        const char* text;
        bool allowZero;
        QuantityValidationOptions options;
        ValidationResult expected;
    };
    const Case cases[] = {
        {"", true, {}, is(Key::fieldIsRequired)},
        {"*", true, {.allowMultiplyCharacter = true, .minQuantity = 5}, valid},
        {"*", true, {}, is(Key::invalidNumber)},
        {"1,5", true, {}, valid},
        {"x", true, {}, is(Key::invalidNumber)},
        {"0", false, {}, is(Key::cantBeZero)},
        {"0", true, {}, valid},
        {"-1", true, {.allowNegative = false}, is(Key::mustExceedZero)},
        {"2", true, {.minQuantity = 3}, is(Key::quantityMustBeAtLeast, "3")},
        {"1 001", true, {.maxQuantity = 1000}, is(Key::quantityMustBeAtMost, "1000")},
        {"1000", true, {.maxQuantity = 1000}, valid},
    };
    for (const auto& c : cases) {
        const auto r = ensureQuantity(QString::fromUtf8(c.text), c.allowZero, c.options);
        EXPECT_EQ(r, c.expected) << c.text << ": " << describe(r);
    }
}

TEST(Validation, PercentageAndSmallRules)
{
    EXPECT_EQ(ensurePercentage(QStringLiteral("12,5 %"), true), valid);
    EXPECT_EQ(ensurePercentage(QStringLiteral("100"), true), valid);
    EXPECT_EQ(ensurePercentage(QStringLiteral("100,01"), true), is(Key::percentageMustBeAtMost, "100"));
    EXPECT_EQ(ensurePercentage(QStringLiteral("abc"), true), is(Key::invalidPercentage));
    EXPECT_EQ(ensurePercentage(QStringLiteral(""), true), is(Key::fieldIsRequired));
    EXPECT_EQ(ensurePercentage(QStringLiteral(""), false), valid);

    EXPECT_EQ(ensurePercentageIsConverted(QStringLiteral("15 % ")), is(Key::pressEnterToConvertPercentage));
    EXPECT_EQ(ensurePercentageIsConverted(QStringLiteral("15")), valid);

    EXPECT_EQ(ensureNumber(QStringLiteral("-12")), valid);
    EXPECT_EQ(ensureNumber(QStringLiteral("+12")), valid);
    EXPECT_EQ(ensureNumber(QStringLiteral("12,5")), is(Key::invalidNumber));
    EXPECT_EQ(ensureNumber(QStringLiteral("")), is(Key::invalidNumber));

    EXPECT_EQ(ensureNotEmpty(QStringLiteral(" \t")), is(Key::fieldIsRequired));
    EXPECT_EQ(ensureNotEmpty(std::nullopt), is(Key::fieldIsRequired));
    EXPECT_EQ(ensureNotEmpty(QStringLiteral("a")), valid);
    EXPECT_EQ(ensureValidEmail(QStringLiteral("no")), is(Key::invalidEmailAddress));
}

TEST(Validation, NorwegianCashLimit)
{
    struct Case {
        const char* text;
        bool isCash;
        bool norwegian;
        ValidationResult expected;
    };
    const Case cases[] = {
        {"39 999,00", true, true, valid},
        {"39 999,01", true, true, is(Key::cashPaymentExceedsNorwegianLimit)},
        {"39999.01", true, true, is(Key::cashPaymentExceedsNorwegianLimit)},
        {"kr 40 000", true, true, is(Key::cashPaymentExceedsNorwegianLimit)},
        {"1 000 000", false, true, valid},
        {"1 000 000", true, false, valid},
        {"", true, true, valid},
        {"1,2,3", true, true, valid}, // not an amount: left to the amount check
        {"-50 000", true, true, valid},
    };
    for (const auto& c : cases) {
        const auto r = ensureNorwegianCashLimit(QString::fromUtf8(c.text), c.isCash, c.norwegian);
        EXPECT_EQ(r, c.expected) << c.text << ": " << describe(r);
    }
}

TEST(Validation, Checksums)
{
    // Luhn.
    EXPECT_EQ(ensureValidModulus10(QStringLiteral("79927398713")), valid);
    EXPECT_EQ(ensureValidModulus10(QStringLiteral("79927398710")), is(Key::invalidChecksum));
    EXPECT_EQ(ensureValidModulus10(QStringLiteral("4539148803436467")), valid);
    EXPECT_EQ(ensureValidModulus10(QStringLiteral("4539 1488 0343 6467")), is(Key::invalidChecksum));
    EXPECT_EQ(ensureValidModulus10(QStringLiteral("")), is(Key::invalidChecksum));
    EXPECT_EQ(ensureValidModulus10(QStringLiteral("-18")), is(Key::invalidChecksum));

    // Modulus 11 with weights 5 4 3 2 7 6 5 4 3 2.
    // 1234567890: 5+8+9+8+35+36+35+32+27+0 = 195, 195 mod 11 = 8, control 3.
    EXPECT_EQ(ensureValidModulus11(QStringLiteral("12345678903")), valid);
    EXPECT_EQ(ensureValidModulus11(QStringLiteral("1234.56.78903")), valid);
    EXPECT_EQ(ensureValidModulus11(QStringLiteral("1234 5678 903")), valid);
    EXPECT_EQ(ensureValidModulus11(QStringLiteral("12345678904")), is(Key::invalidChecksum));
    EXPECT_EQ(ensureValidModulus11(QStringLiteral("1234567890")), is(Key::invalidChecksum));
    EXPECT_EQ(ensureValidModulus11(QStringLiteral("1234567890a")), is(Key::invalidChecksum));
    // Remainder 0 gives the control digit 0.
    EXPECT_EQ(ensureValidModulus11(QStringLiteral("00000000000")), valid);
    // 6000000000: 30 mod 11 = 8, control 3.
    EXPECT_EQ(ensureValidModulus11(QStringLiteral("60000000003")), valid);
    // 1000100000: 5 + 7 = 12, remainder 1: the control digit would be 10, never valid.
    for (int last = 0; last <= 9; ++last)
        EXPECT_EQ(ensureValidModulus11(QStringLiteral("1000100000") + QString::number(last)), is(Key::invalidChecksum))
            << last;
}

TEST(Validation, Date)
{
    const QDate today(2026, 12, 15);
    const QDate yesterday = today.addDays(-1);
    auto parse = [](const QString& t) -> std::optional<QDate> {
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    };
    auto format = [](QDate d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    auto check = [&](const char* text, std::optional<QDate> earliest, std::optional<QDate> latest, bool required) {
        return ensureDate(QString::fromUtf8(text), earliest, latest, required, parse, format);
    };
    EXPECT_EQ(check("15.12.2026", today, yesterday, true), valid); // same day as the earliest wins
    EXPECT_EQ(check("14.12.2026", today, std::nullopt, true), is(Key::dateCanEarliestBe, "15.12.2026"));
    EXPECT_EQ(check("16.12.2026", std::nullopt, today, true), is(Key::dateCanLatestBe, "15.12.2026"));
    EXPECT_EQ(check("16.12.2026", yesterday, today, true), is(Key::dateCanLatestBe, "15.12.2026"));
    EXPECT_EQ(check("15.12.2026", std::nullopt, today, true), valid);
    EXPECT_EQ(check("31.02.2026", std::nullopt, std::nullopt, true), is(Key::invalidDate));
    EXPECT_EQ(check("", std::nullopt, std::nullopt, true), is(Key::fieldIsRequired));
    EXPECT_EQ(check(" ", std::nullopt, std::nullopt, false), valid);
}

TEST(Validator, EmailAndPhoneCandidates)
{
    EXPECT_TRUE(Validator::isEmail(QStringLiteral("Kari.Nordmann@Example.NO")));
    EXPECT_TRUE(Validator::isEmail(QStringLiteral("a`b{c}@d-e.no")));
    EXPECT_TRUE(Validator::isEmail(QStringLiteral("see kari@example.no please"))); // found anywhere
    EXPECT_FALSE(Validator::isEmail(QStringLiteral("kari@example")));
    EXPECT_FALSE(Validator::isEmail(QStringLiteral("kari@-example.no")));
    EXPECT_FALSE(Validator::isEmail(std::nullopt));

    struct Case {
        const char* text;
        bool candidate;
    };
    const Case cases[] = {
        {"+47 22 33 44 55", true},
        {"(22) 33-44-55", true},
        {"  12345 ", true},
        {"", false},
        {"   ", false},
        {"+", false},
        {"++47", false},
        {"47+22", false},
        {"22a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Validator::isPhoneNumberCandidate(QString::fromUtf8(c.text)), c.candidate) << c.text;
}

TEST(GeneratedTexts, ObfuscateString)
{
    EXPECT_EQ(obfuscateString(QString()), QString());
    EXPECT_EQ(obfuscateString(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(obfuscateString(QStringLiteral("ab")), QStringLiteral("*b"));
    EXPECT_EQ(obfuscateString(QStringLiteral("abcde")), QStringLiteral("***de"));
    EXPECT_EQ(obfuscateString(QStringLiteral("abcdef")), QStringLiteral("***def"));
}

TEST(GeneratedTexts, SuggestedPasswordShape)
{
    const QRegularExpression shape(QStringLiteral("^[A-Za-z2-9]{4}-[A-Za-z2-9]{4}-[A-Za-z2-9]{4}$"));
    const QString consonants = QStringLiteral("bcdfghjkmnprstvwxz");
    const QString vowels = QStringLiteral("aeiou");
    const QString capitals = QStringLiteral("BDFGHJMNRT");
    std::set<QString> seen;
    bool sawDigitFirst = false, sawDigitLast = false;
    for (int i = 0; i < 500; ++i) {
        const QString pw = generateSuggestedPassword();
        ASSERT_TRUE(shape.match(pw).hasMatch()) << pw.toStdString();
        int capitalCount = 0, digitCount = 0;
        for (const QString& group : pw.split(u'-')) {
            const bool digitFirst = group[0].isDigit();
            const bool digitLast = group[3].isDigit();
            const QString letters = digitFirst ? group.mid(1) : group.left(3);
            ASSERT_TRUE(capitals.contains(letters[0]) || consonants.contains(letters[0])) << pw.toStdString();
            ASSERT_TRUE(vowels.contains(letters[1])) << pw.toStdString();
            ASSERT_TRUE(consonants.contains(letters[2])) << pw.toStdString();
            if (!digitFirst && !digitLast) {
                ASSERT_TRUE(vowels.contains(group[3])) << pw.toStdString();
            }
            const bool capital = capitals.contains(letters[0]);
            if (digitFirst) {
                ASSERT_FALSE(capital) << "digit-first group with a capital: " << pw.toStdString();
            }
            capitalCount += capital;
            digitCount += digitFirst || digitLast;
            sawDigitFirst |= digitFirst;
            sawDigitLast |= digitLast;
        }
        ASSERT_EQ(capitalCount, 1) << pw.toStdString();
        ASSERT_EQ(digitCount, 1) << pw.toStdString();
        seen.insert(pw);
    }
    EXPECT_TRUE(sawDigitFirst);
    EXPECT_TRUE(sawDigitLast);
    EXPECT_GT(seen.size(), 490u);
}

} // namespace
