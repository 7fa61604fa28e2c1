#pragma once

#include <QString>
#include <optional>

namespace tallyra {

// Names of one product's stock in a warehouse for warehouse pickers. The templates take any
// stock record with storeUid, storeName and warehouseName, and the uid of the device's store.
namespace WarehouseStockDetailsX {

// The warehouse name without the store's name in front ("North Back room" of North: "Back room").
QString warehouseNameWithoutStore(const QString& warehouseName, const QString& storeName);

// None for the device's own store, else the store name.
template <class Details>
std::optional<QString> selectWarehouseItemStoreName(const Details& d, const QString& ownStoreUid)
{
    if (d.storeUid == ownStoreUid)
        return std::nullopt;
    return d.storeName;
}

template <class Details>
QString selectWarehouseItemName(const Details& d, const QString& ownStoreUid)
{
    if (d.storeUid == ownStoreUid)
        return d.warehouseName;
    return warehouseNameWithoutStore(d.warehouseName, d.storeName);
}

// "North - Back room" for another store's warehouse; the warehouse name alone for the own store.
template <class Details>
QString selectWarehouseItemLabel(const Details& d, const QString& ownStoreUid)
{
    if (d.storeUid == ownStoreUid)
        return d.warehouseName;
    return d.storeName + QStringLiteral(" - ") + warehouseNameWithoutStore(d.warehouseName, d.storeName);
}

} // namespace WarehouseStockDetailsX

} // namespace tallyra
