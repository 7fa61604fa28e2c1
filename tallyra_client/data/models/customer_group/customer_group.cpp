#include "data/models/customer_group/customer_group.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CustomerGroupCreateRequest.h"
#include "tallyra_api/gen/CustomerGroupCustomersUpdateRequest.h"
#include "tallyra_api/gen/CustomerGroupListResponse.h"
#include "tallyra_api/gen/CustomerGroupUpdateRequest.h"

namespace tallyra {

CustomerGroup CustomerGroup::fromTallyraCore(const api::CustomerGroupResponseSchema& wire)
{
    return {wire.customerGroupUid, wire.name, wire.createdBy, wire.createdAt, wire.lastModifiedBy, wire.lastModifiedAt};
}

std::size_t CustomerGroup::hash() const
{
    return model_hash::fields("CustomerGroup", customerGroupUid, name, createdBy, createdAt, lastModifiedBy,
                              lastModifiedAt);
}

CustomerGroupListResponse CustomerGroupListResponse::fromTallyraCore(const api::CustomerGroupListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &CustomerGroup::fromTallyraCore)};
}

api::CustomerGroupCreateRequest CustomerGroupCreate::toTallyraCore() const
{
    api::CustomerGroupCreateRequest wire;
    wire.name = name;
    return wire;
}

api::CustomerGroupUpdateRequest CustomerGroupUpdate::toTallyraCore() const
{
    api::CustomerGroupUpdateRequest wire;
    wire.name = name;
    return wire;
}

api::CustomerGroupCustomersUpdateRequest CustomerGroupCustomersUpdate::toTallyraCore() const
{
    api::CustomerGroupCustomersUpdateRequest wire;
    wire.addCustomerUids = addCustomerUids;
    wire.removeCustomerUids = removeCustomerUids;
    return wire;
}

} // namespace tallyra
