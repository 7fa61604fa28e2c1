#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "data/models/stock/stock_log_reference.h"
#include "data/models/stock/warehouse_product_stock_log.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct WarehouseStockLogListResponse;
struct WarehouseStockLogResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// One movement in a store's warehouses: before, change and after, who made it and what caused
// it. Quantities in hundredths, money in minor units.
struct WarehouseStockLog {
    QString storeUid;
    QString storeName;
    QString warehouseUid;
    QString warehouseName;
    TALLYRA_STOCK_MOVEMENT_FIELDS
    QString productUid;
    QString productName;
    QString productSku;
    TransactionTypeENUM transactionType = TransactionTypeENUM::unknown;

    static WarehouseStockLog fromTallyraCore(const api::WarehouseStockLogResponseSchema& wire);

    bool operator==(const WarehouseStockLog&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const WarehouseStockLog& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct WarehouseStockLogListResponse : BaseListResponse<WarehouseStockLog> {
    static WarehouseStockLogListResponse fromTallyraCore(const api::WarehouseStockLogListResponse& wire);
};

} // namespace tallyra
