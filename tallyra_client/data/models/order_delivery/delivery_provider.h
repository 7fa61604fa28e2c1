/*
 * Describes who can deliver an order and how: providers, delivery methods, and timeslots singly or
 * grouped by day. Types that mirror a backend schema have a static fromTallyraCore, while the
 * pairing of a provider with one method has none and is put together from two converted models.
 * The list answers are thin types over the shared list base that add no data of their own.
 */
#pragma once

#include <QList>
#include <QString>

#include "core/enums/order_enums.h"
#include "core/enums/tenant_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
// Several of these names exist again outside api, for the list answers and the timeslots; the
// namespace keeps them separate types.
struct DeliveryProviderResponseSchema;
struct DeliveryProviderListResponse;
struct DeliveryProviderMethodResponseSchema;
struct DeliveryProviderMethodListResponse;
struct DeliveryProviderMethodMappingResponseSchema;
struct DeliveryProviderMethodWarehouseSchema;
struct DeliveryProviderMethodTimeslotResponseSchema;
struct DeliveryProviderMethodTimeslotAvailableResponseSchema;
struct DeliveryProviderMethodTimeslotListResponse;
struct DeliveryProviderMethodTimeslotAvailableListResponse;
} // namespace tallyra::api

namespace tallyra {

struct DeliveryProvider {
    QString name;
    QString externalId;
    QString deliveryProviderUid;

    static DeliveryProvider fromTallyraCore(const api::DeliveryProviderResponseSchema& wire);

    bool operator==(const DeliveryProvider&) const = default;
};

// The external system a delivery method is known to, with its id there.
struct DeliveryProviderMethodMapping {
    QString deliveryProviderMethodMappingUid;
    // Starts as unknown, so a default-built mapping doesn't count as Profrakt.
    ExternalSystemCodeENUM systemCode = ExternalSystemCodeENUM::unknown;
    QString externalId;

    static DeliveryProviderMethodMapping fromTallyraCore(const api::DeliveryProviderMethodMappingResponseSchema& wire);

    bool operator==(const DeliveryProviderMethodMapping&) const = default;
};

// A warehouse a delivery method may ship from.
struct DeliveryProviderMethodWarehouse {
    QString storeUid;
    QString storeName;
    QString warehouseUid;
    QString warehouseName;

    static DeliveryProviderMethodWarehouse fromTallyraCore(const api::DeliveryProviderMethodWarehouseSchema& wire);

    bool operator==(const DeliveryProviderMethodWarehouse&) const = default;
};

struct DeliveryProviderMethod {
    QString name;
    QString externalId;
    QString deliveryProviderMethodUid;
    QString freightProductUid;
    QList<DeliveryProviderMethodMapping> externalSystemMappings;
    bool dynamicOptions = false;
    bool allowMultipleWarehouses = false;
    QList<DeliveryProviderMethodWarehouse> warehouses;

    static DeliveryProviderMethod fromTallyraCore(const api::DeliveryProviderMethodResponseSchema& wire);

    // Mapped to the Profrakt freight system.
    bool isProfrakt() const;

    bool operator==(const DeliveryProviderMethod&) const = default;
};

// Holds both parts by value, so it stays valid without the lists they came from. Code that builds
// a pair must match the method to its provider itself, as neither part refers to the other.
struct DeliveryProviderWithMethod {
    DeliveryProvider deliveryProvider;
    DeliveryProviderMethod deliveryProviderMethod;

    // "Provider - Method".
    QString label() const;

    bool operator==(const DeliveryProviderWithMethod&) const = default;
};

// With a public base and no members of its own, this can be brace-filled from the base value
// alone. Declaring a constructor here would end that and break the return in fromTallyraCore.
struct DeliveryProviderListResponse : BaseListResponse<DeliveryProvider> {
    static DeliveryProviderListResponse fromTallyraCore(const api::DeliveryProviderListResponse& wire);
};

struct DeliveryProviderMethodListResponse : BaseListResponse<DeliveryProviderMethod> {
    static DeliveryProviderMethodListResponse fromTallyraCore(const api::DeliveryProviderMethodListResponse& wire);
};

// Declares no conversion, unlike its siblings: the pair type has none either, so its elements have
// to be built from converted models.
struct DeliveryProviderWithMethodListResponse : BaseListResponse<DeliveryProviderWithMethod> {};

// One timeslot of a delivery method, as the backend writes it.
struct DeliveryProviderMethodTimeslotResponseSchema {
    QString deliveryProviderMethodTimeslotUid;
    QString name;
    QString startTime;
    QString endTime;
    QList<WeekDayENUM> applicableDays;
    // Dates as text, unlike the DateTime of an available day, so comparing the two needs a
    // conversion first.
    QList<QString> excludedDates;
    qint64 deliveryCount = 0;

    static DeliveryProviderMethodTimeslotResponseSchema
    fromTallyraCore(const api::DeliveryProviderMethodTimeslotResponseSchema& wire);

    bool operator==(const DeliveryProviderMethodTimeslotResponseSchema&) const = default;
};

// One day with the timeslots available on it.
struct DeliveryProviderMethodTimeslotAvailableResponseSchema {
    api::DateTime date;
    // Full timeslots rather than uids, so one that is available on three days is held three times.
    QList<DeliveryProviderMethodTimeslotResponseSchema> timeslots;

    static DeliveryProviderMethodTimeslotAvailableResponseSchema
    fromTallyraCore(const api::DeliveryProviderMethodTimeslotAvailableResponseSchema& wire);

    bool operator==(const DeliveryProviderMethodTimeslotAvailableResponseSchema&) const = default;
};

// Timeslots in one flat list, while the type below groups them by day.
struct DeliveryProviderMethodTimeslotListResponse : BaseListResponse<DeliveryProviderMethodTimeslotResponseSchema> {
    static DeliveryProviderMethodTimeslotListResponse
    fromTallyraCore(const api::DeliveryProviderMethodTimeslotListResponse& wire);
};

struct DeliveryProviderMethodTimeslotAvailableListResponse
    : BaseListResponse<DeliveryProviderMethodTimeslotAvailableResponseSchema> {
    static DeliveryProviderMethodTimeslotAvailableListResponse
    fromTallyraCore(const api::DeliveryProviderMethodTimeslotAvailableListResponse& wire);
};

} // namespace tallyra
