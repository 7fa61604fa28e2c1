#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct WarehouseStockLogRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// The movements of a store's warehouses in a period; the date-times go in the zone they are given.
struct WarehouseStockLogSearch {
    api::DateTime fromDateTime;
    api::DateTime toDateTime;
    QList<QString> warehouseUids;
    QList<TransactionTypeENUM> transactionTypes;

    api::WarehouseStockLogRequestSchema toTallyraCore() const;

    bool operator==(const WarehouseStockLogSearch&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const WarehouseStockLogSearch& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
