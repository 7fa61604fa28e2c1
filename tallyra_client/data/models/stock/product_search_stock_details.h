#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "data/base_list_response.h"
#include "data/models/stock/warehouse_stock_details.h"

namespace tallyra::api {
struct ProductSearchStockDetailsSchema;
struct ProductSearchStockResponse;
} // namespace tallyra::api

namespace tallyra {

// One product's stock over several warehouses; quantities in hundredths.
struct ProductSearchStockDetails {
    QString productUid;
    QString productName;
    QString productSku;
    QList<WarehouseStockDetails> warehouseStockDetails;
    qint64 totalQuantityStock = 0;
    qint64 totalQuantityReserved = 0;

    static ProductSearchStockDetails fromTallyraCore(const api::ProductSearchStockDetailsSchema& wire);

    bool operator==(const ProductSearchStockDetails&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductSearchStockDetails& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ProductSearchStockListResponse : BaseListResponse<ProductSearchStockDetails> {
    static ProductSearchStockListResponse fromTallyraCore(const api::ProductSearchStockResponse& wire);

    // The first item of the product; none when the page has none.
    std::optional<ProductSearchStockDetails> getStockForProduct(const QString& productUid) const;
};

} // namespace tallyra
