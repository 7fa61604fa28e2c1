#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct StockLogSearchRequestSchema;
}

namespace tallyra {

// The movements of one product in one warehouse in a period.
struct WarehouseProductStockLogSearch {
    api::DateTime fromDateTime;
    api::DateTime toDateTime;
    // Never set.
    std::optional<QString> serialnumber;
    // Never set.
    std::optional<QString> tenantUserUid;

    api::StockLogSearchRequestSchema toTallyraCore() const;

    bool operator==(const WarehouseProductStockLogSearch&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const WarehouseProductStockLogSearch& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
