#pragma once

// The order line tests' records: a base record of tests/fixtures/order_lines/records.json with the
// test's own keys laid over it (a JSON merge patch), read through the models' conversions, and the
// deliveries the lines go out on.

#include <QList>
#include <QString>
#include <initializer_list>

#include "data/models/order/order.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderItemResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

namespace tallyra::test {

inline api::Json orderLinesRecord(const char* kind, const api::Json& patch = api::Json::object())
{
    static const api::Json all = loadWireFixture("order_lines", "records.json");
    api::Json record = all.at(kind);
    // "{}" reads as null: no patch.
    if (!patch.is_null())
        record.merge_patch(patch);
    return record;
}

inline OrderItem orderLinesItem(const api::Json& patch = api::Json::object())
{
    return OrderItem::fromTallyraCore(api::OrderItemResponseSchema::fromJson(orderLinesRecord("item", patch)));
}

// The order with the lines, each the base line with its patch.
inline Order orderLinesOrder(std::initializer_list<api::Json> itemPatches, const api::Json& patch = api::Json::object())
{
    api::Json record = orderLinesRecord("order", patch);
    api::Json items = api::Json::array();
    for (const api::Json& p : itemPatches)
        items.push_back(orderLinesRecord("item", p));
    record["items"] = items;
    return Order::fromTallyraCore(api::OrderResponseSchema::fromJson(record));
}

// A shipping delivery with a tracking number, expected on the day (local noon), by the method.
inline OrderDeliveryWithDetails orderLinesShipping(const QString& uid, std::optional<api::DateTime> expected,
                                                   const QString& provider = QStringLiteral("Posten"),
                                                   const QString& method = QStringLiteral("Home delivery"))
{
    OrderDeliveryWithDetails d;
    d.delivery.deliveryUid = uid;
    d.delivery.shipping.trackingNumber = QStringLiteral("TRK-") + uid;
    d.delivery.shipping.expectedDeliveryDate = expected;
    if (!provider.isEmpty()) {
        DeliveryProviderWithMethod pm;
        pm.deliveryProvider.name = provider;
        pm.deliveryProviderMethod.name = method;
        d.deliveryProviderWithMethod = pm;
    }
    return d;
}

// A store pickup, with the agreed pickup day when given.
inline OrderDeliveryWithDetails orderLinesPickup(const QString& uid, std::optional<api::DateTime> agreed)
{
    OrderDeliveryWithDetails d;
    d.delivery.deliveryUid = uid;
    OrderDeliveryStorePickup pickup;
    pickup.agreedPickupDate = agreed;
    d.delivery.storePickup = pickup;
    return d;
}

} // namespace tallyra::test
