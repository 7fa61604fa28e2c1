#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

namespace tallyra::api {
struct AdjustStockRequestSchema;
}

namespace tallyra {

// One change of one product's stock in one warehouse: a signed change, a new quantity (with an
// optional average cost) or a new average cost alone. Quantities in hundredths, money in minor
// units.
struct AdjustStockRequest {
    std::optional<qint64> averageCost;
    // The new stock quantity.
    std::optional<qint64> quantity;
    // The signed change.
    std::optional<qint64> changeQuantity;
    std::optional<QString> reason;
    // Asked for products that need serial numbers on receipt; else empty.
    QList<QString> serialnumbers;

    api::AdjustStockRequestSchema toTallyraCore() const;

    bool operator==(const AdjustStockRequest&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const AdjustStockRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
