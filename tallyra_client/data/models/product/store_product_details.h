#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct StoreProductDetailsSchema;
struct StoreProductSOADetailsSchema;
struct StoreProductWarehouseStockDetailsSchema;
} // namespace tallyra::api

namespace tallyra {

// One warehouse's figures for a store product. Quantities in hundredths, money in minor units.
struct StoreProductWarehouseStockDetailsSchema {
    qint64 grossProfitAmount = 0;
    qint64 grossProfitPercentage = 0;
    qint64 costPrice = 0;
    qint64 quantityReserved = 0;
    qint64 quantityStock = 0;
    QString storeUid;
    QString storeName;
    QString warehouseUid;
    QString warehouseName;
    std::optional<QString> locationLabel;

    static StoreProductWarehouseStockDetailsSchema
    fromTallyraCore(const api::StoreProductWarehouseStockDetailsSchema& wire);

    bool hasLocationLabel() const { return locationLabel && !locationLabel->isEmpty(); }

    bool operator==(const StoreProductWarehouseStockDetailsSchema&) const = default;
    std::size_t hash() const;
};

// One subsidy amount of a store product.
struct StoreProductSOADetailsSchema {
    QString soaUid;
    QString soaName;
    qint64 amount = 0;
    api::DateTime fromDateTime;
    api::DateTime toDateTime;
    QString soaAmountUid;

    static StoreProductSOADetailsSchema fromTallyraCore(const api::StoreProductSOADetailsSchema& wire);

    bool operator==(const StoreProductSOADetailsSchema&) const = default;
    std::size_t hash() const;
};

// The figures of one store for a product: prices, cost, campaign, gross profit, stock per
// warehouse and subsidies. Quantities in hundredths, money in minor units.
struct StoreProductDetails {
    qint64 grossProfitAmount = 0;
    qint64 grossProfitPercentage = 0;
    qint64 costPrice = 0;
    qint64 price = 0;
    qint64 quantityReserved = 0;
    qint64 quantityStock = 0;
    qint64 quantityOrdered = 0;
    qint64 campaignPrice = 0;
    QString campaignName;
    QList<StoreProductWarehouseStockDetailsSchema> warehouseStockDetails;
    QList<StoreProductSOADetailsSchema> soaAmounts;

    static StoreProductDetails fromTallyraCore(const api::StoreProductDetailsSchema& wire);
    // Every number 0, no campaign name, no rows.
    static StoreProductDetails empty() { return {}; }

    bool operator==(const StoreProductDetails&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const StoreProductWarehouseStockDetailsSchema& v, std::size_t seed = 0)
{
    return v.hash() ^ seed;
}
inline std::size_t qHash(const StoreProductSOADetailsSchema& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const StoreProductDetails& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
