#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "data/repository/core_api_repository.h"

namespace tallyra {

struct AdjustStockRequest;
struct MoveStockRequest;
struct ProductSearchStockListResponse;
struct ProductSearchStockRequest;
struct Stock;
struct StockListResponse;
struct WarehouseAccess;
struct WarehouseProductStockLogListResponse;
struct WarehouseProductStockLogSearch;
struct WarehouseStockLogListResponse;
struct WarehouseStockLogSearch;

// Each product's warehouse rows in display order, the products in the order the backend listed
// them.
struct WarehouseStockDetailsByProduct {
    QList<std::pair<QString, QList<WarehouseStockDetails>>> entries;

    // None for a product the backend did not list.
    std::optional<QList<WarehouseStockDetails>> value(const QString& productUid) const;
    QList<QString> productUids() const;
    // A product listed again replaces its rows and keeps its place.
    void insert(const QString& productUid, QList<WarehouseStockDetails> rows);

    bool operator==(const WarehouseStockDetailsByProduct&) const = default;
};

// Stock of products in warehouses and stores, its changes and its history.
class StockRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<ProductSearchStockListResponse>
    getStockListForProductsAndLocations(ProductSearchStockRequest request, QString tenantUid,
                                        std::optional<qint64> pageSize = std::nullopt) const;
    // The stock of the products in every warehouse the store may use, a zero row for a warehouse
    // without stock. Without an access list, the store's reserve access is read.
    QCoro::Task<WarehouseStockDetailsByProduct>
    getWarehouseStockDetailsForProducts(WarehouseAccessRoleENUM role, QList<QString> productUids, QString storeUid,
                                        QString tenantUid,
                                        std::optional<QList<WarehouseAccess>> warehouseAccess = std::nullopt) const;
    // The rows of the given store first; within each store group the device store's default
    // warehouse (its default return warehouse for a return) first, then by warehouse name. Needs
    // the device context.
    static QList<WarehouseStockDetails> sortWarehouseStockDetails(QList<WarehouseStockDetails> rows,
                                                                  const QString& storeUid, bool isReturn = false);
    QCoro::Task<StockListResponse> listAvailableStockForStore(QString productUid, QString storeUid,
                                                              QString tenantUid) const;
    QCoro::Task<Stock> getStockForProductInWarehouse(QString productUid, QString storeUid, QString tenantUid,
                                                     QString warehouseUid) const;
    QCoro::Task<Stock> setStockForProductOnWarehouse(AdjustStockRequest request, QString productUid, QString storeUid,
                                                     QString tenantUid, QString warehouseUid) const;
    // From the warehouse given to the one the request names.
    QCoro::Task<Stock> moveProductWarehouseStock(MoveStockRequest request, QString productUid, QString storeUid,
                                                 QString tenantUid, QString warehouseUid) const;
    // Newest first.
    QCoro::Task<WarehouseStockLogListResponse> listWarehouseStockHistory(WarehouseStockLogSearch search,
                                                                         qint64 pageNumber, qint64 pageSize,
                                                                         QString storeUid, QString tenantUid) const;
    QCoro::Task<WarehouseProductStockLogListResponse>
    listProductStockHistory(WarehouseProductStockLogSearch search, qint64 pageNumber, qint64 pageSize,
                            QString productUid, QString storeUid, QString tenantUid, QString warehouseUid) const;
};

} // namespace tallyra
