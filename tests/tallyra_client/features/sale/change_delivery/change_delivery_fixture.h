/*
 * Builds test input in layers: the line builders add to one basic stock line, an order wraps the
 * lines, and a state is started from that order, the same lines and a device context. A further
 * step hands back the state with its shared data already loaded, which the submit tests use before
 * asking whether a save is allowed. Builders return by value, so a test can change what it got
 * without touching another test's data.
 */
#pragma once

// Small hand-built lines, deliveries and states for the change-delivery tests.

#include <QList>
#include <QString>

#include "features/sale/change_delivery/order_item_change_delivery_state.h"

namespace tallyra::test {

inline const QString kCdStore = QStringLiteral("store-1");
// Differs from the "wh-1" that lines get by default, so a test can tell the store's default from a
// line's own warehouse.
inline const QString kCdDefaultWarehouse = QStringLiteral("wh-default");

inline ChangeDeliveryDeviceContext cdDevice(const QString& central = {}, bool brannex = false)
{
    ChangeDeliveryDeviceContext d;
    d.storeUid = kCdStore;
    d.defaultWarehouseUid = kCdDefaultWarehouse;
    d.centralWarehouseUid = central;
    d.hasBrannexDirect = brannex;
    return d;
}

// A stock line of one piece; the reservation decides its current way out.
inline OrderItem cdLine(const QString& uid, SalesReservationTypeENUM reservation = SalesReservationTypeENUM::none,
                        const QString& deliveryUid = {}, const QString& warehouseUid = QStringLiteral("wh-1"))
{
    OrderItem l;
    l.orderItemUid = uid;
    l.productUid = QStringLiteral("product-") + uid;
    l.name = QStringLiteral("Line ") + uid;
    // Quantities count hundredths, so 100 is one piece; tests turn a line into a return by setting
    // -100.
    l.quantityOrdered = 100;
    l.productType = ProductTypeENUM::stock;
    l.reservationType = reservation;
    l.deliveryUid = deliveryUid;
    // An empty argument leaves the field as constructed instead of storing an empty string, which
    // gives tests a line without a warehouse.
    if (!warehouseUid.isEmpty())
        l.warehouseUid = warehouseUid;
    return l;
}

// Lines built here share purchase order po-1 and are told apart on it by the purchase order item
// passed in.
inline OrderItem cdReservedOnPurchaseOrder(const QString& uid, const QString& poItem)
{
    OrderItem l = cdLine(uid, SalesReservationTypeENUM::purchaseorder);
    SalesReservationPurchaseOrder po;
    po.purchaseOrderUid = QStringLiteral("po-1");
    po.purchaseOrderItemUid = poItem;
    po.purchaseOrderNumber = QStringLiteral("1001");
    l.reservationDetails.purchaseOrder = po;
    return l;
}

inline OrderItem cdSerialLine(const QString& uid, const QString& serial = {},
                              SalesReservationTypeENUM reservation = SalesReservationTypeENUM::none)
{
    OrderItem l = cdLine(uid, reservation);
    l.allowedActions.append(AllowedActionENUM::serialnumber);
    l.serialnumber = serial;
    return l;
}

inline OrderDeliveryWithDetails cdAddressDelivery(const QString& uid)
{
    OrderDeliveryWithDetails d;
    d.delivery.deliveryUid = uid;
    d.delivery.shipping.deliveryAddress.address = QStringLiteral("Storgata 1");
    d.delivery.shipping.deliveryAddress.postalCode = QStringLiteral("0155");
    return d;
}

// The pickup part is set even when no date is agreed, so an undated delivery is still a store
// pickup.
inline OrderDeliveryWithDetails cdPickup(const QString& uid, std::optional<api::DateTime> agreed = std::nullopt)
{
    OrderDeliveryWithDetails d;
    d.delivery.deliveryUid = uid;
    OrderDeliveryStorePickup p;
    p.agreedPickupDate = agreed;
    d.delivery.storePickup = p;
    return d;
}

inline Order cdOrder(const QList<OrderItem>& lines)
{
    Order o;
    o.orderUid = QStringLiteral("order-1");
    o.storeUid = kCdStore;
    o.items = lines;
    return o;
}

inline OrderItemChangeDeliveryState cdState(const QList<OrderItem>& lines,
                                            const QList<OrderDeliveryWithDetails>& deliveries = {},
                                            const QList<OrderDeliveryWithDetails>& pickups = {},
                                            bool hasProviders = true,
                                            const ChangeDeliveryDeviceContext& device = cdDevice())
{
    // The same list serves as the order's content and as the lines being changed, so no order line
    // is left outside the change.
    return OrderItemChangeDeliveryState::initial(deliveries, hasProviders, cdOrder(lines), lines, pickups, device);
}

// The state with its shared data loaded from the given deliveries and pickups.
inline OrderItemChangeDeliveryState cdLoaded(OrderItemChangeDeliveryState s)
{
    OrderDeliverySharedData shared;
    shared.order = s.order;
    shared.deliveries = s.deliveries;
    shared.pickups = sortedPickups(s.initialPickups);
    OrderItemChangeDeliveryState::Changes c;
    c.sharedData = AsyncData<OrderDeliverySharedData>::complete(shared);
    // The changes carry the shared data alone, so the rest of the state stays as the test built
    // it.
    return s.copyWith(c);
}

} // namespace tallyra::test
