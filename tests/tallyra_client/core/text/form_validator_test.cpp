#include <gtest/gtest.h>

#include "core/text/form_validator.h"
#include "l10n/localization_scope.h"
#include "support/qstring_printer.h"
#include "support/shown_amount.h"

using namespace tallyra;

namespace {

class FormValidatorTest : public testing::Test {
protected:
    void SetUp() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en")); }
};

std::optional<QString> text(const char* s) { return tallyra::test::shownAmounts(s); }

TEST_F(FormValidatorTest, EnglishTextsOfTheFindings)
{
    using FV = FormValidator;
    const Decimal thousand = Decimal::fromInt(1000);
    struct Case {
        const char* what;
        FormValidator::Result result;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"required", FV::ensureNotEmpty(QStringLiteral(" ")), text("The field is required.")},
        {"filled", FV::ensureNotEmpty(QStringLiteral("x")), std::nullopt},
        {"number", FV::ensureNumber(QStringLiteral("1,5")), text("Invalid number.")},
        {"amount", FV::ensureAmount(QStringLiteral("x")), text("Invalid amount")},
        {"integer", FV::ensureAmount(QStringLiteral("12.0"), {.allowDecimal = false}), text("Must be an integer")},
        {"below zero", FV::ensureAmount(QStringLiteral("-5"), {.allowNegative = false}),
         text("Must be greater than 0")},
        {"above zero", FV::ensureAmount(QStringLiteral("5"), {.forceNegative = true}), text("Must be less than 0")},
        {"minimum", FV::ensureAmount(QStringLiteral("5"), {.minAmount = thousand}), text("Minimum 1 000")},
        {"maximum", FV::ensureAmount(QStringLiteral("1000,5"), {.maxAmount = thousand}), text("Maximum 1 000")},
        {"caller's text",
         FV::ensureAmount(QStringLiteral("0"), {.allowZero = false, .zeroErrorText = QStringLiteral("No zero")}),
         text("No zero")},
        {"percentage", FV::ensurePercentage(QStringLiteral("x"), true), text("Invalid percentage")},
        {"percentage max", FV::ensureAmount(QStringLiteral("150%"), {.allowPercentageCharacter = true}),
         text("Maximum value is 100")},
        {"convert", FV::ensurePercentageIsConverted(QStringLiteral("15%")),
         text("Press Enter to convert the percentage to an amount")},
        {"cash limit", FV::ensureNorwegianCashLimit(QStringLiteral("39 999,01"), true, true),
         text("Maximum allowed amount: 39.999")},
        {"cash at limit", FV::ensureNorwegianCashLimit(QStringLiteral("39 999,00"), true, true), std::nullopt},
        {"card", FV::ensureNorwegianCashLimit(QStringLiteral("100 000"), false, true), std::nullopt},
        {"e-mail", FV::ensureValidEmail(QStringLiteral("kari")), text("Invalid E-mail address.")},
        {"mod 10", FV::ensureValidModulus10(QStringLiteral("79927398710")),
         text("Incorrect format, checksum does not match.")},
        {"mod 11", FV::ensureValidModulus11(QStringLiteral("12345678903")), std::nullopt},
        {"zero quantity", FV::ensureQuantity(QStringLiteral("0"), false), text("Cannot be 0")},
        {"negative quantity", FV::ensureQuantity(QStringLiteral("-1"), true, {.allowNegative = false}),
         text("Must be greater than 0")},
        {"min quantity", FV::ensureQuantity(QStringLiteral("1"), true, {.minQuantity = 2}),
         text("Quantity must be at least 2")},
        {"max quantity", FV::ensureQuantity(QStringLiteral("9"), true, {.maxQuantity = 5}),
         text("Quantity can be max 5")},
        {"quantity number", FV::ensureQuantity(QStringLiteral("a"), true), text("Invalid number.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST_F(FormValidatorTest, PaymentAmountChecksInOrderAndNeedsNoText)
{
    EXPECT_EQ(FormValidator::ensurePaymentAmount(QString(), true, true), std::nullopt);
    EXPECT_EQ(FormValidator::ensurePaymentAmount(QStringLiteral("50 000%"), true, true),
              text("Press Enter to convert the percentage to an amount"));
    EXPECT_EQ(FormValidator::ensurePaymentAmount(QStringLiteral("50 000"), true, true),
              text("Maximum allowed amount: 39.999"));
    EXPECT_EQ(FormValidator::ensurePaymentAmount(QStringLiteral("50 000"), true, false), std::nullopt);

    const std::vector<FormValidator::Check> none;
    EXPECT_EQ(FormValidator::validateMultiple(QStringLiteral(""), none, true), text("The field is required."));
    EXPECT_EQ(FormValidator::validateMultiple(QStringLiteral(""), none, false), std::nullopt);
}

TEST_F(FormValidatorTest, DatesAreReadAndShownAsTheCatalogueDoes)
{
    const QDateTime today(QDate(2026, 12, 15), QTime(14, 30));
    const QDateTime yesterday = today.addDays(-1);
    EXPECT_EQ(FormValidator::ensureDate(QStringLiteral("15.12.2026"), today, yesterday, true), std::nullopt);
    EXPECT_EQ(FormValidator::ensureDate(QStringLiteral("14.12.2026"), today, std::nullopt, true),
              text("The earliest the date can be is 15.12.2026"));
    EXPECT_EQ(FormValidator::ensureDate(QStringLiteral("16.12.2026"), std::nullopt, today, true),
              text("The date can be 15.12.2026 at the latest"));
    EXPECT_EQ(FormValidator::ensureDate(QStringLiteral("32.12.2026"), std::nullopt, std::nullopt, true),
              text("Invalid date."));
    EXPECT_EQ(FormValidator::ensureDate(QStringLiteral("2026-12-15"), std::nullopt, std::nullopt, true),
              text("Invalid date."));
    EXPECT_EQ(FormValidator::ensureDate(QString(), std::nullopt, std::nullopt, false), std::nullopt);
}

TEST_F(FormValidatorTest, TextsComeFromTheCatalogueInForceWhenAsked)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nb"));
    ASSERT_EQ(AppLocalizations::current().localeName(), QStringLiteral("nb"));
    EXPECT_EQ(FormValidator::ensureNotEmpty(QString()), AppLocalizations::current().fieldIsRequired());
    EXPECT_EQ(FormValidator::ensureAmount(QStringLiteral("1"), {.minAmount = Decimal::fromInt(1000)}),
              AppLocalizations::current().amountMustBeAtLeast(tallyra::test::shownAmounts("1 000")));
}

} // namespace
