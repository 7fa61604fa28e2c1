#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tallyra {

// The e-mail rule of the customer and address forms: an empty text passes unless required; any
// other text must be an e-mail address.
std::function<std::optional<QString>(const QString&)> customerEmailValidator(bool required);

} // namespace tallyra
