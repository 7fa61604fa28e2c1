#include "data/models/service/service_saved_list.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceSavedListCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceSavedListListResponse.h"
#include "tallyra_api/gen/ServiceSavedListUpdateRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

ServiceSavedList ServiceSavedList::fromTallyraCore(const api::ServiceSavedListResponseSchema& wire)
{
    ServiceSavedList l;
    l.savedListUid = wire.savedListUid;
    l.name = wire.name;
    l.position = wire.position;
    l.sortBy = wire.sortBy;
    l.sortDirection = toClientEnum(wire.sortDirection);
    l.filters = wire.filters;
    l.showAsCard = wire.showAsCard;
    return l;
}

std::size_t ServiceSavedList::hash() const
{
    return model_hash::fields("ServiceSavedList", savedListUid, name, position, sortBy, sortDirection, filters,
                              showAsCard);
}

api::ServiceSavedListCreateRequestSchema ServiceSavedListCreate::toTallyraCore() const
{
    api::ServiceSavedListCreateRequestSchema wire;
    wire.savedListUid = savedListUid;
    wire.name = name;
    wire.filters = filters;
    wire.sortBy = sortBy;
    wire.sortDirection = toTallyraCoreEnum(sortDirection);
    wire.position = position;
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
    api::ServiceSavedListUpdateRequestSchema wire;
    wire.name = name;
    wire.filters = filters;
    wire.sortBy = sortBy;
    if (sortDirection && *sortDirection != SortDirectionENUM::unknown)
        wire.sortDirection = toTallyraCoreEnum(*sortDirection);
    wire.position = position;
    wire.showAsCard = showAsCard;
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
