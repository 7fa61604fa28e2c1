/*
 * Feeds the store and warehouse choices one page at a time. Each cubit keeps its own user and
 * repository, and its fetchQuery turns a page number into one list request, with the page size
 * read from the cubit's state. The create functions hand out shared pointers, and fetchQuery leans
 * on that shared ownership while a request is running.
 */
#include "features/stores/store_pagination_cubits.h"

#include "data/device/device_manager.h"

namespace tallyra {

StorePaginationCubit::StorePaginationCubit(TallyraUser user, StoreRepository stores)
    : PaginationSearchCubit(NoFilter{}), m_user(std::move(user)), m_stores(std::move(stores))
{}

std::shared_ptr<StorePaginationCubit> StorePaginationCubit::create(TallyraUser user, StoreRepository stores)
{
    return std::make_shared<StorePaginationCubit>(std::move(user), std::move(stores));
}

QCoro::Task<StoreListResponse> StorePaginationCubit::fetchQuery(qint64 pageNumber, std::optional<QString>)
{
    // Held in the coroutine frame, so the cubit and its repository outlast the await even when the
    // last outside owner lets go.
    auto self = selfPtr(this);
    const DeviceManager& device = DeviceManager::instance();
    StoreListOptions options;
    // Without device info the uid is a null string and the request still goes out.
    options.storeOrganizationUid = device.hasDeviceInfo() ? device.deviceInfo().storeInfo.organizationUid : QString();
    options.pageNumber = pageNumber;
    options.pageSize = state().pageSize;
    auto call = m_stores.listStores(m_user.tenantUid, options);
    co_return co_await std::move(call);
}

WarehousePaginationCubit::WarehousePaginationCubit(QString storeUid, TallyraUser user, WarehouseRepository warehouses)
    : PaginationSearchCubit(NoFilter{}), m_storeUid(std::move(storeUid)), m_user(std::move(user)),
      m_warehouses(std::move(warehouses))
{}

std::shared_ptr<WarehousePaginationCubit> WarehousePaginationCubit::create(QString storeUid, TallyraUser user,
                                                                           WarehouseRepository warehouses)
{
    return std::make_shared<WarehousePaginationCubit>(std::move(storeUid), std::move(user), std::move(warehouses));
}

QCoro::Task<WarehouseListResponse> WarehousePaginationCubit::fetchQuery(qint64 pageNumber, std::optional<QString>)
{
    auto self = selfPtr(this);
    auto call = m_warehouses.listWarehouses(m_storeUid, m_user.tenantUid, pageNumber, qint64(state().pageSize));
    co_return co_await std::move(call);
}

} // namespace tallyra
