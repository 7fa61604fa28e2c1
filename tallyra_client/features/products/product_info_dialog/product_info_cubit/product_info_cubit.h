#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/models/tallyra_user.h"
#include "data/models/warehouse/warehouse_access.h"
#include "features/products/product_info_dialog/product_info_cubit/product_info_state.h"

namespace tallyra {

class OrderRepository;
class ProductPackageRepository;
class ProductRepository;
class StockRepository;
class PurchaseRepository;
class SupplierRepository;
class WarehouseRepository;

struct ProductInfoRepositories {
    const ProductRepository* products = nullptr;
    const WarehouseRepository* warehouses = nullptr;
    const StockRepository* stock = nullptr;
    const OrderRepository* orders = nullptr;
    const ProductPackageRepository* packages = nullptr;
    const SupplierRepository* suppliers = nullptr;
    // The purchase orders tab.
    const PurchaseRepository* purchases = nullptr;
};

// The default warehouse of the device's store first, then by warehouse name.
QList<WarehouseAccess> sortWarehouseAccessByStorePreference(QList<WarehouseAccess> access,
                                                            const QString& defaultWarehouseUid);

// Everything the product information dialog shows of one product, read one step after the
// other. The serial numbers and the supply forecast load when their tab is first shown.
class ProductInfoCubit final : public Cubit<ProductInfoState> {
public:
    ProductInfoCubit(TallyraUser user, QString productUid, ProductInfoRepositories repositories);

    const QString& productUid() const { return m_productUid; }
    const ProductInfoRepositories& repositories() const { return m_repos; }

    QCoro::Task<void> onFetchProductInfo();
    QCoro::Task<QList<StoreStockInfo>> fetchStoreStockInfo();
    QCoro::Task<OrderListResponse> fetchReservations();
    QCoro::Task<void> updateReservationData();
    QCoro::Task<void> onSerialNumbersTabSelected();
    QCoro::Task<void> onWarehouseTabSelected();

private:
    QCoro::Task<QList<WarehouseSerialNumbers>> fetchSerialNumbersForProduct();
    ProductInfoState with(std::function<void(ProductInfoState&)> change) const;

    TallyraUser m_user;
    QString m_productUid;
    ProductInfoRepositories m_repos;
};

} // namespace tallyra
