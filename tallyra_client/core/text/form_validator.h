#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/text/validation.h"

namespace tallyra {

// The static validators of form fields: none for valid, else the user's text for what is wrong,
// from the current message catalogue. They never throw for bad input.
class FormValidator {
public:
    using Result = std::optional<QString>;
    using Check = std::function<Result(const QString&)>;

    // The catalogue text of a rule's finding.
    static Result text(const ValidationResult& result);

    static Result ensureNotEmpty(const std::optional<QString>& text);
    static Result ensureNumber(const QString& text);
    static Result ensureValidEmail(const QString& text);
    static Result ensurePercentage(const std::optional<QString>& text, bool required);
    static Result ensurePercentageIsConverted(const QString& text);
    // The tenant is passed in by the caller, which holds the device context.
    static Result ensureNorwegianCashLimit(const QString& text, bool isCash, bool isNorwegianTenant);
    static Result ensurePaymentAmount(const QString& text, bool isCash, bool isNorwegianTenant);
    static Result validateMultiple(const std::optional<QString>& text, const std::vector<Check>& checks, bool required);
    // Calendar days are compared in local time; dates are read and shown as "dd.MM.yyyy".
    static Result ensureDate(const std::optional<QString>& text, const std::optional<QDateTime>& earliest,
                             const std::optional<QDateTime>& latest, bool required);
    static Result ensureAmount(const std::optional<QString>& text, const AmountValidationOptions& options = {});
    static Result ensureQuantity(const std::optional<QString>& text, bool allowZero,
                                 const QuantityValidationOptions& options = {});
    static Result ensureValidModulus10(const QString& text);
    static Result ensureValidModulus11(const QString& text);
};

} // namespace tallyra
