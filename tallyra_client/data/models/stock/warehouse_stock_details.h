#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct WarehouseStockDetailsResponseSchema;
}

namespace tallyra {

struct WarehouseAccess;

// One warehouse's stock of one product; quantities in hundredths.
struct WarehouseStockDetails {
    QString storeUid;
    QString storeName;
    QString warehouseUid;
    QString warehouseName;
    qint64 quantityStock = 0;
    qint64 quantityReserved = 0;
    QString locationLabel;

    static WarehouseStockDetails fromTallyraCore(const api::WarehouseStockDetailsResponseSchema& wire);
    // A row without stock for a warehouse the store may use.
    static WarehouseStockDetails fromWarehouseAccess(const WarehouseAccess& access);

    bool operator==(const WarehouseStockDetails&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const WarehouseStockDetails& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
