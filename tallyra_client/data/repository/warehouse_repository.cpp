/*
 * Reads warehouses, the access a store has to them, and the serial numbers held in them, and
 * checks a single serial number. Access lists and serial numbers each have a single-page read and
 * a collecting read that calls it through collectAllPages with a page bound. The access page lives
 * in a free function taking the CoreApi pointer, so the member read and the static collector can
 * share it. Where an argument must be converted or fixed, the call is written out inside guarded;
 * the plain warehouse reads use callApi.
 */
#include "data/repository/warehouse_repository.h"

#include "data/models/stock/stock_detail.h"
#include "data/models/warehouse/warehouse.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AvailabilityTypeENUM.h"
#include "tallyra_api/gen/MyWarehouseAccessListResponse.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/StockDetailListResponse.h"
#include "tallyra_api/gen/WarehouseListResponse.h"
#include "tallyra_api/gen/WarehouseResponseSchema.h"

namespace tallyra {

namespace {

// Takes the API as a shared pointer because the static collector has no repository to read m_api
// from. The lambda copies that pointer, which keeps the CoreApi alive for as long as the lambda
// exists.
QCoro::Task<WarehouseAccessListResponse> warehouseAccessPage(std::shared_ptr<const api::CoreApi> coreApi,
                                                             QString storeUid, QString tenantUid,
                                                             std::optional<WarehouseAccessRoleENUM> role,
                                                             std::optional<qint64> pageNumber,
                                                             std::optional<qint64> pageSize)
{
    return guarded<WarehouseAccessListResponse>(
        [coreApi, storeUid, tenantUid, role, pageNumber, pageSize]() -> QCoro::Task<WarehouseAccessListResponse> {
            std::optional<api::WarehouseAccessRoleENUM> wireRole;
            // wireRole stays empty when no role is given, so the call carries no role filter.
            if (role)
                wireRole = toTallyraCoreEnum(*role);
            auto call = coreApi->listWarehouseAccess(tenantUid, storeUid, wireRole, pageNumber, pageSize);
            const auto wire = co_await std::move(call);
            co_return WarehouseAccessListResponse::fromTallyraCore(wire);
        });
}

} // namespace

QCoro::Task<WarehouseAccessListResponse>
WarehouseRepository::listWarehouseAccess(QString storeUid, QString tenantUid,
                                         std::optional<WarehouseAccessRoleENUM> role, std::optional<qint64> pageNumber,
                                         std::optional<qint64> pageSize) const
{
    // Paging values pass through unchanged, so absent ones reach CoreApi as absent; the fixed page
    // size applies just to the collecting read.
    return warehouseAccessPage(m_api, storeUid, tenantUid, role, pageNumber, pageSize);
}

// A coroutine with by-value parameters: they are kept in its frame, so they remain valid while it
// waits for pages. References here could dangle after the first suspension.
QCoro::Task<QList<WarehouseAccess>> WarehouseRepository::collectWarehouseAccess(std::shared_ptr<const api::CoreApi> api,
                                                                                QString storeUid, QString tenantUid,
                                                                                WarehouseAccessRoleENUM role)
{
    auto task = collectAllPages<WarehouseAccessListResponse>(
        [api, storeUid, tenantUid, role](qint64 pageNumber) {
            // Role and page size must be the same for each page, or the pages would not fit
            // together. With 100 entries a page and a bound of 20, the collection covers at most
            // 2,000 entries.
            return warehouseAccessPage(api, storeUid, tenantUid, role, pageNumber, accessPageSize);
        },
        accessPagesBound);
    QList<WarehouseAccess> all = co_await std::move(task);
    co_return all;
}

QCoro::Task<QList<WarehouseAccess>> WarehouseRepository::listAllWarehouseAccess(QString storeUid,
                                                                                QString tenantUid) const
{
    // The role is fixed to deliver; for another role, call collectWarehouseAccess directly.
    return collectWarehouseAccess(m_api, storeUid, tenantUid, WarehouseAccessRoleENUM::deliver);
}

QCoro::Task<WarehouseListResponse> WarehouseRepository::listWarehouses(QString storeUid, QString tenantUid,
                                                                       std::optional<qint64> pageNumber,
                                                                       std::optional<qint64> pageSize) const
{
    return callApi<WarehouseListResponse>(&api::CoreApi::listWarehouses, tenantUid, storeUid, pageNumber, pageSize);
}

QCoro::Task<Warehouse> WarehouseRepository::getWarehouse(QString storeUid, QString tenantUid,
                                                         QString warehouseUid) const
{
    return callApi<Warehouse>(&api::CoreApi::getWarehouse, tenantUid, storeUid, warehouseUid);
}

QCoro::Task<StockDetailListResponse>
WarehouseRepository::listSerialNumbersForProductInWarehouse(qint64 pageNumber, QString productUid, QString storeUid,
                                                            QString tenantUid, QString warehouseUid) const
{
    return guarded<StockDetailListResponse>([coreApi = m_api, pageNumber, productUid, storeUid, tenantUid,
                                             warehouseUid]() -> QCoro::Task<StockDetailListResponse> {
        // The ascending direction is fixed because consecutive pages need one common order; if it
        // changed between requests, entries could be repeated or skipped.
        auto call = coreApi->listSerialNumbersForProductInWarehouse(tenantUid, storeUid, warehouseUid, productUid,
                                                                    pageNumber, api::SortDirectionENUM::asc);
        const auto wire = co_await std::move(call);
        co_return StockDetailListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<QList<StockDetail>>
WarehouseRepository::listAllSerialNumbersForProductInWarehouse(QString productUid, QString storeUid, QString tenantUid,
                                                               QString warehouseUid) const
{
    // Later pages are requested after a suspension, when the original repository may be gone, so
    // the lambda works on its own copy. At 100 serial numbers a page, the bound of 100 pages
    // allows 10,000.
    auto task = collectAllPages<StockDetailListResponse>(
        [self = *this, productUid, storeUid, tenantUid, warehouseUid](qint64 pageNumber) {
            return self.listSerialNumbersForProductInWarehouse(pageNumber, productUid, storeUid, tenantUid,
                                                               warehouseUid);
        },
        serialNumberPagesBound);
    QList<StockDetail> all = co_await std::move(task);
    co_return all;
}

QCoro::Task<void> WarehouseRepository::checkAvailableSerialnumber(AvailabilityTypeENUM availabilityType,
                                                                  QString productUid, QString serialNumber,
                                                                  QString storeUid, QString tenantUid,
                                                                  QString warehouseUid) const
{
    return guarded<void>([coreApi = m_api, availabilityType, productUid, serialNumber, storeUid, tenantUid,
                          warehouseUid]() -> QCoro::Task<void> {
        // Anything other than deliver is sent as receive, so a value added to the app's enum would
        // also go out as receive until it is mapped here.
        const api::AvailabilityTypeENUM direction = availabilityType == AvailabilityTypeENUM::deliver
            ? api::AvailabilityTypeENUM::deliver
            : api::AvailabilityTypeENUM::receive;
        auto call =
            coreApi->checkAvailableSerial(tenantUid, storeUid, warehouseUid, productUid, serialNumber, direction);
        // There is no answer to convert; completing the await is the whole result.
        co_await std::move(call);
    });
}

} // namespace tallyra
