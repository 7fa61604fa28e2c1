#include "data/models/order/order_consent.h"

#include <algorithm>

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderConsentListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderConsent, api::OrderConsentResponseSchema, orderItemUid, sku, type, status)

OrderConsentListResponse OrderConsentListResponse::fromTallyraCore(const api::OrderConsentListResponse& wire)
{
    return {listFromTallyraCore<OrderConsent>(wire.items)};
}

bool OrderConsentListResponse::allConsentsAccepted() const
{
    return std::all_of(items.begin(), items.end(),
                       [](const OrderConsent& c) { return c.status == OrderConsentResponseTypeENUM::accept; });
}

std::size_t OrderConsentListResponse::hash() const { return model_hash::fields("OrderConsentListResponse", items); }

} // namespace tallyra
