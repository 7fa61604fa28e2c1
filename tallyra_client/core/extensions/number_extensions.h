#pragma once

#include <cstdint>

#include "core/money/price.h"

namespace tallyra {

namespace IntX {
// Hundredths (minor units) as a price.
inline Price toPrice(std::int64_t hundredths) { return Price::fromInt(hundredths); }
} // namespace IntX

namespace DoubleX {
// Whole units (major units) as a price.
inline Price toPrice(double units) { return Price::fromDouble(units); }
} // namespace DoubleX

} // namespace tallyra
