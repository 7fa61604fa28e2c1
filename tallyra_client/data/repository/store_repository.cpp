#include "data/repository/store_repository.h"

#include "data/models/store.h"
#include "data/models/store/store_address.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/StoreAddressListResponse.h"
#include "tallyra_api/gen/StoreListResponse.h"

namespace tallyra {

StoreRepository::StoreRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<Store> StoreRepository::getStoreDetails(QString storeUid, QString tenantUid) const
{
    return guarded<Store>([coreApi = m_api, storeUid, tenantUid]() -> QCoro::Task<Store> {
        auto call = coreApi->getStore(tenantUid, storeUid);
        const auto wire = co_await std::move(call);
        co_return Store::fromTallyraCore(wire);
    });
}

QCoro::Task<StoreAddressListResponse> StoreRepository::listStoreAddresses(QString storeUid, QString tenantUid) const
{
    return guarded<StoreAddressListResponse>(
        [coreApi = m_api, storeUid, tenantUid]() -> QCoro::Task<StoreAddressListResponse> {
            auto call = coreApi->listStoreAddresses(tenantUid, storeUid);
            const auto wire = co_await std::move(call);
            co_return StoreAddressListResponse::fromTallyraCore(wire);
        });
}

QCoro::Task<StoreListResponse> StoreRepository::listStores(QString tenantUid, StoreListOptions options) const
{
    return guarded<StoreListResponse>([coreApi = m_api, tenantUid, options]() -> QCoro::Task<StoreListResponse> {
        auto call = coreApi->listStores(tenantUid, options.storeOrganizationUid, options.pageNumber, options.pageSize,
                                        options.sortBy);
        const auto wire = co_await std::move(call);
        co_return StoreListResponse::fromTallyraCore(wire);
    });
}

} // namespace tallyra
