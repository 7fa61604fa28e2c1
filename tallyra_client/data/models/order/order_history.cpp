/*
 * Converts the wire history into client values, hashes it, and produces the reversed view only on
 * request.
 */
#include "data/models/order/order_history.h"

#include <algorithm>

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderHistoryListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderHistoryEntry, api::OrderHistoryEntryResponseSchema, occurredAt, tenantUserDisplayName,
                        text)

OrderHistoryListResponse OrderHistoryListResponse::fromTallyraCore(const api::OrderHistoryListResponse& wire)
{
    return {listFromTallyraCore<OrderHistoryEntry>(wire.items)};
}

QList<OrderHistoryEntry> OrderHistoryListResponse::newestFirst() const
{
    // Reverses a copy, so items, equality and the hash keep the backend's order. No dates are
    // compared: the result is newest first only when the backend sends the oldest entry first.
    QList<OrderHistoryEntry> reversed = items;
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

std::size_t OrderHistoryListResponse::hash() const { return model_hash::fields("OrderHistoryListResponse", items); }

} // namespace tallyra
