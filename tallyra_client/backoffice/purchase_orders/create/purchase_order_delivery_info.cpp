/*
 * Holds the delivery address as four plain texts, filled from a store or a stored address,
 * compared with one, and changed by making a copy.
 */
#include "backoffice/purchase_orders/create/purchase_order_delivery_info.h"

#include "data/models/store.h"
#include "data/models/store/store_address.h"

namespace tallyra {

PurchaseOrderDeliveryInfo PurchaseOrderDeliveryInfo::fromStore(const Store& store)
{
    // The braces fill the members in the order they are declared: name, address, city, postal
    // code.
    return {store.name, store.address, store.city, store.postalCode};
}

PurchaseOrderDeliveryInfo PurchaseOrderDeliveryInfo::fromStoreAddress(const std::optional<StoreAddress>& address)
{
    if (!address)
        return {};
    return {address->companyName, address->address, address->city, address->postalCode};
}

bool PurchaseOrderDeliveryInfo::matchesStoreAddress(const StoreAddress& a) const
{
    return name == a.companyName && address == a.address && city == a.city && postalCode == a.postalCode;
}

PurchaseOrderDeliveryInfo PurchaseOrderDeliveryInfo::copyWith(std::optional<QString> address_,
                                                              std::optional<QString> city_,
                                                              std::optional<QString> name_,
                                                              std::optional<QString> postalCode_) const
{
    // An empty text counts as given and clears the field; std::nullopt is what keeps it. The
    // parameters start with the address, the members with the name.
    return {name_.value_or(name), address_.value_or(address), city_.value_or(city), postalCode_.value_or(postalCode)};
}

} // namespace tallyra
