#include "core/text/form_validator.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n.h"

namespace tallyra {

using Key = ValidationMessage::Key;

FormValidator::Result FormValidator::text(const ValidationResult& result)
{
    if (!result)
        return std::nullopt;
    const AppLocalizations& l = AppLocalizations::current();
    const QString& arg = result->text;
    switch (result->key) {
    case Key::custom:
        return arg;
    case Key::fieldIsRequired:
        return l.fieldIsRequired();
    case Key::invalidNumber:
        return l.invalidNumber();
    case Key::invalidAmount:
        return l.invalidAmount();
    case Key::amountMustBeInteger:
        return l.amountMustBeInteger();
    case Key::amountMustExceedZero:
        return l.amountMustExceedZero();
    case Key::amountCannotExceedZero:
        return l.amountCannotExceedZero();
    case Key::amountMustBeAtLeast:
        return l.amountMustBeAtLeast(arg);
    case Key::amountMustBeAtMost:
        return l.amountMustBeAtMost(arg);
    case Key::invalidPercentage:
        return l.invalidPercentage();
    case Key::percentageMustBeAtMost:
        return l.percentageMustBeAtMost(arg);
    case Key::pressEnterToConvertPercentage:
        return l.pressEnterToConvertPercentage();
    case Key::cashPaymentExceedsNorwegianLimit:
        return l.cashPaymentExceedsNorwegianLimit();
    case Key::invalidDate:
        return l.invalidDate();
    case Key::dateCanEarliestBe:
        return l.dateCanEarliestBe(arg);
    case Key::dateCanLatestBe:
        return l.dateCanLatestBe(arg);
    case Key::invalidEmailAddress:
        return l.invalidEmailAddress();
    case Key::invalidChecksum:
        return l.invalidChecksum();
    case Key::cantBeZero:
        return l.cantBeZero();
    case Key::mustExceedZero:
        return l.mustExceedZero();
    case Key::quantityMustBeAtLeast:
        return l.quantityMustBeAtLeast(arg);
    case Key::quantityMustBeAtMost:
        return l.quantityMustBeAtMost(arg);
    }
    return arg;
}

FormValidator::Result FormValidator::ensureNotEmpty(const std::optional<QString>& t)
{
    return text(validation_rules::ensureNotEmpty(t));
}

FormValidator::Result FormValidator::ensureNumber(const QString& t) { return text(validation_rules::ensureNumber(t)); }

FormValidator::Result FormValidator::ensureValidEmail(const QString& t)
{
    return text(validation_rules::ensureValidEmail(t));
}

FormValidator::Result FormValidator::ensurePercentage(const std::optional<QString>& t, bool required)
{
    return text(validation_rules::ensurePercentage(t, required));
}

FormValidator::Result FormValidator::ensurePercentageIsConverted(const QString& t)
{
    return text(validation_rules::ensurePercentageIsConverted(t));
}

FormValidator::Result FormValidator::ensureNorwegianCashLimit(const QString& t, bool isCash, bool isNorwegianTenant)
{
    return text(validation_rules::ensureNorwegianCashLimit(t, isCash, isNorwegianTenant));
}

FormValidator::Result FormValidator::ensurePaymentAmount(const QString& t, bool isCash, bool isNorwegianTenant)
{
    return validateMultiple(t,
                            {ensurePercentageIsConverted,
                             [=](const QString& v) { return ensureNorwegianCashLimit(v, isCash, isNorwegianTenant); }},
                            false);
}

FormValidator::Result FormValidator::validateMultiple(const std::optional<QString>& t, const std::vector<Check>& checks,
                                                      bool required)
{
    if (required && validation_rules::isEmpty(t))
        return text(ValidationMessage::of(Key::fieldIsRequired));
    for (const auto& check : checks)
        if (auto error = check(t.value_or(QString())))
            return error;
    return std::nullopt;
}

FormValidator::Result FormValidator::ensureDate(const std::optional<QString>& t,
                                                const std::optional<QDateTime>& earliest,
                                                const std::optional<QDateTime>& latest, bool required)
{
    auto localDay = [](const std::optional<QDateTime>& moment) -> std::optional<QDate> {
        if (!moment)
            return std::nullopt;
        return moment->toLocalTime().date();
    };
    auto parse = [](const QString& typed) -> std::optional<QDate> {
        const auto moment = tryParseDate(typed);
        if (!moment)
            return std::nullopt;
        return moment->toLocalTime().date();
    };
    auto format = [](QDate day) { return formatDate(QDateTime(day, QTime(0, 0))); };
    return text(validation_rules::ensureDate(t, localDay(earliest), localDay(latest), required, parse, format));
}

FormValidator::Result FormValidator::ensureAmount(const std::optional<QString>& t,
                                                  const AmountValidationOptions& options)
{
    return text(validation_rules::ensureAmount(t, options));
}

FormValidator::Result FormValidator::ensureQuantity(const std::optional<QString>& t, bool allowZero,
                                                    const QuantityValidationOptions& options)
{
    return text(validation_rules::ensureQuantity(t, allowZero, options));
}

FormValidator::Result FormValidator::ensureValidModulus10(const QString& t)
{
    return text(validation_rules::ensureValidModulus10(t));
}

FormValidator::Result FormValidator::ensureValidModulus11(const QString& t)
{
    return text(validation_rules::ensureValidModulus11(t));
}

} // namespace tallyra
