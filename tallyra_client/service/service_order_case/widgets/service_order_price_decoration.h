#pragma once

// The look of every price field of a case: its label, its error, the tenant's currency after it.

#include <QString>
#include <optional>

#include "widgets/text_field.h"

namespace tallyra {

GlobalTextFieldDecoration serviceOrderPriceDecoration(const QString& label,
                                                      std::optional<QString> errorText = std::nullopt);

} // namespace tallyra
