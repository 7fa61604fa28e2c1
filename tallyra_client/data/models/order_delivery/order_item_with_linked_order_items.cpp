/*
 * Hashes an order line together with its linked lines, the two members that equality compares.
 */
#include "data/models/order_delivery/order_item_with_linked_order_items.h"

#include "data/models/model_hash.h"

namespace tallyra {

std::size_t OrderItemWithLinkedOrderItems::hash() const
{
    return model_hash::fields("OrderItemWithLinkedOrderItems", orderItem, linkedOrderItems);
}

} // namespace tallyra
