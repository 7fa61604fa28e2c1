/*
 * Tells whether an order line is the chosen service of a main line, and hashes the choice over the
 * members that equality compares.
 */
#include "data/models/order_delivery/service_product.h"

#include <algorithm>

#include "data/models/model_hash.h"
#include "data/models/order/order_item.h"

namespace tallyra {

bool ServiceProduct::isEqualToOrderItem(const OrderItem& item) const
{
    if (item.productUid != productUid)
        return false;
    // Stays unknown for a service type outside the two cases; the check after the switch then
    // answers false, so links of unknown type never match.
    OrderLinkTypeResponseENUM linkType = OrderLinkTypeResponseENUM::unknown;
    switch (serviceType) {
    case ServiceTypeENUM::freight:
        linkType = OrderLinkTypeResponseENUM::freightService;
        break;
    case ServiceTypeENUM::value:
        linkType = OrderLinkTypeResponseENUM::service;
        break;
    }
    if (linkType == OrderLinkTypeResponseENUM::unknown)
        return false;
    // One matching link is enough, and a line without links gives false.
    return std::any_of(item.orderLinks.begin(), item.orderLinks.end(), [&](const OrderLinkType& link) {
        return link.type == linkType && link.orderItemUid == orderItemUid;
    });
}

std::size_t ServiceProduct::hash() const
{
    return model_hash::fields("ServiceProduct", orderItemUid, itemProductUid, quantity, productUid, name, serviceType);
}

} // namespace tallyra
