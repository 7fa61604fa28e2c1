#pragma once

#include <QList>
#include <QString>
#include <cstddef>

namespace tallyra::api {
struct MoveStockRequestSchema;
}

namespace tallyra {

// Moves stock of one product from the warehouse of the call to another warehouse.
struct MoveStockRequest {
    // Hundredths (one piece is 100).
    qint64 quantity = 0;
    QList<QString> serialnumbers;
    // The target warehouse.
    QString warehouseUid;

    api::MoveStockRequestSchema toTallyraCore() const;

    bool operator==(const MoveStockRequest&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const MoveStockRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
