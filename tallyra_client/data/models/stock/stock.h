#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"

namespace tallyra::api {
struct NullableStockResponseSchema;
struct StockListResponse;
struct StockResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// The stock line of one product in one warehouse. Quantities in hundredths, money in minor units.
struct Stock {
    QString storeUid;
    QString storeName;
    qint64 averageCost = 0;
    QString locationLabel;
    qint64 maxStockLevel = 0;
    qint64 minStockLevel = 0;
    qint64 price = 0;
    QString productUid;
    QString productName;
    QString productSku;
    qint64 quantityReserved = 0;
    qint64 quantityStock = 0;
    QString warehouseUid;
    QString warehouseName;

    static Stock fromTallyraCore(const api::StockResponseSchema& wire);
    // The answer of a stock change carries no price and no product name: 0 and empty.
    static Stock fromTallyraCoreNullable(const api::NullableStockResponseSchema& wire);

    bool operator==(const Stock&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const Stock& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct StockListResponse : BaseListResponse<Stock> {
    static StockListResponse fromTallyraCore(const api::StockListResponse& wire);
};

} // namespace tallyra
