/*
 * Converts the tenant order search, the external search and batches of counted searches to the
 * wire, and reads the counts back. Plain filters go by macro, while lists of enums pass through
 * one helper that drops members the wire cannot express. A counted search wraps a whole
 * OrderTenantSearch under a queryKey, and each result has a queryKey beside its count, so an
 * answer can be matched by key.
 */
#include "data/models/order/order_search.h"

#include <type_traits>

#include "data/models/enum_list_to_tallyra_core.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/ExternalOrderSearchSchema.h"
#include "tallyra_api/gen/OrderCountRequestListSchema.h"
#include "tallyra_api/gen/OrderCountResponseListSchema.h"
#include "tallyra_api/gen/TenantOrderSearchSchema.h"

namespace tallyra {

namespace {

// The wire cannot encode its unknown member inside a list: members without a wire value are left
// out of their place; a list that is set stays set, even when nothing is left of it.
template <class Client>
auto knownSearchMembersOnWire(const std::optional<QList<Client>>& list) -> decltype(enumListToTallyraCore(list))
{
    auto wire = enumListToTallyraCore(list);
    if (wire) {
        using Wire = typename std::remove_reference_t<decltype(*wire)>::value_type;
        // A list holding just paymentOnly ends up set but empty; members that stay keep their
        // order. The wire enum must have a swaggerGeneratedUnknown member for this helper to
        // compile.
        wire->removeIf([](Wire member) { return member == Wire::swaggerGeneratedUnknown; });
    }
    return wire;
}

} // namespace

api::TenantOrderSearchSchema OrderTenantSearch::toTallyraCore() const
{
    const OrderTenantSearch& model = *this;
    api::TenantOrderSearchSchema wire;
    TALLYRA_FIELDS_TO_WIRE(customerUid, storeUids, organizationUids, orderNumber, serviceNumber, serialnumber,
                           createdAtFrom, createdAtTo, settledAtFrom, settledAtTo, tenantUserUids, orderHandlingUids,
                           deliverFromStoreUids, query, productUids, productGroupUids, isCustomerOrder,
                           hasReservedLines, hasDeviations, includeStockInfo);
    // The enum lists are left out of the macro above so that each passes the filter. A new enum
    // list belongs here too, or its unknown members would reach the wire.
    wire.orderStates = knownSearchMembersOnWire(orderStates);
    wire.settleStates = knownSearchMembersOnWire(settleStates);
    wire.deliveryStates = knownSearchMembersOnWire(deliveryStates);
    wire.orderStatuses = knownSearchMembersOnWire(orderStatuses);
    wire.orderTypes = knownSearchMembersOnWire(orderTypes);
    wire.orderHandlingStates = knownSearchMembersOnWire(orderHandlingStates);
    wire.reservationTypes = knownSearchMembersOnWire(reservationTypes);
    wire.deviationTypes = knownSearchMembersOnWire(deviationTypes);
    wire.stockStatuses = knownSearchMembersOnWire(stockStatuses);
    // Searches that differ only in dropped members give the same schema, and so count as equal in
    // OrderCountRequest.
    return wire;
}

TALLYRA_MODEL_TO_WIRE(ExternalOrderSearch, api::ExternalOrderSearchSchema, query, storeUids, customerUids)

TALLYRA_MODEL_TO_WIRE(OrderCountRequest, api::OrderCountRequestSchema, queryKey, query)

bool OrderCountRequest::operator==(const OrderCountRequest& other) const
{
    // The search has no equality of its own: two are alike when they send alike.
    return queryKey == other.queryKey && query.toTallyraCore() == other.query.toTallyraCore();
}

api::OrderCountRequestListSchema OrderCountsRequest::toTallyraCore() const
{
    api::OrderCountRequestListSchema wire;
    wire.queries.reserve(queries.size());
    // Searches keep their order, and repeated keys are not merged.
    for (const auto& q : queries)
        wire.queries.append(q.toTallyraCore());
    return wire;
}

OrderCount OrderCount::fromTallyraCore(const api::OrderCountResponseSchema& wire)
{
    // Filled by position, so the order must follow the declaration of OrderCount.
    return {wire.queryKey, wire.count};
}

OrderCounts OrderCounts::fromTallyraCore(const api::OrderCountResponseListSchema& wire)
{
    OrderCounts counts;
    counts.results.reserve(wire.results.size());
    // Results keep the order of the answer; an empty answer gives an empty list.
    for (const auto& r : wire.results)
        counts.results.append(OrderCount::fromTallyraCore(r));
    return counts;
}

} // namespace tallyra
