#include "data/models/price/pricelist.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/PricelistCreateRequestSchema.h"
#include "tallyra_api/gen/PricelistListResponse.h"
#include "tallyra_api/gen/PricelistUpdateRequestSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(Pricelist, api::PricelistResponseSchema, createdAt, externalId, lastModifiedAt, name,
                        pricelistUid)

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
    wire.pricelistUid = pricelistUid;
    return wire;
}

api::PricelistUpdateRequestSchema PricelistUpdate::toTallyraCore() const
{
    api::PricelistUpdateRequestSchema wire;
    wire.name = name;
    return wire;
}

} // namespace tallyra
