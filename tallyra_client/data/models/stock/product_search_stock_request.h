#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

namespace tallyra::api {
struct ProductSearchStockRequestSchema;
}

namespace tallyra {

// The stock of several products in chosen warehouses or in a whole store.
struct ProductSearchStockRequest {
    QList<QString> productUids;
    // Never set.
    std::optional<QList<QString>> productSkus;
    std::optional<QList<QString>> storeUids;
    QList<QString> warehouseUids;

    api::ProductSearchStockRequestSchema toTallyraCore() const;

    bool operator==(const ProductSearchStockRequest&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductSearchStockRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
