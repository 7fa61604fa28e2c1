/*
 * Converts delivery providers, their methods and the methods' timeslots from wire form to client
 * models. List answers all take the same path: the shared base conversion gets the wire list and
 * the element's own fromTallyraCore, and the result becomes the base part of the specific list
 * type. Backend enums are translated to client ones while the elements are built.
 */
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/model_fields.h"

#include <algorithm>

#include "data/models/enum_list_from_tallyra_core.h"
#include "tallyra_api/gen/DeliveryProviderListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodMappingResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderMethodResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotAvailableListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotAvailableResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderMethodWarehouseSchema.h"
#include "tallyra_api/gen/DeliveryProviderResponseSchema.h"

namespace tallyra {

DeliveryProvider DeliveryProvider::fromTallyraCore(const api::DeliveryProviderResponseSchema& w)
{
    // The uid goes last, unlike in the mapping below; all three are strings filled by position, so
    // a wrong order would compile.
    return {w.name, w.externalId, w.deliveryProviderUid};
}

DeliveryProviderMethodMapping
DeliveryProviderMethodMapping::fromTallyraCore(const api::DeliveryProviderMethodMappingResponseSchema& w)
{
    // The code is translated here because isProfrakt compares it with the client enum.
    return {w.deliveryProviderMethodMappingUid, toClientEnum(w.systemCode), w.externalId};
}

DeliveryProviderMethodWarehouse
DeliveryProviderMethodWarehouse::fromTallyraCore(const api::DeliveryProviderMethodWarehouseSchema& w)
{
    return {w.storeUid, w.storeName, w.warehouseUid, w.warehouseName};
}

DeliveryProviderMethod DeliveryProviderMethod::fromTallyraCore(const api::DeliveryProviderMethodResponseSchema& wire)
{
    DeliveryProviderMethod model;
    TALLYRA_FIELDS_FROM_WIRE(name, externalId, deliveryProviderMethodUid, freightProductUid, externalSystemMappings,
                             dynamicOptions, allowMultipleWarehouses, warehouses);
    return model;
}

bool DeliveryProviderMethod::isProfrakt() const
{
    // One matching mapping is enough, whatever others exist; with no mappings the result is false.
    return std::any_of(
        externalSystemMappings.begin(), externalSystemMappings.end(),
        [](const DeliveryProviderMethodMapping& m) { return m.systemCode == ExternalSystemCodeENUM::profrakt; });
}

QString DeliveryProviderWithMethod::label() const
{
    // The separator is added unconditionally: Courier and Home give "Courier - Home", and an empty
    // method name leaves "Courier - ".
    return deliveryProvider.name + QStringLiteral(" - ") + deliveryProviderMethod.name;
}

DeliveryProviderListResponse
DeliveryProviderListResponse::fromTallyraCore(const api::DeliveryProviderListResponse& wire)
{
    // The base must be named: this type's own one-argument fromTallyraCore hides the inherited
    // one, so a bare call wouldn't find it. The braces place the returned base inside the derived
    // struct.
    return {BaseListResponse::fromTallyraCore(wire, &DeliveryProvider::fromTallyraCore)};
}

DeliveryProviderMethodListResponse
DeliveryProviderMethodListResponse::fromTallyraCore(const api::DeliveryProviderMethodListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &DeliveryProviderMethod::fromTallyraCore)};
}

// The client and wire types share a name, and only api:: tells them apart; without it the
// parameter would be the client type.
DeliveryProviderMethodTimeslotResponseSchema DeliveryProviderMethodTimeslotResponseSchema::fromTallyraCore(
    const api::DeliveryProviderMethodTimeslotResponseSchema& w)
{
    // The weekdays need translating element by element, while the excluded dates go over as they
    // are.
    return {w.deliveryProviderMethodTimeslotUid,
            w.name,
            w.startTime,
            w.endTime,
            enumListFromTallyraCore(w.applicableDays, &toClientEnum),
            w.excludedDates,
            w.deliveryCount};
}

DeliveryProviderMethodTimeslotAvailableResponseSchema
DeliveryProviderMethodTimeslotAvailableResponseSchema::fromTallyraCore(
    const api::DeliveryProviderMethodTimeslotAvailableResponseSchema& w)
{
    DeliveryProviderMethodTimeslotAvailableResponseSchema day;
    day.date = w.date;
    // Slots keep their order, and a day without slots gets an empty list.
    for (const auto& slot : w.timeslots)
        day.timeslots.append(DeliveryProviderMethodTimeslotResponseSchema::fromTallyraCore(slot));
    return day;
}

DeliveryProviderMethodTimeslotListResponse
DeliveryProviderMethodTimeslotListResponse::fromTallyraCore(const api::DeliveryProviderMethodTimeslotListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &DeliveryProviderMethodTimeslotResponseSchema::fromTallyraCore)};
}

DeliveryProviderMethodTimeslotAvailableListResponse
DeliveryProviderMethodTimeslotAvailableListResponse::fromTallyraCore(
    const api::DeliveryProviderMethodTimeslotAvailableListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire,
                                              &DeliveryProviderMethodTimeslotAvailableResponseSchema::fromTallyraCore)};
}

} // namespace tallyra
