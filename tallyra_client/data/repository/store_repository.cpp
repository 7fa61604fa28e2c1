/*
 * Turns store lookups into CoreApi calls and hands the answers back as app models in QCoro tasks;
 * two reads pass a member pointer to callApi, while the list read unpacks its options in a lambda
 * of its own.
 */
#include "data/repository/store_repository.h"

#include "data/models/store.h"
#include "data/models/store/store_address.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/StoreAddressListResponse.h"
#include "tallyra_api/gen/StoreListResponse.h"

namespace tallyra {

QCoro::Task<Store> StoreRepository::getStoreDetails(QString storeUid, QString tenantUid) const
{
    // CoreApi takes the tenant before the store, the reverse of this method's parameters; both are
    // QStrings, so a swap would still compile.
    return callApi<Store>(&api::CoreApi::getStore, tenantUid, storeUid);
}

QCoro::Task<StoreAddressListResponse> StoreRepository::listStoreAddresses(QString storeUid, QString tenantUid) const
{
    return callApi<StoreAddressListResponse>(&api::CoreApi::listStoreAddresses, tenantUid, storeUid);
}

QCoro::Task<StoreListResponse> StoreRepository::listStores(QString tenantUid, StoreListOptions options) const
{
    // This method returns before the answer arrives, so the lambda copies its parameters and m_api
    // rather than referring to them.
    return guarded<StoreListResponse>([coreApi = m_api, tenantUid, options]() -> QCoro::Task<StoreListResponse> {
        auto call = coreApi->listStores(tenantUid, options.storeOrganizationUid, options.pageNumber, options.pageSize,
                                        options.sortBy);
        const auto wire = co_await std::move(call);
        co_return StoreListResponse::fromTallyraCore(wire);
    });
}

} // namespace tallyra
