#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "data/models/stock/stock_log_reference.h"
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
    qint64 costDelta = 0;
    qint64 costNew = 0;
    qint64 costOrigin = 0;
    api::DateTime createdAt;
    qint64 quantityDelta = 0;
    qint64 quantityNew = 0;
    qint64 quantityNotAvailable = 0;
    qint64 quantityOrigin = 0;
    qint64 reference = 0;
    StockLogReference referenceDetails;
    QString serialnumber;
    QString tenantUserUid;
    QString tenantUserName;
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
