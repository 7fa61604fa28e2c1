#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/product_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/supply_forecast_item.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "data/repository/product_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"

namespace tallyra {

struct SelectWarehouseWithAccessState {
    // The warehouses of the given store with the product's stock; also the load status of the whole list.
    AsyncData<QList<WarehouseStockDetails>> warehouseStockListDeviceStore;
    AsyncData<QList<WarehouseStockDetails>> warehouseStockListOtherStores;
    WarehouseAccessRoleENUM accessRole = WarehouseAccessRoleENUM::deliver;
    AsyncData<SupplyForecastItem> supplyForecastItem;
    // Deliver on payment; in return mode, receive now.
    bool isNow = true;
    bool isReturn = false;

    QList<WarehouseStockDetails> warehouseStockListCombined() const;
    // Only the central warehouse shows a forecast.
    std::optional<SupplyForecastItem> supplyForecastItemForWarehouse(const QString& warehouseUid) const;
    bool operator==(const SelectWarehouseWithAccessState&) const = default;
};

// The three repositories the warehouse pickers read.
struct WarehousePickerRepositories {
    ProductRepository products;
    StockRepository stock;
    WarehouseRepository warehouses;
};

// The warehouses the signed-in user may use for a role, with the product's stock in each, the
// given store's first. Loads at creation and on every change of the deliver-now box; only the
// latest load publishes.
class SelectWarehouseWithAccessCubit : public Cubit<SelectWarehouseWithAccessState> {
    Q_OBJECT
public:
    struct Params {
        WarehouseAccessRoleENUM accessRole = WarehouseAccessRoleENUM::deliver;
        std::optional<ProductTypeENUM> productType;
        std::optional<QString> productUid;
        QString storeUid;
        bool isReturn = false;
        bool isNow = false;
        bool enableSupplyForecast = false;
    };

    // Starts the first load at once.
    static std::shared_ptr<SelectWarehouseWithAccessCubit> create(WarehousePickerRepositories repositories,
                                                                  Params params);
    // The access list alone, without a product's stock or forecast: the warehouse dropdown's.
    static std::shared_ptr<SelectWarehouseWithAccessCubit> createWithoutProduct(WarehouseRepository warehouses,
                                                                                Params params);

    QCoro::Task<void> onInit();
    void onDeliverNowChanged(bool value);

    const Params& params() const { return m_params; }

private:
    // Product and stock are read only for a product.
    struct Readers {
        std::optional<ProductRepository> products;
        std::optional<StockRepository> stock;
        WarehouseRepository warehouses;
    };
    SelectWarehouseWithAccessCubit(Readers readers, Params params);
    static std::shared_ptr<SelectWarehouseWithAccessCubit> started(Readers readers, Params params);
    QCoro::Task<void> readSupplyForecast(quint64 load);

    Readers m_repositories;
    Params m_params;
    quint64 m_loads = 0;
};

} // namespace tallyra
