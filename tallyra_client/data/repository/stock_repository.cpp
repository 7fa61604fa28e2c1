/*
 * Reads and changes product stock through the core API and builds a per-warehouse view of it for
 * display. Most methods are a single request whose answer is converted to the client's models. The
 * view takes more steps: it settles the warehouses, asks for their stock, adds rows for warehouses
 * the answer leaves out, sorts the rows and stores them per product in an ordered list of pairs
 * that is searched like a map. Sorting reads the device's store from the shared DeviceManager, so
 * that has to be set up before a view with rows is built.
 */
#include "data/repository/stock_repository.h"

#include <algorithm>

#include "data/device/device_manager.h"
#include "data/models/stock/adjust_stock_request.h"
#include "data/models/stock/move_stock_request.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/stock/stock.h"
#include "data/models/stock/warehouse_product_stock_log.h"
#include "data/models/stock/warehouse_product_stock_log_search.h"
#include "data/models/stock/warehouse_stock_log.h"
#include "data/models/stock/warehouse_stock_log_search.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/repository/repository_frame.h"
#include "data/repository/warehouse_repository.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AdjustStockRequestSchema.h"
#include "tallyra_api/gen/MoveStockRequestSchema.h"
#include "tallyra_api/gen/NullableStockResponseSchema.h"
#include "tallyra_api/gen/ProductSearchStockRequestSchema.h"
#include "tallyra_api/gen/ProductSearchStockResponse.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/StockListResponse.h"
#include "tallyra_api/gen/StockLogListResponse.h"
#include "tallyra_api/gen/StockLogSearchRequestSchema.h"
#include "tallyra_api/gen/StockResponseSchema.h"
#include "tallyra_api/gen/WarehouseStockLogListResponse.h"
#include "tallyra_api/gen/WarehouseStockLogRequestSchema.h"

