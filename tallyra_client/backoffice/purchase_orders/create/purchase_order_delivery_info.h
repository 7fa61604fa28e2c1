#pragma once

#include <QString>
#include <optional>

namespace tallyra {

struct Store;
struct StoreAddress;

// The delivery address of a new purchase order, typed in or copied from a store or its address.
struct PurchaseOrderDeliveryInfo {
    // The receiver, a company name.
    QString name;
    QString address;
    QString city;
    QString postalCode;

    static PurchaseOrderDeliveryInfo fromStore(const Store& store);
    // All four empty for none.
    static PurchaseOrderDeliveryInfo fromStoreAddress(const std::optional<StoreAddress>& address);
    // All four texts equal, exactly.
    bool matchesStoreAddress(const StoreAddress& address) const;
    // A field not given keeps its value.
    PurchaseOrderDeliveryInfo copyWith(std::optional<QString> address, std::optional<QString> city,
                                       std::optional<QString> name, std::optional<QString> postalCode) const;

    bool operator==(const PurchaseOrderDeliveryInfo&) const = default;
};

} // namespace tallyra
