#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "core/time/time_of_day.h"
#include "data/models/customer/customer_address.h"
#include "data/models/order/order.h"
#include "data/models/order_delivery/delivery_option.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "data/models/order_delivery/service_product.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// What the delivery options lookup gives back.
struct OrderDeliveryOptionsLookupResult {
    QString freightProductName;
    QString freightProductUid;
    QString deliveryProviderProcessIndicator;
    std::optional<api::DateTime> deliveryDate;
    // "H:m" texts of an address delivery's window.
    std::optional<QString> fromTime;
    std::optional<QString> toTime;
    std::optional<DeliveryOptionPickupPoint> pickupPoint;
    qint64 price = 0;
    QList<ServiceProduct> selectedServiceProducts;

    bool operator==(const OrderDeliveryOptionsLookupResult&) const = default;
};

// The form value of one delivery tile. The optional fields can be set back to none by assignment.
struct OrderDeliveryFormData {
    std::optional<QString> deliveryUid;
    std::optional<OrderDeliveryAddress> address;
    std::optional<api::DateTime> deliveryDate;
    std::optional<TimeOfDay> deliveryFromTime;
    std::optional<TimeOfDay> deliveryToTime;
    std::optional<QString> externalDeliveryReference;
    std::optional<QString> deliveryProviderUid;
    std::optional<QString> deliveryProviderMethodUid;
    std::optional<QString> note;
    // "" means none chosen.
    std::optional<QString> deliveryProviderMethodTimeslotUid;
    // Minor units.
    std::optional<qint64> price;
    std::optional<QString> freightProductUid;
    std::optional<QString> freightProductName;
    std::optional<QString> deliveryProviderProcessIndicator;
    std::optional<OrderDeliveryPickupPoint> pickupPoint;
    QList<ServiceProduct> selectedServiceProducts;
    // For a store pickup.
    std::optional<api::DateTime> agreedPickupDate;

    static OrderDeliveryFormData empty() { return {}; }
    static OrderDeliveryFormData fromOrderAddress(const OrderAddress& address);
    static OrderDeliveryFormData fromCustomerAddress(const CustomerAddress& address);
    // An existing shipping delivery; the provider with method is the tile's own when known.
    static OrderDeliveryFormData fromOrderDelivery(const OrderDelivery& delivery,
                                                   const std::optional<DeliveryProviderWithMethod>& providerWithMethod,
                                                   const Order& order);

    // Everything a lookup fills set to none; date, provider, method, timeslot and services stay.
    OrderDeliveryFormData clearDeliveryOptions() const;
    OrderDeliveryFormData withoutServiceProducts() const;

    bool operator==(const OrderDeliveryFormData&) const = default;
};

// What all tiles of one order share.
struct OrderDeliverySharedData {
    Order order;
    QList<OrderDeliveryWithDetails> deliveries;
    QList<CustomerAddress> customerDeliveryAddresses;
    QList<WarehouseStockDetails> warehouses;
    // Product uid -> the product's stock per warehouse.
    QHash<QString, QList<WarehouseStockDetails>> stockByProduct;
    QList<DeliveryProviderWithMethod> deliveryProvidersWithMethods;
    // Sorted by sortedPickups.
    QList<OrderDeliveryWithDetails> pickups;

    OrderDeliverySharedData copyWith(const Order& newOrder) const
    {
        OrderDeliverySharedData copy = *this;
        copy.order = newOrder;
        return copy;
    }

    bool operator==(const OrderDeliverySharedData&) const = default;
};

// Pickups with an agreed date first, by that day; ties by delivery uid.
QList<OrderDeliveryWithDetails> sortedPickups(QList<OrderDeliveryWithDetails> pickups);

// The part of the dialog's line move that concerns one tile.
struct OrderDeliveryMove {
    QList<OrderItem> itemsToPutOn;
    QList<OrderItem> itemsToTakeOff;
    QList<OrderItem> itemsStaying;
    std::optional<QString> warehouseUid;
    bool isFromWarehouse = true;
    std::optional<QString> takeOffWarehouseUid;

    bool isEmpty() const { return itemsToPutOn.isEmpty() && itemsToTakeOff.isEmpty(); }

    bool operator==(const OrderDeliveryMove&) const = default;
};

// The steps of a delivery save, in the order they run.
enum class OrderDeliverySaveStep {
    createDelivery,
    takeItemsOff,
    moveWarehouses,
    putItemsOn,
    saveDelivery,
    deleteDelivery,
    setCustomer,
};

} // namespace tallyra
