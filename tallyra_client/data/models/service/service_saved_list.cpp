#include "data/models/service/service_saved_list.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceSavedListCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceSavedListListResponse.h"
#include "tallyra_api/gen/ServiceSavedListUpdateRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ServiceSavedList, api::ServiceSavedListResponseSchema, savedListUid, name, position, sortBy,
                        sortDirection, filters, showAsCard)

api::ServiceSavedListCreateRequestSchema ServiceSavedListCreate::toTallyraCore() const
{
    const ServiceSavedListCreate& model = *this;
    api::ServiceSavedListCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(savedListUid, name, filters, sortBy, sortDirection, position);
    wire.showAsCard = false;
    return wire;
}

std::size_t ServiceSavedListCreate::hash() const
{
    return model_hash::fields("ServiceSavedListCreate", savedListUid, name, filters, sortBy, sortDirection, position,
                              showAsCard);
}

ServiceSavedListUpdate ServiceSavedListUpdate::fromSavedList(const ServiceSavedList& list)
{
    return {list.name, list.filters, list.sortBy, list.sortDirection, list.position, list.showAsCard};
}

ServiceSavedListUpdate
ServiceSavedListUpdate::copyWith(const std::optional<api::ServiceOrderSearchRequestSchema>& newFilters,
                                 const std::optional<QString>& newSortBy,
                                 const std::optional<SortDirectionENUM>& newSortDirection) const
{
    ServiceSavedListUpdate u = *this;
    u.filters = newFilters;
    u.sortBy = newSortBy;
    u.sortDirection = newSortDirection;
    return u;
}

api::ServiceSavedListUpdateRequestSchema ServiceSavedListUpdate::toTallyraCore() const
{
    const ServiceSavedListUpdate& model = *this;
    api::ServiceSavedListUpdateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(name, filters, sortBy, position, showAsCard);
    if (sortDirection && *sortDirection != SortDirectionENUM::unknown)
        wire.sortDirection = toTallyraCoreEnum(*sortDirection);
    return wire;
}

std::size_t ServiceSavedListUpdate::hash() const
{
    return model_hash::fields("ServiceSavedListUpdate", name, filters, sortBy, sortDirection, position, showAsCard);
}

ServiceSavedListListResponse
ServiceSavedListListResponse::fromTallyraCore(const api::ServiceSavedListListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceSavedList::fromTallyraCore)};
}

} // namespace tallyra