namespace tallyra {

// Searches the entries from the front. An empty optional and an empty list differ: the list means
// that the product has an entry without rows. Stopping at the first match is enough as long as
// entries are filled through insert, which keeps one entry per uid.
std::optional<QList<WarehouseStockDetails>> WarehouseStockDetailsByProduct::value(const QString& productUid) const
{
    for (const auto& [uid, rows] : entries) {
        if (uid == productUid)
            return rows;
    }
    return std::nullopt;
}

// The uids come in entry order, so the uid at index 2 belongs to the entry at index 2.
QList<QString> WarehouseStockDetailsByProduct::productUids() const
{
    QList<QString> uids;
    for (const auto& entry : entries)
        uids.append(entry.first);
    return uids;
}

void WarehouseStockDetailsByProduct::insert(const QString& productUid, QList<WarehouseStockDetails> rows)
{
    for (auto& entry : entries) {
        if (entry.first == productUid) {
            entry.second = std::move(rows);
            // Leaving here keeps a replaced product from also being appended below, and rows has
            // already been moved from. Inserting A, B and then A again gives the order A, B, with
            // the newer rows for A.
            return;
        }
    }
    entries.append({productUid, std::move(rows)});
}

// Gives the answer as the backend sends it, without added rows or sorting. An absent page size is
// passed on as absent, which leaves the size to the API.
QCoro::Task<ProductSearchStockListResponse>
StockRepository::getStockListForProductsAndLocations(ProductSearchStockRequest request, QString tenantUid,
                                                     std::optional<qint64> pageSize) const
{
    return guardedConvertedBody<ProductSearchStockListResponse>(
        request, [coreApi = m_api, tenantUid, pageSize](const auto& body) {
            return coreApi->getStockListForProductsAndLocations(tenantUid, body, pageSize);
        });
}

// The role decides just which default warehouse leads in the sorting, not which access is read. A
// caller that needs other access than reserve has to pass its own list.
QCoro::Task<WarehouseStockDetailsByProduct>
StockRepository::getWarehouseStockDetailsForProducts(WarehouseAccessRoleENUM role, QList<QString> productUids,
                                                     QString storeUid, QString tenantUid,
                                                     std::optional<QList<WarehouseAccess>> warehouseAccess) const
{
    return guarded<WarehouseStockDetailsByProduct>([coreApi = m_api, role, productUids, storeUid, tenantUid,
                                                    warehouseAccess]() -> QCoro::Task<WarehouseStockDetailsByProduct> {
        QList<WarehouseAccess> access;
        // A given list is used even when it is empty; only an absent one causes the extra read.
        if (warehouseAccess) {
            access = *warehouseAccess;
        } else {
            // The reserve access whatever the role; every page, not only the first.
            auto read = WarehouseRepository::collectWarehouseAccess(coreApi, storeUid, tenantUid,
                                                                    WarehouseAccessRoleENUM::reserve);
            // If this read throws, the coroutine ends before stock is requested, so no view is
            // built from an incomplete list of warehouses.
            access = co_await std::move(read);
        }
        ProductSearchStockRequest request;
        request.productUids = productUids;
        for (const WarehouseAccess& a : access)
            request.warehouseUids.append(a.warehouseUid);
        const auto body = request.toTallyraCore();
        // One item per product: a page as large as the products asked for holds them all.
        std::optional<qint64> pageSize;
        // For 30 products the size is 30. Without products it stays unset, so that a page size of
        // 0 is not sent.
        if (!productUids.isEmpty())
            pageSize = productUids.size();
        auto call = coreApi->getStockListForProductsAndLocations(tenantUid, body, pageSize);
        const auto wire = co_await std::move(call);
        const auto stock = ProductSearchStockListResponse::fromTallyraCore(wire);

        WarehouseStockDetailsByProduct result;
        // The loop follows the answer, not the request. A requested product missing from the
        // answer gets no entry at all, not even zero rows.
        for (const ProductSearchStockDetails& item : stock.items) {
            QList<WarehouseStockDetails> rows = item.warehouseStockDetails;
            // Keeps the rows of the answer apart, because rows grows in the loop below while this
            // list is being searched. QList shares its data until one copy changes, so this costs
            // little when nothing is added.
            const QList<WarehouseStockDetails> withStock = rows;
            for (const WarehouseAccess& a : access) {
                const bool listed = std::any_of(withStock.begin(), withStock.end(),
                                                [&](const auto& row) { return row.warehouseUid == a.warehouseUid; });
                // With access to W1, W2 and W3 and stock reported for W2, the rows become W2, W1,
                // W3. That order is provisional, as the sorting follows.
                if (!listed)
                    rows.append(WarehouseStockDetails::fromWarehouseAccess(a));
            }
            // Sorting comes after the filling, so that added rows also take their proper place,
            // for instance when the default warehouse has no stock.
            result.insert(item.productUid,
                          sortWarehouseStockDetails(rows, storeUid, role == WarehouseAccessRoleENUM::return_));
        }
        co_return result;
    });
}

// Works in three steps: group by store name, sort within each group, then bring the given store to
// the front. Take the rows South/b, North/d, South/a, North/c, with d as the default warehouse and
// North as the given store. The groups become South a, b and North d, c, and the result is d, c,
// a, b.
QList<WarehouseStockDetails> StockRepository::sortWarehouseStockDetails(QList<WarehouseStockDetails> rows,
                                                                        const QString& storeUid, bool isReturn)
{
    // Returns before the device info is touched, so an empty list does not need the device
    // context.
    if (rows.isEmpty())
        return rows;
    const auto& store = DeviceManager::instance().deviceInfo().storeInfo;
    // The default comes from the device's store, not from storeUid. If no row has this warehouse,
    // the groups are ordered by warehouse name alone.
    const QString preferred = isReturn ? store.defaultReturnWarehouseUid : store.defaultWarehouseUid;

    // Groups by store name, in the order of each group's first row.
    QList<QList<WarehouseStockDetails>> groups;
    // Runs in step with groups: the name at an index belongs to the group at the same index, so
    // both must be appended together.
    QList<QString> groupNames;
    for (const WarehouseStockDetails& row : rows) {
        const qsizetype at = groupNames.indexOf(row.storeName);
        if (at < 0) {
            groupNames.append(row.storeName);
            groups.append({row});
        } else {
            groups[at].append(row);
        }
    }
    const auto before = [&preferred](const WarehouseStockDetails& a, const WarehouseStockDetails& b) {
        const bool aFirst = a.warehouseUid == preferred;
        const bool bFirst = b.warehouseUid == preferred;
        if (aFirst != bFirst)
            return aFirst;
        // Both rows are the preferred warehouse, so neither goes before the other. The standard
        // sort needs a comparison that is false for equal rows, and being stable it then keeps
        // their incoming order.
        if (aFirst)
            return false;
        // QString compares by character code, not by locale, so "Zebra" comes before "alpha".
        return a.warehouseName < b.warehouseName;
    };
    QList<WarehouseStockDetails> joined;
    for (auto& group : groups) {
        std::stable_sort(group.begin(), group.end(), before);
        joined.append(group);
    }
    // The stable form keeps the order built above on both sides of the split. A plain partition
    // could mix up the groups and their sorted rows. If no row belongs to the given store, nothing
    // moves.
    std::stable_partition(joined.begin(), joined.end(),
                          [&storeUid](const WarehouseStockDetails& row) { return row.storeUid == storeUid; });
    return joined;
}

// Covers one product across the store without naming a warehouse. Warehouses missing from the
// answer are not filled in, as they are in the view above.
QCoro::Task<StockListResponse> StockRepository::listAvailableStockForStore(QString productUid, QString storeUid,
                                                                           QString tenantUid) const
{
    return callApi<StockListResponse>(&api::CoreApi::listStockForStore, tenantUid, storeUid, productUid);
}

QCoro::Task<Stock> StockRepository::getStockForProductInWarehouse(QString productUid, QString storeUid,
                                                                  QString tenantUid, QString warehouseUid) const
{
    // The API wants the warehouse before the product, the reverse of this method's parameters.
    return callApi<Stock>(&api::CoreApi::getStockForProductInWarehouse, tenantUid, storeUid, warehouseUid, productUid);
}

QCoro::Task<Stock> StockRepository::setStockForProductOnWarehouse(AdjustStockRequest request, QString productUid,
                                                                  QString storeUid, QString tenantUid,
                                                                  QString warehouseUid) const
{
    // The name given here is that of the API call, which differs from this method's name.
    return guardedWrite<Stock>(
        "setProductWarehouseStock",
        [coreApi = m_api, request, productUid, storeUid, tenantUid, warehouseUid]() -> QCoro::Task<Stock> {
            const auto body = request.toTallyraCore();
            auto call = coreApi->setProductWarehouseStock(tenantUid, storeUid, warehouseUid, productUid, body);
            const auto wire = co_await std::move(call);
            // The answer may carry no stock, hence the nullable conversion; callers get a Stock
            // either way and need no optional.
            co_return Stock::fromTallyraCoreNullable(wire);
        });
}

// One Stock comes back although a move concerns two warehouses, so a screen showing both has to
// read again.
QCoro::Task<Stock> StockRepository::moveProductWarehouseStock(MoveStockRequest request, QString productUid,
                                                              QString storeUid, QString tenantUid,
                                                              QString warehouseUid) const
{
    return sendWrite<Stock>("moveProductWarehouseStock", &api::CoreApi::moveProductWarehouseStock, request, tenantUid,
                            storeUid, warehouseUid, productUid);
}

QCoro::Task<WarehouseStockLogListResponse> StockRepository::listWarehouseStockHistory(WarehouseStockLogSearch search,
                                                                                      qint64 pageNumber,
                                                                                      qint64 pageSize, QString storeUid,
                                                                                      QString tenantUid) const
{
    return guarded<WarehouseStockLogListResponse>([coreApi = m_api, search, pageNumber, pageSize, storeUid,
                                                   tenantUid]() -> QCoro::Task<WarehouseStockLogListResponse> {
        const auto body = search.toTallyraCore();
        // The direction is fixed here and not offered to callers, so successive pages are asked
        // for in the same order.
        auto call = coreApi->listWarehouseStockHistory(tenantUid, storeUid, body, pageNumber, pageSize,
                                                       api::SortDirectionENUM::desc);
        const auto wire = co_await std::move(call);
        co_return WarehouseStockLogListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<WarehouseProductStockLogListResponse>
StockRepository::listProductStockHistory(WarehouseProductStockLogSearch search, qint64 pageNumber, qint64 pageSize,
                                         QString productUid, QString storeUid, QString tenantUid,
                                         QString warehouseUid) const
{
    return guarded<WarehouseProductStockLogListResponse>(
        [coreApi = m_api, search, pageNumber, pageSize, productUid, storeUid, tenantUid,
         warehouseUid]() -> QCoro::Task<WarehouseProductStockLogListResponse> {
            const auto body = search.toTallyraCore();
            // No sort direction is passed, unlike in the warehouse history above, so the order is
            // whatever the API uses by default.
            auto call = coreApi->listWarehouseProductStockHistory(tenantUid, storeUid, warehouseUid, productUid, body,
                                                                  pageNumber, pageSize);
            const auto wire = co_await std::move(call);
            co_return WarehouseProductStockLogListResponse::fromTallyraCore(wire);
        });
}

} // namespace tallyra
