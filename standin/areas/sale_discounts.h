#pragma once

#include <QString>

namespace tallyra::api {
struct OrderDiscountResponseSchema;
struct OrderResponseSchema;
} // namespace tallyra::api

namespace tallyra::standin::sale_discounts {

// The discount a campaign code gives on the order: a percentage on the lines of the campaign's
// products. An unknown code, one already on the order or an order without the campaign's
// products is refused with 422.
api::OrderDiscountResponseSchema campaignDiscount(const api::OrderResponseSchema& order, const QString& code);

} // namespace tallyra::standin::sale_discounts
