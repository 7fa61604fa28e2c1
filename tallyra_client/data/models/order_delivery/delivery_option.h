/*
 * Holds the client's view of two backend questions: which deliveries are possible, and which
 * services are offered with products. Each has a request that converts to wire form and an answer
 * built by fromTallyraCore. The types are plain values with member-wise equality, where lists
 * match only with the same elements in the same order. Messages and errors travel inside the
 * answer next to the results, so an answer can hold results and errors at once.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/order_enums.h"
#include "data/base_list_response.h"
#include "data/models/product/store_product.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
// Declarations suffice here, as the schemas appear only as parameters by reference and as return
// types. Code that calls a conversion needs the full generated header.
struct DeliveryOptionRequestSchema;
struct DeliveryOptionProductSchema;
struct DeliveryOptionResponseSchema;
struct DeliveryOptionSchema;
struct DeliveryOptionPickupPointSchema;
struct DeliveryOptionAddressSchema;
struct DeliveryOptionParcelSchema;
struct DeliveryServiceRequestSchema;
struct DeliveryServiceListResponse;
struct DeliveryServiceResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// Used by reference only, so its header is needed just where its members are read.
struct ServiceProduct;

// The two uid lists keep freight and other services apart. Their order counts in comparisons: the
// same uids in another order make two requests unequal.
struct OrderDeliveryOptionProduct {
    QString productUid;
    qint64 quantity = 0;
    QList<QString> freightServiceProductUids;
    QList<QString> serviceProductUids;

    api::DeliveryOptionProductSchema toTallyraCore() const;

    bool operator==(const OrderDeliveryOptionProduct&) const = default;
};

// Which deliveries exist for the products to a postal code within a date window.
struct OrderDeliveryOptionsRequest {
    api::DateTime startDate;
    api::DateTime endDate;
    QString postalCode;
    QList<OrderDeliveryOptionProduct> products;
    QString warehouseUid;

    // Dates go date-only.
    api::DeliveryOptionRequestSchema toTallyraCore() const;

    bool operator==(const OrderDeliveryOptionsRequest&) const = default;
};

// Members are filled by position in fromTallyraCore, so their order here is part of that
// conversion: add or move one in both places.
struct DeliveryOptionPickupPoint {
    QString pickupPointType;
    QString pickupPointId;
    QString name;
    QString latitude;
    QString longitude;
    QString address;
    QString postalCode;
    QString city;
    QString countryCode;
    QString description;
    qint64 price = 0;
    api::DateTime deliveryDate;

    static DeliveryOptionPickupPoint fromTallyraCore(const api::DeliveryOptionPickupPointSchema& wire);

    bool operator==(const DeliveryOptionPickupPoint&) const = default;
};

struct DeliveryOptionAddress {
    api::DateTime deliveryDate;
    QString startTime;
    QString endTime;
    qint64 price = 0;

    static DeliveryOptionAddress fromTallyraCore(const api::DeliveryOptionAddressSchema& wire);

    bool operator==(const DeliveryOptionAddress&) const = default;
};

struct DeliveryOptionParcel {
    api::DateTime deliveryDate;
    qint64 price = 0;

    static DeliveryOptionParcel fromTallyraCore(const api::DeliveryOptionParcelSchema& wire);

    bool operator==(const DeliveryOptionParcel&) const = default;
};

// The deliveries of one freight product.
struct OrderDeliveryOption {
    QString freightProductUid;
    QString freightProductName;
    QString deliveryProviderProcessIndicator;
    QList<DeliveryOptionPickupPoint> pickupDelivery;
    QList<DeliveryOptionAddress> addressDelivery;
    QList<DeliveryOptionParcel> parcelDelivery;

    static OrderDeliveryOption fromTallyraCore(const api::DeliveryOptionSchema& wire);

    // The kinds don't exclude each other: an option with both pickup points and parcels answers
    // true here and in isParcelDelivery. With addresses only, both are false.
    bool isPickupDelivery() const { return !pickupDelivery.isEmpty(); }
    bool isParcelDelivery() const { return !parcelDelivery.isEmpty(); }
    bool hasDeliveryOptions() const;
    // The cheapest of the first kind that has any: pickup points, addresses, parcels.
    std::optional<qint64> lowestPrice() const;

    bool operator==(const OrderDeliveryOption&) const = default;
};

struct OrderDeliveryOptions {
    // An entry may itself have no deliveries, so a filled list doesn't prove that something can be
    // delivered; hasDeliveryOptions tells for each entry.
    QList<OrderDeliveryOption> deliveryOptions;
    QList<QString> information;
    QList<QString> errors;

    static OrderDeliveryOptions fromTallyraCore(const api::DeliveryOptionResponseSchema& wire);

    bool hasErrors() const { return !errors.isEmpty(); }
    // True only for a wholly empty answer. One information text and no options gives false, though
    // hasErrors is false too.
    bool hasNoOptionsOrMessages() const
    {
        return deliveryOptions.isEmpty() && errors.isEmpty() && information.isEmpty();
    }

    bool operator==(const OrderDeliveryOptions&) const = default;
};

struct OrderDeliveryServiceRequest {
    QString postalCode;
    QList<QString> productUids;
    QString warehouseUid;

    api::DeliveryServiceRequestSchema toTallyraCore() const;

    bool operator==(const OrderDeliveryServiceRequest&) const = default;
};

struct ServiceProductWithType {
    StoreProduct product;
    // Tells which of the two service lists the product came from, as both hold plain StoreProduct
    // elements.
    OrderDeliveryServiceProductTypeENUM type = OrderDeliveryServiceProductTypeENUM::value;

    bool operator==(const ServiceProductWithType&) const = default;
};

// The value and freight services offered with one product.
struct OrderDeliveryServiceProduct {
    QString productUid;
    QList<StoreProduct> serviceProducts;
    QList<StoreProduct> freightServiceProducts;

    static OrderDeliveryServiceProduct fromTallyraCore(const api::DeliveryServiceResponseSchema& wire);

    bool hasAnyServices() const { return !serviceProducts.isEmpty() || !freightServiceProducts.isEmpty(); }
    // The value services, then the freight services, each in order.
    QList<ServiceProductWithType> allServiceProductsWithType() const;
    // Whether this answer offers a service already chosen for a line of the same product.
    bool isServiceProductPartOf(const ServiceProduct& service) const;

    bool operator==(const OrderDeliveryServiceProduct&) const = default;
};

struct OrderDeliveryServiceListResponse {
    QList<OrderDeliveryServiceProduct> items;
    QList<QString> information;
    QList<QString> errors;

    static OrderDeliveryServiceListResponse fromTallyraCore(const api::DeliveryServiceListResponse& wire);

    // Looks at messages only; items may be empty or filled.
    bool hasNoMessages() const { return errors.isEmpty() && information.isEmpty(); }

    bool operator==(const OrderDeliveryServiceListResponse&) const = default;
};

} // namespace tallyra
