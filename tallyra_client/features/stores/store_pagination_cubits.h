#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "data/models/store.h"
#include "data/models/tallyra_user.h"
#include "data/models/warehouse/warehouse.h"
#include "data/repository/store_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/pagination_search_cubit.h"

namespace tallyra {

// The tenant's stores of the device store's organisation, page by page, for the reports' store
// choice. The search text is not used.
class StorePaginationCubit final : public PaginationSearchCubit<Store, StoreListResponse, NoFilter> {
public:
    static std::shared_ptr<StorePaginationCubit> create(TallyraUser user, StoreRepository stores);
    StorePaginationCubit(TallyraUser user, StoreRepository stores);

protected:
    QCoro::Task<StoreListResponse> fetchQuery(qint64 pageNumber, std::optional<QString> query) override;

private:
    TallyraUser m_user;
    StoreRepository m_stores;
};

// The warehouses of one store, page by page, for the warehouse history's warehouse choice.
class WarehousePaginationCubit final : public PaginationSearchCubit<Warehouse, WarehouseListResponse, NoFilter> {
public:
    static std::shared_ptr<WarehousePaginationCubit> create(QString storeUid, TallyraUser user,
                                                            WarehouseRepository warehouses);
    WarehousePaginationCubit(QString storeUid, TallyraUser user, WarehouseRepository warehouses);

protected:
    QCoro::Task<WarehouseListResponse> fetchQuery(qint64 pageNumber, std::optional<QString> query) override;

private:
    QString m_storeUid;
    TallyraUser m_user;
    WarehouseRepository m_warehouses;
};

} // namespace tallyra
