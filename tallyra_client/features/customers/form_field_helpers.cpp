/*
 * Builds the e-mail check as a closure with its own copy of the required flag, so a form can keep
 * it after the call.
 */
#include "features/customers/form_field_helpers.h"

#include "core/text/form_validator.h"

namespace tallyra {

std::function<std::optional<QString>(const QString&)> customerEmailValidator(bool required)
{
    return [required](const QString& text) -> std::optional<QString> {
        // A text of spaces is not empty and goes on to the full check.
        if (text.isEmpty() && !required)
            return std::nullopt;
        return FormValidator::validateMultiple(text, {&FormValidator::ensureValidEmail}, required);
    };
}

} // namespace tallyra
