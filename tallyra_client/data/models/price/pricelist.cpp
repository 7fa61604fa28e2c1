#include "data/models/price/pricelist.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/PricelistCreateRequestSchema.h"
#include "tallyra_api/gen/PricelistListResponse.h"
#include "tallyra_api/gen/PricelistUpdateRequestSchema.h"

namespace tallyra {

Pricelist Pricelist::fromTallyraCore(const api::PricelistResponseSchema& wire)
{
    return {wire.createdAt, wire.externalId, wire.lastModifiedAt, wire.name, wire.pricelistUid};
}

std::size_t Pricelist::hash() const
{
    return model_hash::fields("Pricelist", createdAt, externalId, lastModifiedAt, name, pricelistUid);
}

PricelistListResponse PricelistListResponse::fromTallyraCore(const api::PricelistListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Pricelist::fromTallyraCore)};
}

api::PricelistCreateRequestSchema PricelistCreate::toTallyraCore() const
{
    // Both are required on the wire: an absent one goes as the empty text.
    api::PricelistCreateRequestSchema wire;
    wire.externalId = externalId.value_or(QString());
    wire.name = name.value_or(QString());
    return wire;
}

api::PricelistUpdateRequestSchema PricelistUpdate::toTallyraCore() const
{
    api::PricelistUpdateRequestSchema wire;
    wire.name = name;
    return wire;
}

} // namespace tallyra
