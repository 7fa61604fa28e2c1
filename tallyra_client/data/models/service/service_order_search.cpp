#include "data/models/service/service_order_search.h"
#include "data/models/model_fields.h"

#include <type_traits>

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceOrderCountRequestListSchema.h"
#include "tallyra_api/gen/ServiceOrderCountResponseListSchema.h"

namespace tallyra {

namespace {

// Every known member by name, in the collection's order; unknown members are dropped, so a
// collection of only unknown ones goes as an empty list. An absent collection stays absent.
template <class Collection>
auto searchEnumsToTallyraCore(const std::optional<Collection>& members)
    -> std::optional<QList<decltype(toTallyraCoreEnum(*members->begin()))>>
{
    if (!members)
        return std::nullopt;
    QList<decltype(toTallyraCoreEnum(*members->begin()))> wire;
    for (const auto member : *members) {
        using Member = std::remove_cvref_t<decltype(member)>;
        if (member != Member::unknown)
            wire.append(toTallyraCoreEnum(member));
    }
    return wire;
}

std::optional<api::DateTime> searchInstantToUtc(const std::optional<api::DateTime>& value)
{
    if (!value)
        return std::nullopt;
    return value->toUtc();
}

} // namespace

api::ServiceOrderSearchRequestSchema ServiceOrderSearch::toTallyraCore() const
{
    if (savedListRequest) {
        api::ServiceOrderSearchRequestSchema wire = *savedListRequest;
        if (query)
            wire.query = query;
        if (fromReadyAtEstimate)
            wire.fromReadyAtEstimate = fromReadyAtEstimate->toUtc();
        if (toReadyAtEstimate)
            wire.toReadyAtEstimate = toReadyAtEstimate->toUtc();
        return wire;
    }

    api::ServiceOrderSearchRequestSchema wire;
    wire.query = query;
    if (open == true)
        wire.open = true;
    wire.storeUids = storeUids;
    wire.caseStoreUids = caseStoreUids;
    wire.workshopStoreUids = workshopStoreUids;
    wire.locationStoreUids = locationStoreUids;
    wire.inTransit = inTransit;
    wire.createdFromStoreUids = createdFromStoreUids;
    wire.serviceStatusUids = serviceStatusUids;
    wire.serviceStates = searchEnumsToTallyraCore(serviceStates);
    wire.serviceTypeUids = serviceTypeUids;
    wire.serviceJobTypeUids = serviceJobTypeUids;
    wire.priorities = searchEnumsToTallyraCore(priorities);
    wire.coverages = searchEnumsToTallyraCore(coverages);
    wire.paymentStates = searchEnumsToTallyraCore(paymentStates);
    wire.assignedUserUids = assignedUserUids;
    wire.fromCreatedDate = fromCreatedDate;
    wire.toCreatedDate = toCreatedDate;
    wire.fromReadyAtEstimate = searchInstantToUtc(fromReadyAtEstimate);
    wire.toReadyAtEstimate = searchInstantToUtc(toReadyAtEstimate);
    if (overdue == true)
        wire.overdue = true;
    wire.serial = serial;
    if (formValueFilters) {
        QList<api::ServiceOrderFormValueFilterSchema> filters;
        for (const ServiceOrderFormValueFilter& filter : *formValueFilters)
            filters.append(filter.toTallyraCore());
        wire.formValueFilters = filters;
    }
    wire.customerUids = customerUids;
    wire.fromFinishedDate = fromFinishedDate;
    wire.toFinishedDate = toFinishedDate;
    wire.claimNumber = claimNumber;
    wire.externalSalesOrderNumber = externalSalesOrderNumber;
    wire.externalServiceNumber = externalServiceNumber;
    wire.productUids = productUids;
    return wire;
}

std::size_t ServiceOrderSearch::hash() const
{
    return model_hash::fields(
        "ServiceOrderSearch", query, open, storeUids, caseStoreUids, workshopStoreUids, locationStoreUids, inTransit,
        createdFromStoreUids, serviceStatusUids, serviceStates, serviceTypeUids, serviceJobTypeUids, priorities,
        coverages, paymentStates, assignedUserUids, fromCreatedDate, toCreatedDate, fromReadyAtEstimate,
        toReadyAtEstimate, overdue, serial, savedListRequest, formValueFilters, customerUids, fromFinishedDate,
        toFinishedDate, claimNumber, externalSalesOrderNumber, externalServiceNumber, productUids);
}

TALLYRA_MODEL_TO_WIRE(ServiceOrderCountRequest, api::ServiceOrderCountRequestSchema, queryKey, query)

std::size_t ServiceOrderCountRequest::hash() const
{
    return model_hash::fields("ServiceOrderCountRequest", queryKey, query);
}

api::ServiceOrderCountRequestListSchema ServiceOrderCountsRequest::toTallyraCore() const
{
    api::ServiceOrderCountRequestListSchema wire;
    for (const ServiceOrderCountRequest& request : queries)
        wire.queries.append(request.toTallyraCore());
    return wire;
}

std::size_t ServiceOrderCountsRequest::hash() const { return model_hash::fields("ServiceOrderCountsRequest", queries); }

ServiceOrderCount ServiceOrderCount::fromTallyraCore(const api::ServiceOrderCountResponseSchema& wire)
{
    return {wire.queryKey, wire.count};
}

std::size_t ServiceOrderCount::hash() const { return model_hash::fields("ServiceOrderCount", queryKey, count); }

ServiceOrderCounts ServiceOrderCounts::fromTallyraCore(const api::ServiceOrderCountResponseListSchema& wire)
{
    return {listFromTallyraCore<ServiceOrderCount>(wire.results)};
}

std::size_t ServiceOrderCounts::hash() const { return model_hash::fields("ServiceOrderCounts", results); }

} // namespace tallyra
