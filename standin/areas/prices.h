#pragma once

#include <QString>
#include <optional>

#include "tallyra_api/gen/PriceResponseSchema.h"
#include "tallyra_api/wire/json.h"

namespace tallyra::standin {

namespace price_figures {
// The tables of the pricelists and of their prices.
extern const QString kPricelists;
extern const QString kPrices;

// A price of a catalogue product with the product's name, SKU, brand and group; none for a
// product the catalogue lacks.
std::optional<api::PriceResponseSchema>
priceOfProduct(const QString& productUid, const QString& pricelistUid, const QString& priceUid, qint64 amount,
               const api::DateTime& fromDate, std::optional<api::DateTime> toDate, const api::DateTime& createdAt);

// The rows ({"uid", "record"}) of the demo's big pricelist.
api::Json demoPriceRows();
} // namespace price_figures

} // namespace tallyra::standin
