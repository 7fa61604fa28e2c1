/*
 * Turns order data into the form value of a delivery tile and sorts store pickups by day. Each
 * function that builds a form starts from an empty one, so a field its source does not fill stays
 * none. The functions that reduce a form work on a copy and leave the form they are called on as
 * it was, so callers must use the returned value.
 */
#include "features/sale/order_delivery/order_delivery_models.h"

#include <algorithm>

#include "data/models/order_delivery/order_item_with_linked_order_items.h"

namespace tallyra {

OrderDeliveryFormData OrderDeliveryFormData::fromOrderAddress(const OrderAddress& address)
{
    OrderDeliveryAddress a = OrderDeliveryAddress::fromOrderAddress(address);
    // Set after the conversion, so the form carries the order address's own display name whatever
    // the conversion put there.
    a.displayName = address.displayName;
    OrderDeliveryFormData form;
    form.address = a;
    return form;
}

OrderDeliveryFormData OrderDeliveryFormData::fromCustomerAddress(const CustomerAddress& address)
{
    OrderDeliveryFormData form;
    form.address = OrderDeliveryAddress::fromCustomerAddress(address);
    return form;
}

OrderDeliveryFormData
OrderDeliveryFormData::fromOrderDelivery(const OrderDelivery& delivery,
                                         const std::optional<DeliveryProviderWithMethod>& providerWithMethod,
                                         const Order& order)
{
    OrderDeliveryFormData form;
    // The freight line counts as a chosen option only for a known method with dynamic options.
    // Otherwise price, freight uid and freight name stay none, even if the delivery has a freight
    // line.
    if (providerWithMethod && providerWithMethod->deliveryProviderMethod.dynamicOptions) {
        if (const auto freight = delivery.freightOrderItem()) {
            form.freightProductUid = freight->productUid;
            form.freightProductName = freight->name;
            form.price = freight->itemPriceWithDiscount();
        }
    }
    for (const OrderItemWithLinkedOrderItems& pair : order.orderItemsWithLinkedOrderItems()) {
        for (const OrderItem& linked : pair.linkedOrderItems) {
            if (!linked.isService() && !linked.isFreightService())
                continue;
            // The entry points back to the main line through its uid, which is how the lookup
            // finds the services of one line. A line of quantity 2 with a service and a freight
            // service linked gives two entries, both with quantity 2.
            form.selectedServiceProducts.append(
                ServiceProduct{pair.orderItem.orderItemUid, pair.orderItem.productUid, pair.orderItem.quantityOrdered,
                               linked.productUid, linked.name,
                               linked.isService() ? ServiceTypeENUM::value : ServiceTypeENUM::freight});
        }
    }
    const OrderDeliveryShipping& shipping = delivery.shipping;
    form.deliveryUid = delivery.deliveryUid;
    form.address = shipping.deliveryAddress;
    form.deliveryDate = shipping.agreedDeliveryDate;
    form.deliveryFromTime = shipping.timeslot.fromTime;
    form.deliveryToTime = shipping.timeslot.toTime;
    form.externalDeliveryReference = delivery.externalDeliveryReference;
    form.note = delivery.note;
    // Provider and method are filled together or not at all. The timeslot uid and the process
    // indicator below are copied in either case.
    if (providerWithMethod) {
        form.deliveryProviderUid = shipping.deliveryProviderUid;
        form.deliveryProviderMethodUid = shipping.deliveryProviderMethodUid;
    }
    form.deliveryProviderMethodTimeslotUid = shipping.deliveryProviderMethodTimeslotUid;
    form.deliveryProviderProcessIndicator = shipping.deliveryProviderProcessIndicator;
    form.pickupPoint = shipping.pickupPoint;
    if (delivery.storePickup)
        form.agreedPickupDate = delivery.storePickup->agreedPickupDate;
    return form;
}

OrderDeliveryFormData OrderDeliveryFormData::clearDeliveryOptions() const
{
    OrderDeliveryFormData copy = *this;
    copy.deliveryFromTime.reset();
    copy.deliveryToTime.reset();
    copy.price.reset();
    copy.freightProductUid.reset();
    copy.freightProductName.reset();
    copy.deliveryProviderProcessIndicator.reset();
    copy.pickupPoint.reset();
    return copy;
}

OrderDeliveryFormData OrderDeliveryFormData::withoutServiceProducts() const
{
    OrderDeliveryFormData copy = *this;
    copy.selectedServiceProducts.clear();
    return copy;
}

QList<OrderDeliveryWithDetails> sortedPickups(QList<OrderDeliveryWithDetails> pickups)
{
    // The key is the calendar day without the time, so pickups at 9:00 and 17:00 on one day count
    // as equal and the uid decides.
    const auto dayOf = [](const OrderDeliveryWithDetails& d) -> std::optional<std::tuple<int, int, int>> {
        if (!d.delivery.storePickup || !d.delivery.storePickup->agreedPickupDate)
            return std::nullopt;
        const api::DateTime& t = *d.delivery.storePickup->agreedPickupDate;
        return std::tuple{t.year(), t.month(), t.day()};
    };
    std::stable_sort(pickups.begin(), pickups.end(), [&](const auto& a, const auto& b) {
        const auto da = dayOf(a);
        const auto db = dayOf(b);
        // Settles the case of one dated and one undated pickup, so the comparison below never
        // reads a missing day. Two undated pickups fall through to the uid.
        if (da.has_value() != db.has_value())
            return da.has_value();
        if (da && *da != *db)
            return *da < *db;
        return a.delivery.deliveryUid < b.delivery.deliveryUid;
    });
    return pickups;
}

} // namespace tallyra
