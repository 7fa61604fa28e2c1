#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tallyra {

class GlobalTextFieldWidget;

// The e-mail rule of the customer and address forms: an empty text passes unless required; any
// other text must be an e-mail address.
std::function<std::optional<QString>(const QString&)> customerEmailValidator(bool required);

// Gives target the focus when it still exists.
std::function<void()> focusOnCustomerField(QWidget* target);
// Right at the end of left moves to the right neighbour's control.
void leadToRightNeighbour(GlobalTextFieldWidget* left, QWidget* rightControl);
// Neighbours in a row: Right at the end of left and Left at the start of right cross over.
void pairCustomerFieldsInRow(GlobalTextFieldWidget* left, GlobalTextFieldWidget* right);

} // namespace tallyra
