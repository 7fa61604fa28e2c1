#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "l10n/app_localizations.h"
#include "widgets/text_field.h"

namespace tallyra {

// The reference a discount reason asks for: required, checked once the user has typed, and Return
// submits. onChanged hears every change of the text.
inline GlobalTextFieldOptions reasonReferenceFieldOptions(std::function<void(const QString&)> onChanged,
                                                          std::function<void()> submit)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalTextFieldOptions options;
    options.label = l.reference() + QStringLiteral(" *");
    options.validationMode = FieldValidationMode::onUserInteraction;
    options.required = true;
    options.requiredMessage = l.fieldIsRequired();
    options.validator = [](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return AppLocalizations::current().fieldIsRequired();
        return std::nullopt;
    };
    options.onChanged = std::move(onChanged);
    options.onSubmitted = [submit = std::move(submit)](const QString&) { submit(); };
    return options;
}

} // namespace tallyra
