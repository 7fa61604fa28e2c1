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

// The figures of one stock movement and who made it, in a product's and in a store's stock log.
#define TALLYRA_STOCK_MOVEMENT_FIELDS                                                                                  \
    qint64 costDelta = 0;                                                                                              \
    qint64 costNew = 0;                                                                                                \
    qint64 costOrigin = 0;                                                                                             \
    api::DateTime createdAt;                                                                                           \
    qint64 quantityDelta = 0;                                                                                          \
    qint64 quantityNew = 0;                                                                                            \
    qint64 quantityNotAvailable = 0;                                                                                   \
    qint64 quantityOrigin = 0;                                                                                         \
    qint64 reference = 0;                                                                                              \
    StockLogReference referenceDetails;                                                                                \
    QString serialnumber;                                                                                              \
    QString tenantUserUid;                                                                                             \
    QString tenantUserName;

// One product's movement in one warehouse. Quantities in hundredths, money in minor units.
struct WarehouseProductStockLog {
    TALLYRA_STOCK_MOVEMENT_FIELDS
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
