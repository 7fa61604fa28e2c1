/*
 * Builds the e-mail check and the focus moves that form fields take as callbacks; the row helpers
 * connect two neighbours through focusOnCustomerField().
 */
#include "features/address_form/form_field_helpers.h"

#include <QPointer>
#include <QWidget>

#include "core/extensions/focus_extensions.h"
#include "core/text/form_validator.h"
#include "widgets/text_field.h"

namespace tallyra {

std::function<std::optional<QString>(const QString&)> customerEmailValidator(bool required)
{
    return [required](const QString& text) -> std::optional<QString> {
        // Empty optional text passes before the validator sees it.
        if (text.isEmpty() && !required)
            return std::nullopt;
        return FormValidator::validateMultiple(text, {&FormValidator::ensureValidEmail}, required);
    };
}

std::function<void()> focusOnCustomerField(QWidget* target)
{
    // The callback may outlive its target, for example when fields are rebuilt; the QPointer then
    // reads null and nothing happens.
    return [guard = QPointer<QWidget>(target)] {
        if (guard)
            FocusNodeX::requestFocus(guard);
    };
}

void leadToRightNeighbour(GlobalTextFieldWidget* left, QWidget* rightControl)
{
    left->setRightTraversal(true, focusOnCustomerField(rightControl));
}

void pairCustomerFieldsInRow(GlobalTextFieldWidget* left, GlobalTextFieldWidget* right)
{
    leadToRightNeighbour(left, right->editor());
    right->setLeftTraversal(true, focusOnCustomerField(left->editor()));
}

} // namespace tallyra
