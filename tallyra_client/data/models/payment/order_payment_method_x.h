#pragma once

#include <optional>

#include "core/enums/enum_icon.h"

namespace tallyra {

struct OrderPaymentMethod;

// The icon of the method by its payment code, of the given size (the default when none).
EnumIcon icon(const OrderPaymentMethod& method, std::optional<double> size = std::nullopt);

} // namespace tallyra
