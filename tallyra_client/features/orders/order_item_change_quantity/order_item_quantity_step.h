#pragma once

#include <QString>
#include <optional>

namespace tallyra {

enum class QuantityOperation { increase, decrease };

// The field text after one step: 0.1 for a number with a fraction, else 1; one decimal with a
// comma, or a whole number ("0,5" down gives "0,4", "2" up gives "3"). A text that is no number
// counts as 0.
QString quantityStepText(const QString& input, QuantityOperation operation);
// The line's ordered quantity as the field starts: "2", "1,5".
QString quantityFieldStartText(qint64 quantityOrdered);
// Whether the text is a quantity the dialog accepts within the optional range (inclusive, units).
bool isQuantityTextValid(const QString& text, std::optional<double> minimum, std::optional<double> maximum);

} // namespace tallyra
