#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "data/repository/core_api_repository.h"

namespace tallyra {

struct StockDetail;
struct StockDetailListResponse;
struct Warehouse;
struct WarehouseAccess;
struct WarehouseAccessListResponse;
struct WarehouseListResponse;

// A store's warehouses, the warehouses it may use for a role, and the serial numbers in them.
class WarehouseRepository : public CoreApiRepository {
public:
    // The access lists are read 100 a page, at most 20 pages.
    static constexpr qint64 accessPageSize = 100;
    static constexpr qint64 accessPagesBound = 20;
    // The serial numbers are read 100 a page, at most 100 pages.
    static constexpr qint64 serialNumberPagesBound = 100;

    using CoreApiRepository::CoreApiRepository;

    // Without a role, or with one the backend does not know, every role.
    QCoro::Task<WarehouseAccessListResponse> listWarehouseAccess(QString storeUid, QString tenantUid,
                                                                 std::optional<WarehouseAccessRoleENUM> role,
                                                                 std::optional<qint64> pageNumber = std::nullopt,
                                                                 std::optional<qint64> pageSize = std::nullopt) const;
    // Every warehouse the store may deliver from.
    QCoro::Task<QList<WarehouseAccess>> listAllWarehouseAccess(QString storeUid, QString tenantUid) const;
    QCoro::Task<WarehouseListResponse> listWarehouses(QString storeUid, QString tenantUid,
                                                      std::optional<qint64> pageNumber = std::nullopt,
                                                      std::optional<qint64> pageSize = std::nullopt) const;
    QCoro::Task<Warehouse> getWarehouse(QString storeUid, QString tenantUid, QString warehouseUid) const;
    // 100 a page, by serial number.
    QCoro::Task<StockDetailListResponse> listSerialNumbersForProductInWarehouse(qint64 pageNumber, QString productUid,
                                                                                QString storeUid, QString tenantUid,
                                                                                QString warehouseUid) const;
    QCoro::Task<QList<StockDetail>> listAllSerialNumbersForProductInWarehouse(QString productUid, QString storeUid,
                                                                              QString tenantUid,
                                                                              QString warehouseUid) const;
    // Completes when the backend accepts the serial number for that direction; an unavailable one
    // fails with the backend's refusal.
    QCoro::Task<void> checkAvailableSerialnumber(AvailabilityTypeENUM availabilityType, QString productUid,
                                                 QString serialNumber, QString storeUid, QString tenantUid,
                                                 QString warehouseUid) const;

    // Every page of the store's access list for the role, 100 a page, at most 20 pages.
    static QCoro::Task<QList<WarehouseAccess>> collectWarehouseAccess(std::shared_ptr<const api::CoreApi> api,
                                                                      QString storeUid, QString tenantUid,
                                                                      WarehouseAccessRoleENUM role);
};

} // namespace tallyra
