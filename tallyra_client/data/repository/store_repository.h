/*
 * Declares read-only access to a tenant's stores, where a list call can be narrowed to one
 * organisation and paged.
 */
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"
#include "data/repository/list_page_options.h"

namespace tallyra {

// Forward declarations are enough to name the task results here; code that awaits a result needs
// the complete type from the model headers.
struct Store;
struct StoreAddressListResponse;
struct StoreListResponse;

// Which stores; everything absent is not sent.
struct StoreListOptions : PageOptions {
    std::optional<QString> storeOrganizationUid;
};

// The tenant's stores and their addresses.
class StoreRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<Store> getStoreDetails(QString storeUid, QString tenantUid) const;
    QCoro::Task<StoreAddressListResponse> listStoreAddresses(QString storeUid, QString tenantUid) const;
    QCoro::Task<StoreListResponse> listStores(QString tenantUid, StoreListOptions options = {}) const;
};

} // namespace tallyra
