#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct WarehouseNameResponseSchema;
}

namespace tallyra {

// The short reference to a warehouse that other records carry.
struct WarehouseRef {
    QString warehouseUid;
    QString name;

    static WarehouseRef fromTallyraCore(const api::WarehouseNameResponseSchema& wire);

    bool operator==(const WarehouseRef&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const WarehouseRef& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
