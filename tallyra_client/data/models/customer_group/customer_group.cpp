/*
 * Converts customer groups and lists of them from the wire, and the create, rename and membership
 * requests to it. The list conversion hands CustomerGroup's own conversion to BaseListResponse, so
 * a group is read the same way alone or in a list.
 */
#include "data/models/customer_group/customer_group.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/CustomerGroupCreateRequest.h"
#include "tallyra_api/gen/CustomerGroupCustomersUpdateRequest.h"
#include "tallyra_api/gen/CustomerGroupListResponse.h"
#include "tallyra_api/gen/CustomerGroupUpdateRequest.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(CustomerGroup, api::CustomerGroupResponseSchema, customerGroupUid, name, createdBy, createdAt,
                        lastModifiedBy, lastModifiedAt)

CustomerGroupListResponse CustomerGroupListResponse::fromTallyraCore(const api::CustomerGroupListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &CustomerGroup::fromTallyraCore)};
}

api::CustomerGroupCreateRequest CustomerGroupCreate::toTallyraCore() const
{
    api::CustomerGroupCreateRequest wire;
    wire.name = name;
    // Copied as an optional, so a missing uid stays missing in the request.
    wire.customerGroupUid = customerGroupUid;
    return wire;
}

api::CustomerGroupUpdateRequest CustomerGroupUpdate::toTallyraCore() const
{
    api::CustomerGroupUpdateRequest wire;
    // The body holds the name alone and doesn't say which group is meant.
    wire.name = name;
    return wire;
}

TALLYRA_MODEL_TO_WIRE(CustomerGroupCustomersUpdate, api::CustomerGroupCustomersUpdateRequest, addCustomerUids,
                      removeCustomerUids)

} // namespace tallyra
