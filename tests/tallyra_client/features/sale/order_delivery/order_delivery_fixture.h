/*
 * Builds plain value objects that tests combine into the shared data a delivery cubit works on.
 * Where an object has a name, it is derived from the uid passed in, so expected texts can be
 * worked out from the call. Nothing is kept between calls, and the caller owns each result and may
 * change it further.
 */
#pragma once

// Small hand-built lines, deliveries and methods for the delivery tile tests.

#include <QList>
#include <QString>

#include "features/sale/order_delivery/order_delivery_state.h"

namespace tallyra::test {

inline OrderItem deliveryLine(const QString& uid, const QString& deliveryUid, const QString& warehouseUid,
                              SalesReservationTypeENUM reservation = SalesReservationTypeENUM::warehouse)
{
    OrderItem l;
    l.orderItemUid = uid;
    l.productUid = QStringLiteral("product-") + uid;
    l.name = QStringLiteral("Line ") + uid;
    l.quantityOrdered = 100;
    l.deliveryUid = deliveryUid;
    // An empty uid leaves the field at its default instead of storing an empty string as a
    // warehouse.
    if (!warehouseUid.isEmpty())
        l.warehouseUid = warehouseUid;
    l.reservationType = reservation;
    return l;
}

// Works on its own copy of the line, so the caller's line stays unlinked. Nested calls give a line
// several links, since each call appends.
inline OrderItem linkedTo(OrderItem line, OrderLinkTypeResponseENUM type, const QString& otherUid)
{
    OrderLinkType link;
    link.orderItemUid = otherUid;
    link.type = type;
    line.orderLinks.append(link);
    return line;
}

inline WarehouseStockDetails deliveryWarehouse(const QString& uid)
{
    WarehouseStockDetails w;
    w.warehouseUid = uid;
    w.warehouseName = QStringLiteral("Lager ") + uid;
    return w;
}

// Provider fields depend only on the provider uid, so two pairs made with "p1" describe the same
// provider with different methods.
inline DeliveryProviderWithMethod deliveryPair(const QString& provider, const QString& method, bool dynamicOptions,
                                               bool multipleWarehouses, const QStringList& warehouses = {})
{
    DeliveryProviderWithMethod p;
    p.deliveryProvider.deliveryProviderUid = provider;
    p.deliveryProvider.name = QStringLiteral("Provider ") + provider;
    p.deliveryProviderMethod.deliveryProviderMethodUid = method;
    p.deliveryProviderMethod.name = QStringLiteral("Method ") + method;
    p.deliveryProviderMethod.dynamicOptions = dynamicOptions;
    p.deliveryProviderMethod.allowMultipleWarehouses = multipleWarehouses;
    for (const QString& w : warehouses) {
        DeliveryProviderMethodWarehouse mw;
        mw.warehouseUid = w;
        p.deliveryProviderMethod.warehouses.append(mw);
    }
    return p;
}

inline OrderDeliveryWithDetails shippingDelivery(const QString& uid,
                                                 const std::optional<DeliveryProviderWithMethod>& pair)
{
    OrderDeliveryWithDetails d;
    d.delivery.deliveryUid = uid;
    d.delivery.shipping.deliveryAddress.address = QStringLiteral("Storgata 1");
    d.delivery.shipping.deliveryAddress.postalCode = QStringLiteral("0155");
    // The uids are copied from the pair so that the delivery and its details name the same method.
    // Without a pair they keep their defaults, while the address is still filled.
    if (pair) {
        d.delivery.shipping.deliveryProviderUid = pair->deliveryProvider.deliveryProviderUid;
        d.delivery.shipping.deliveryProviderMethodUid = pair->deliveryProviderMethod.deliveryProviderMethodUid;
    }
    d.deliveryProviderWithMethod = pair;
    return d;
}

inline OrderDeliveryWithDetails pickupDelivery(const QString& uid, std::optional<api::DateTime> agreed)
{
    OrderDeliveryWithDetails d;
    d.delivery.deliveryUid = uid;
    OrderDeliveryStorePickup p;
    p.agreedPickupDate = agreed;
    // Set even when no date is agreed, so the delivery still counts as a pickup.
    d.delivery.storePickup = p;
    return d;
}

} // namespace tallyra::test
