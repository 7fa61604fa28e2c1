#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"

namespace tallyra::api {
struct MyWarehouseAccessListResponse;
struct MyWarehouseAccessResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// One warehouse that a store may use for one role.
struct WarehouseAccess {
    WarehouseAccessRoleENUM role = WarehouseAccessRoleENUM::unknown;
    QString storeUid;
    QString storeName;
    QString warehouseUid;
    QString warehouseName;
    QString warehouseAccessUid;

    static WarehouseAccess fromTallyraCore(const api::MyWarehouseAccessResponseSchema& wire);

    // Whether the warehouse belongs to the device's store.
    bool isLocalWarehouse(const QString& deviceStoreUid) const;

    bool operator==(const WarehouseAccess&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const WarehouseAccess& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct WarehouseAccessListResponse : BaseListResponse<WarehouseAccess> {
    static WarehouseAccessListResponse fromTallyraCore(const api::MyWarehouseAccessListResponse& wire);
};

} // namespace tallyra
