#pragma once

#include <QString>
#include <optional>

namespace tallyra {

// The device's text of a discount or return reason code: its description, else the code; none
// for an empty code.
std::optional<QString> discountReasonText(const QString& code);
std::optional<QString> returnReasonText(const QString& code);

} // namespace tallyra
