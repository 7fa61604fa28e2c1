#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/money/decimal.h"

namespace tallyra {

// Plain text tests.
class Validator {
public:
    static bool isEmail(const std::optional<QString>& text);
    static bool isPhoneNumberCandidate(const QString& text);
};

// What a validator found wrong, before it becomes the user's text: a catalogue key with its
// argument, or a text the caller gave.
struct ValidationMessage {
    enum class Key {
        custom, // `text` is the caller's own
        fieldIsRequired,
        invalidNumber,
        invalidAmount,
        amountMustBeInteger,
        amountMustExceedZero,
        amountCannotExceedZero,
        amountMustBeAtLeast,
        amountMustBeAtMost,
        invalidPercentage,
        percentageMustBeAtMost,
        pressEnterToConvertPercentage,
        cashPaymentExceedsNorwegianLimit,
        invalidDate,
        dateCanEarliestBe,
        dateCanLatestBe,
        invalidEmailAddress,
        invalidChecksum,
        cantBeZero,
        mustExceedZero,
        quantityMustBeAtLeast,
        quantityMustBeAtMost,
    };
    Key key = Key::custom;
    QString text; // the argument of the key, or the caller's text

    static ValidationMessage of(Key key, QString argument = {}) { return {key, std::move(argument)}; }
    bool operator==(const ValidationMessage&) const = default;
};

using ValidationResult = std::optional<ValidationMessage>;

struct AmountValidationOptions {
    bool required = true;
    bool allowDecimal = true;
    bool allowNegative = true;
    bool allowZero = true;
    bool forceNegative = false;
    bool allowPercentageCharacter = false;
    bool allowMultiplyCharacter = false;
    std::optional<Decimal> minAmount = std::nullopt; // whole currency units
    std::optional<Decimal> maxAmount = std::nullopt;
    std::optional<QString> defaultErrorText = std::nullopt;
    std::optional<QString> zeroErrorText = std::nullopt;
};

struct QuantityValidationOptions {
    bool allowMultiplyCharacter = false;
    bool allowNegative = true;
    std::optional<qint64> minQuantity = std::nullopt;
    std::optional<qint64> maxQuantity = std::nullopt;
};

// The rules of the form validators, returning what is wrong rather than a text.
namespace validation_rules {

// None, or empty after trimming white space.
bool isEmpty(const std::optional<QString>& text);

ValidationResult ensureNotEmpty(const std::optional<QString>& text);
ValidationResult ensureNumber(const QString& text);
ValidationResult ensureValidEmail(const QString& text);
ValidationResult ensurePercentage(const std::optional<QString>& text, bool required);
ValidationResult ensurePercentageIsConverted(const QString& text);
ValidationResult ensureNorwegianCashLimit(const QString& text, bool isCash, bool isNorwegianTenant);
ValidationResult ensureAmount(const std::optional<QString>& text, const AmountValidationOptions& options = {});
ValidationResult ensureQuantity(const std::optional<QString>& text, bool allowZero,
                                const QuantityValidationOptions& options = {});
ValidationResult ensureValidModulus10(const QString& text);
ValidationResult ensureValidModulus11(const QString& text);
// `parseDate` reads a typed date (none when it cannot), `formatDate` writes one for a message.
ValidationResult ensureDate(const std::optional<QString>& text, std::optional<QDate> earliest,
                            std::optional<QDate> latest, bool required,
                            const std::function<std::optional<QDate>(const QString&)>& parseDate,
                            const std::function<QString(QDate)>& formatDate);

bool passesLuhn(const QString& digits);
bool passesModulus11(const QString& text);

} // namespace validation_rules

// 39 999,00 in hundredths; an amount equal to it is allowed.
inline constexpr qint64 norwegianCashLimit = 3'999'900;

// A suggested password: three groups of four letters joined by "-", one capital letter and one
// digit among them, drawn from the system's secure random source.
QString generateSuggestedPassword();
// The first half (rounded up) of the text masked with "*"; texts under 2 characters unchanged.
QString obfuscateString(const QString& text);

} // namespace tallyra
