#include <gtest/gtest.h>

#include <QString>
#include <QTextBoundaryFinder>

#include "core/input_formatters/input_formatters.h"
#include "core/money/price.h"
#include "core/text/form_validator.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "l10n/localization_scope.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_helper.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/phone/phone_numbers.h"

using namespace tallyra;

namespace amounts_in_every_language_tests {

// The expectations write "_" for a no-break space and "~" for the minus sign U+2212.
QString spelled(const char* text)
{
    QString out = QString::fromUtf8(text);
    out.replace(u'_', QChar(0x00A0));
    out.replace(u'~', QChar(0x2212));
    return out;
}

// Where a line may break at a space inside the text, as Qt's line breaker finds it.
QList<qsizetype> breaksAtASpace(const QString& text)
{
    QList<qsizetype> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        if (text.at(at - 1).isSpace() || text.at(at).isSpace())
            out.append(at);
    return out;
}

class AmountsInEveryLanguage : public ::testing::Test {
protected:
    void SetUp() override { m_language = AppLocalizations::current().localeName(); }
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(m_language); }
    static void language(const char* code)
    {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(code));
    }

private:
    QString m_language;
};

struct AmountRow {
    double amount;
    const char* houseStyle; // Price::displayable, the same in every language
    const char* en;
    const char* daDe;
    const char* nordic; // fi, nb, nn, sv
};

const AmountRow kAmounts[] = {
    {0, "0,00", "0.00", "0,00_", "0,00_"},
    {-1299, "-1_299,00", "-1,299.00", "-1.299,00_", "~1_299,00_"},
    {1299, "1_299,00", "1,299.00", "1.299,00_", "1_299,00_"},
    {1000000, "1_000_000,00", "1,000,000.00", "1.000.000,00_", "1_000_000,00_"},
    {0.05, "0,05", "0.05", "0,05_", "0,05_"},
    {-0.5, "-0,50", "-0.50", "-0,50_", "~0,50_"},
    {1234567.89, "1_234_567,89", "1,234,567.89", "1.234.567,89_", "1_234_567,89_"},
};

const char* const kLanguages[] = {"da", "de", "en", "fi", "nb", "nn", "sv"};

const char* localeAmount(const AmountRow& row, const QString& language)
{
    if (language == u"en")
        return row.en;
    if (language == u"da" || language == u"de")
        return row.daDe;
    return row.nordic;
}

} // namespace amounts_in_every_language_tests

using namespace amounts_in_every_language_tests;

TEST_F(AmountsInEveryLanguage, MoneyIsWrittenAsTheLanguageWritesItAndNeverBreaksInside)
{
    for (const char* code : kLanguages) {
        language(code);
        const QString lang = QString::fromLatin1(code);
        for (const AmountRow& row : kAmounts) {
            const Price price = Price::fromDouble(row.amount);
            const QString house = price.displayable();
            const QString local = formatAmount(nullptr, row.amount);
            EXPECT_EQ(house, spelled(row.houseStyle)) << code << " " << row.amount;
            EXPECT_EQ(local, spelled(localeAmount(row, lang))) << code << " " << row.amount;
            for (const QString& shown : {house, local, price.displayableRaw()}) {
                EXPECT_FALSE(shown.contains(u' ')) << code << " " << shown.toStdString();
                EXPECT_EQ(breaksAtASpace(shown), QList<qsizetype>()) << code << " " << shown.toStdString();
            }
            // What is shown reads back as the amount it shows.
            EXPECT_EQ(api::parseStringToApiDecimalValue(house), price.asIntApiValue())
                << code << " " << house.toStdString();
            EXPECT_EQ(FormValidator::ensureAmount(house), std::nullopt) << code << " " << house.toStdString();
        }
    }
}

TEST(AmountGrouping, EveryReaderTakesEveryGroupingSpace)
{
    // The plain space a user types, the no-break space the client shows, the narrow one of other programs.
    for (const char16_t space : {u' ', u'\u00A0', u'\u202F'}) {
        const QString typed = QStringLiteral("1") + QChar(space) + QStringLiteral("299,50");
        const QString whole = QStringLiteral("12") + QChar(space) + QStringLiteral("345");
        const int code = int(space);
        EXPECT_TRUE(isAmountGroupSpace(QChar(space))) << code;
        EXPECT_EQ(withoutAmountGrouping(typed), QStringLiteral("1299,50")) << code;
        EXPECT_EQ(api::parseStringToApiDecimalValue(typed), 129950) << code;
        EXPECT_EQ(FormValidator::ensureAmount(typed, {}), std::nullopt) << code;
        EXPECT_EQ(FormValidator::ensureQuantity(whole, false), std::nullopt) << code;
        EXPECT_EQ(FormValidator::ensurePercentage(QStringLiteral("1") + QChar(space) + QStringLiteral("0"), true),
                  std::nullopt)
            << code;
        EXPECT_EQ(checkNumberInput(typed, NumberInputOptions{}), std::optional<QString>(typed)) << code;

        // A grouped amount field takes the next digit after its own grouping.
        const NumberInputFormatter formatter(NumberInputOptions{.allowDecimal = false});
        const TextEditValue before = TextEditValue::withCaret(whole, int(whole.size()));
        const TextEditValue next = TextEditValue::withCaret(whole + u'6', int(whole.size()) + 1);
        EXPECT_EQ(formatter.formatEditUpdate(before, next).text, spelled("123_456")) << code;
    }
    EXPECT_FALSE(isAmountGroupSpace(u'\t'));
    EXPECT_FALSE(isAmountGroupSpace(u','));
}

TEST_F(AmountsInEveryLanguage, PhoneNumbersAreShownAsAPersonWritesThem)
{
    struct Row {
        const char* stored;
        const char* home;
        const char* shown;
    };
    const Row rows[] = {
        {"+4791234567", "NO", "912 34 567"},        // a Norwegian mobile at home
        {"+4722123456", "NO", "22 12 34 56"},       // a Norwegian landline
        {"91234567", "NO", "912 34 567"},           // national digits kept from before
        {"+46701234567", "NO", "+46 70 123 45 67"}, // a Swedish number seen from Norway
        {"+46701234567", "SE", "070-123 45 67"},    // the same at home in Sweden
        {"+4791234567", "SE", "+47 912 34 567"},
        {"+442079460958", "NO", "+44 20 7946 0958"}, // foreign
        {"+14155552671", "NO", "+1 415-555-2671"},
        {"+47123", "NO", "+47123"}, // not a valid number: as it is stored
        {"kontor", "NO", "kontor"},
        {"", "NO", ""},
    };
    for (const char* code : kLanguages) {
        language(code);
        for (const Row& r : rows) {
            const QString stored = QString::fromUtf8(r.stored);
            EXPECT_EQ(PhoneNumbers::displayText(stored, QString::fromLatin1(r.home)), QString::fromUtf8(r.shown))
                << code << " " << r.stored << " at " << r.home;
        }
    }
    // Without a tenant the home country is Norway.
    EXPECT_EQ(shownPhoneNumber(QStringLiteral("+4791234567")), QStringLiteral("912 34 567"));
    EXPECT_EQ(shownPhoneNumber(QStringLiteral("+46701234567")), QStringLiteral("+46 70 123 45 67"));
}
