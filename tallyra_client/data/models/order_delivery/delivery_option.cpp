/*
 * Carries delivery questions to the backend and turns its answers into client models. A request
 * writes itself to a wire struct; an answer is read top down, from the response through its
 * options to pickup points, addresses and parcels. The rest works on answers already converted:
 * finding a price for an option, merging value and freight services into one list, and testing
 * whether a chosen service is among those offered.
 */
#include "data/models/order_delivery/delivery_option.h"

#include <algorithm>

#include "data/models/model_fields.h"
#include "data/models/order_delivery/service_product.h"
#include "tallyra_api/gen/DeliveryOptionAddressSchema.h"
#include "tallyra_api/gen/DeliveryOptionParcelSchema.h"
#include "tallyra_api/gen/DeliveryOptionPickupPointSchema.h"
#include "tallyra_api/gen/DeliveryOptionProductSchema.h"
#include "tallyra_api/gen/DeliveryOptionRequestSchema.h"
#include "tallyra_api/gen/DeliveryOptionResponseSchema.h"
#include "tallyra_api/gen/DeliveryOptionSchema.h"
#include "tallyra_api/gen/DeliveryServiceListResponse.h"
#include "tallyra_api/gen/DeliveryServiceRequestSchema.h"
#include "tallyra_api/gen/DeliveryServiceResponseSchema.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"

namespace tallyra {

namespace {

// Works for any option type with a price member. None means there are no options, which differs
// from a price of 0.
template <class Option>
std::optional<qint64> cheapestOptionPrice(const QList<Option>& options)
{
    if (options.isEmpty())
        return std::nullopt;
    // Starting from a real price rather than 0 matters, as 0 would win against each positive
    // price. With 4900, 2900 and 3900 the value goes 4900, 2900, 2900.
    qint64 lowest = options.first().price;
    for (const Option& o : options)
        lowest = std::min(lowest, o.price);
    return lowest;
}

bool offersServiceProduct(const QList<StoreProduct>& products, const QString& productUid)
{
    return std::any_of(products.begin(), products.end(),
                       [&](const StoreProduct& p) { return p.productUid == productUid; });
}

} // namespace

TALLYRA_MODEL_TO_WIRE(OrderDeliveryOptionProduct, api::DeliveryOptionProductSchema, productUid, quantity,
                      freightServiceProductUids, serviceProductUids)

api::DeliveryOptionRequestSchema OrderDeliveryOptionsRequest::toTallyraCore() const
{
    // The field macro is given field names only and relies on locals called model and wire, so
    // this alias must keep its name.
    const OrderDeliveryOptionsRequest& model = *this;
    api::DeliveryOptionRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(startDate, endDate, postalCode, warehouseUid);
    // Products are left out of the field list above and converted one by one, in their order.
    for (const OrderDeliveryOptionProduct& p : products)
        wire.products.append(p.toTallyraCore());
    return wire;
}

DeliveryOptionPickupPoint DeliveryOptionPickupPoint::fromTallyraCore(const api::DeliveryOptionPickupPointSchema& w)
{
    // The first ten members are all strings, so the compiler can't catch two swapped names here.
    return {w.pickupPointType, w.pickupPointId, w.name,        w.latitude,    w.longitude, w.address,
            w.postalCode,      w.city,          w.countryCode, w.description, w.price,     w.deliveryDate};
}

DeliveryOptionAddress DeliveryOptionAddress::fromTallyraCore(const api::DeliveryOptionAddressSchema& w)
{
    return {w.deliveryDate, w.startTime, w.endTime, w.price};
}

DeliveryOptionParcel DeliveryOptionParcel::fromTallyraCore(const api::DeliveryOptionParcelSchema& w)
{
    return {w.deliveryDate, w.price};
}

OrderDeliveryOption OrderDeliveryOption::fromTallyraCore(const api::DeliveryOptionSchema& wire)
{
    OrderDeliveryOption model;
    TALLYRA_FIELDS_FROM_WIRE(freightProductUid, freightProductName, deliveryProviderProcessIndicator, pickupDelivery,
                             addressDelivery, parcelDelivery);
    return model;
}

bool OrderDeliveryOption::hasDeliveryOptions() const
{
    return !pickupDelivery.isEmpty() || !addressDelivery.isEmpty() || !parcelDelivery.isEmpty();
}

std::optional<qint64> OrderDeliveryOption::lowestPrice() const
{
    // Kinds are ranked, not compared. With a pickup point at 5000 and a parcel at 3000 the result
    // is 5000.
    if (!pickupDelivery.isEmpty())
        return cheapestOptionPrice(pickupDelivery);
    if (!addressDelivery.isEmpty())
        return cheapestOptionPrice(addressDelivery);
    // Needs no check of its own: an empty list gives none, which covers an option without
    // deliveries.
    return cheapestOptionPrice(parcelDelivery);
}

OrderDeliveryOptions OrderDeliveryOptions::fromTallyraCore(const api::DeliveryOptionResponseSchema& wire)
{
    OrderDeliveryOptions model;
    TALLYRA_FIELDS_FROM_WIRE(deliveryOptions, information, errors);
    return model;
}

TALLYRA_MODEL_TO_WIRE(OrderDeliveryServiceRequest, api::DeliveryServiceRequestSchema, postalCode, productUids,
                      warehouseUid)

OrderDeliveryServiceProduct OrderDeliveryServiceProduct::fromTallyraCore(const api::DeliveryServiceResponseSchema& wire)
{
    OrderDeliveryServiceProduct model;
    TALLYRA_FIELDS_FROM_WIRE(productUid, serviceProducts, freightServiceProducts);
    return model;
}

QList<ServiceProductWithType> OrderDeliveryServiceProduct::allServiceProductsWithType() const
{
    QList<ServiceProductWithType> all;
    // A product in both lists appears twice, once per type.
    for (const StoreProduct& p : serviceProducts)
        all.append({p, OrderDeliveryServiceProductTypeENUM::value});
    for (const StoreProduct& p : freightServiceProducts)
        all.append({p, OrderDeliveryServiceProductTypeENUM::freight});
    return all;
}

bool OrderDeliveryServiceProduct::isServiceProductPartOf(const ServiceProduct& service) const
{
    // A service is tied to the product it was chosen for, so the same service uid under another
    // product doesn't count.
    if (productUid != service.itemProductUid)
        return false;
    switch (service.serviceType) {
    case ServiceTypeENUM::value:
        return offersServiceProduct(serviceProducts, service.productUid);
    case ServiceTypeENUM::freight:
        return offersServiceProduct(freightServiceProducts, service.productUid);
    }
    // Reached for a service type other than the two above, which counts as not offered.
    return false;
}

OrderDeliveryServiceListResponse
OrderDeliveryServiceListResponse::fromTallyraCore(const api::DeliveryServiceListResponse& wire)
{
    OrderDeliveryServiceListResponse model;
    TALLYRA_FIELDS_FROM_WIRE(items, information, errors);
    return model;
}

} // namespace tallyra
