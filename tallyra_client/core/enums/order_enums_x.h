#pragma once

// Order and sale enumerations (generated from tables/order_enums.table) and their hand-written rules.

#include "core/enums/order_enums.h"

namespace tallyra {

// The label; for unknown with a non-empty fallback (a backend task code such as "GIFT_CARD_SYNC"),
// the fallback with "_" as spaces and capitalised ("Gift card sync").
QString labelOr(OrderReceiptTaskTypeENUM member, const QString& fallback);

namespace ItemPriceOriginENUMX {
// The first member whose text equals the given one exactly; unknown when none does.
ItemPriceOriginENUM fromValue(const std::optional<QString>& text);
} // namespace ItemPriceOriginENUMX

} // namespace tallyra
