#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "data/models/stock/stock_log_reference.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct StockLogListResponse;
struct StockLogResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// One product's movement in one warehouse. Quantities in hundredths, money in minor units.
struct WarehouseProductStockLog {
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
    TransactionTypeENUM transactionType = TransactionTypeENUM::unknown;

    static WarehouseProductStockLog fromTallyraCore(const api::StockLogResponseSchema& wire);

    bool operator==(const WarehouseProductStockLog&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const WarehouseProductStockLog& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct WarehouseProductStockLogListResponse : BaseListResponse<WarehouseProductStockLog> {
    static WarehouseProductStockLogListResponse fromTallyraCore(const api::StockLogListResponse& wire);
};

} // namespace tallyra
