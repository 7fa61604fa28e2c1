#pragma once

#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/product/product.h"
#include "data/models/stock/stock.h"
#include "data/models/tallyra_user.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/repository/stock_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct AdjustStockRequest;

enum class StockAdjustmentType { adjustQuantity, setNewQuantity, setCostPrice, moveBetweenWarehouses };

QList<StockAdjustmentType> allStockAdjustmentTypes();
QString stockAdjustmentTypeLabel(StockAdjustmentType type);

struct ProductStockAdjustmentState {
    Product product;
    // Hundredths.
    std::optional<qint64> quantity;
    // Minor units.
    std::optional<qint64> newAverageCost;
    QString reason;
    QString storeUid;
    std::optional<WarehouseAccess> warehouse;
    std::optional<WarehouseAccess> targetWarehouse;
    AsyncData<Stock> productStock;
    // The write; idle again in every later state.
    AsyncState<> stockAdjustingState;
    std::optional<StockAdjustmentType> adjustmentType;

    bool operator==(const ProductStockAdjustmentState&) const = default;
};

// May the user set a new cost price: a store manager or a tenant administrator.
bool mayChangeCostPrice(const TallyraUser& user);
// Minor units as currency units with a point, the way the cost field shows them: 12345 is
// "123.45", 10000 is "100.0".
QString plainCurrencyUnits(qint64 minorUnits);
// The write for every kind but a move; none for a move or without a kind.
std::optional<AdjustStockRequest> adjustStockRequestFor(const ProductStockAdjustmentState& state,
                                                        QList<QString> serialnumbers);
// The success banner's text for the state's kind.
QString stockAdjustmentSuccessMessage(const ProductStockAdjustmentState& state);

// One adjustment of one product's stock in one warehouse: reads the stock there, asks for serial
// numbers where the product needs them, and sends one write.
class ProductStockAdjustmentCubit : public Cubit<ProductStockAdjustmentState> {
public:
    static std::shared_ptr<ProductStockAdjustmentCubit> create(Product product, StockRepository repository,
                                                               TallyraUser user);

    void onStoreChanged(const QString& storeUid);
    QCoro::Task<void> onWarehouseChanged(WarehouseAccess warehouse);
    void onTargetWarehouseChanged(const WarehouseAccess& warehouse);
    void onAdjustmentTypeChanged(StockAdjustmentType type);
    void onRemoveAdjustmentType();
    void onQuantityChanged(std::optional<qint64> quantity);
    void onCostChanged(std::optional<qint64> cost);
    void onReasonChanged(const QString& reason);
    QCoro::Task<void> onSubmitted();
    QCoro::Task<void> moveStockToWarehouse(qint64 quantity, QList<QString> serialnumbers, QString targetWarehouseUid);

    const TallyraUser& user() const { return m_user; }
    // A change whose answer was lost may still land: it is looked for, and nothing is sent meanwhile.
    bool adjustmentMayStillLand() const { return m_landingLook.isLooking(); }
    void close() override;

private:
    ProductStockAdjustmentCubit(ProductStockAdjustmentState initial, StockRepository repository, TallyraUser user);
    // Every state but a write's outcome leaves with an idle write state.
    void publishState(ProductStockAdjustmentState next);
    static void resetParameters(ProductStockAdjustmentState& s);
    // A write that failed: after a lost answer the stock is read back and shown; a change it
    // shows is done, else it is looked for while it may land.
    QCoro::Task<void> afterAdjustmentFailed(std::exception_ptr failure, ProductStockAdjustmentState sent);
    StockRepository m_repository;
    TallyraUser m_user;
    LandingLook m_landingLook;
};

} // namespace tallyra
