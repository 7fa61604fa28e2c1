#pragma once

#include <QString>

namespace tallyra {

struct OrderItem;
struct WarehouseStockDetails;

// A warehouse as its name and uid.
struct WarehouseInfo {
    QString name;
    QString uid;

    static WarehouseInfo fromWarehouseStockDetails(const WarehouseStockDetails& details);
    static WarehouseInfo fromOrderItem(const OrderItem& item);
    bool operator==(const WarehouseInfo&) const = default;
};

} // namespace tallyra
