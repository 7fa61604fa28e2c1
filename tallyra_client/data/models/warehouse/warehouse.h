/*
 * Declares a warehouse as a comparable, hashable value, and the list response that carries such
 * values.
 */
#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
// Forward declarations are enough, as the wire types appear here only as references.
struct WarehouseListResponse;
struct WarehouseResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A warehouse of a store.
struct Warehouse {
    api::DateTime createdAt;
    QString externalId;
    api::DateTime lastModifiedAt;
    QString name;
    QString warehouseUid;

    static Warehouse fromTallyraCore(const api::WarehouseResponseSchema& wire);

    bool operator==(const Warehouse&) const = default;
    std::size_t hash() const;
};

// Equal warehouses must give equal hashes for the same seed.
inline std::size_t qHash(const Warehouse& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct WarehouseListResponse : BaseListResponse<Warehouse> {
    static WarehouseListResponse fromTallyraCore(const api::WarehouseListResponse& wire);
};

} // namespace tallyra
