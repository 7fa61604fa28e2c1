#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct StockDetailListResponse;
struct StockDetailResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// One serial-numbered unit in stock.
struct StockDetail {
    // Minor units.
    std::optional<qint64> costPrice;
    api::DateTime createdAt;
    // None while the unit has not left.
    std::optional<api::DateTime> deliveredAt;
    api::DateTime lastModifiedAt;
    // The unit's last movement.
    TransactionTypeENUM transactionType = TransactionTypeENUM::unknown;
    api::DateTime receivedAt;
    QString serialnumber;

    static StockDetail fromTallyraCore(const api::StockDetailResponseSchema& wire);

    bool operator==(const StockDetail&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const StockDetail& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct StockDetailListResponse : BaseListResponse<StockDetail> {
    static StockDetailListResponse fromTallyraCore(const api::StockDetailListResponse& wire);
};

} // namespace tallyra
