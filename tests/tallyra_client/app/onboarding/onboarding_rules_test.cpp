/*
 * Checks the rules of the onboarding form without a widget: the formatter for the device code, the
 * validators, which return an error text or nothing, and the lookup from a server's short name to
 * its address. Error texts are compared in English, so the language is set before the validators
 * run.
 */
#include <gtest/gtest.h>

#include "app/onboarding/onboarding_rules.h"
#include "l10n/localization_scope.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_config.h"

using namespace tallyra;

TEST(OnboardingDeviceCodeField, TakesEightLettersAndDigitsInUpperCase)
{
    struct Case {
        const char* before;
        // The whole text after the edit, not the key added: "DEMO1234" becoming "DEMO12345" is cut
        // back to "DEMO1234".
        const char* typed;
        const char* shown;
    };
    // "ø" is a letter, yet it is dropped like the space and the hyphen, so a test for letters in
    // general would let too much through.
    const Case cases[] = {
        {"", "demo1234", "DEMO1234"}, {"DEMO1234", "DEMO12345", "DEMO1234"},
        {"DEMO", "DEMO ", "DEMO"},    {"DEMO", "DEMO-", "DEMO"},
        {"DEMO", "DEMOø", "DEMO"},    {"DEMO", "", ""},
        {"", "b3rgen01", "B3RGEN01"},
    };
    const DeviceCodeInputFormatter formatter;
    for (const auto& c : cases) {
        const auto result = formatter.formatEditUpdate(TextEditValue::caretAtEnd(QString::fromUtf8(c.before)),
                                                       TextEditValue::caretAtEnd(QString::fromUtf8(c.typed)));
        EXPECT_EQ(result.text, QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST(OnboardingDeviceCodeField, ValidationTexts)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(validateDeviceCode(QString()), std::optional<QString>(QStringLiteral("The field is required.")));
    EXPECT_EQ(validateDeviceCode(QStringLiteral("DEMO")),
              std::optional<QString>(QStringLiteral("Device code must be 8 characters")));
    EXPECT_EQ(validateDeviceCode(QStringLiteral("DEMO1234")), std::nullopt);
    // Spaces alone count as empty.
    EXPECT_EQ(validateRequiredField(QStringLiteral("  ")),
              std::optional<QString>(QStringLiteral("The field is required.")));
}

TEST(OnboardingOtherServer, ShortNamesAndAddresses)
{
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    // Case does not matter, but the name must be complete: "stag" finds nothing, so a name still
    // being typed is not replaced too early.
    EXPECT_EQ(serverAddressForShortName(QStringLiteral("Stage")),
              api::ApiConfig::getUrlForShortcut(QStringLiteral("stage")));
    EXPECT_EQ(serverAddressForShortName(QStringLiteral("BRANNEXSE")),
              api::ApiConfig::getUrlForShortcut(QStringLiteral("brannexse")));
    EXPECT_EQ(serverAddressForShortName(QStringLiteral("stag")), std::nullopt);

    const QString invalid = QStringLiteral("Invalid web address.");
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"", QStringLiteral("The field is required.")},
        {"core.example.test", invalid},
        {"https://core.example.test", std::nullopt},
        {"https://core.example.test/vx", std::nullopt},
        {"https://core.example.test/#part", invalid},
        {"http://localhost:8765/vx", std::nullopt},
        {"http://127.0.0.1:8765/vx", std::nullopt},
        {"http://[::1]:8765/vx", std::nullopt},
        // The link sends a user's PIN: never in plain text across a network.
        {"http://core.example.test/vx", invalid},
        {"http://192.168.1.20:8765/vx", invalid},
        {"ftp://core.example.test", invalid},
        {"https:", invalid},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(validateServerAddress(QString::fromUtf8(text)), expected) << text;
}
