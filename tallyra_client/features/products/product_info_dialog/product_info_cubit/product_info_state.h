#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/product/product_addon.h"
#include "data/models/product/product_media.h"
#include "data/models/product/store_product.h"
#include "data/models/product_package/product_package_slot.h"
#include "data/models/purchasing/supply_forecast_item.h"
#include "data/models/stock/stock.h"
#include "data/models/stock/stock_detail.h"
#include "data/models/supplier/supplier.h"

namespace tallyra {

// The tabs of the product information dialog, in declaration order.
enum class ProductInfoTabENUM {
    overview,
    media,
    properties,
    description,
    packageComponents,
    warehouse,
    insurance,
    accessories,
    spareParts,
    service,
    alternatives,
    reservations,
    purchases,
    serialNumbers,
    soa,
};

// The tab's label in the current language.
QString productInfoTabLabel(ProductInfoTabENUM tab);

// The tabs that apply to a product, in display order.
QList<ProductInfoTabENUM> productInfoVisibleTabs(const StoreProduct& product);

// The stock of a product in one store, one line per warehouse in the backend's order.
struct StoreStockInfo {
    QString storeUid;
    QString storeName;
    QList<Stock> stockLines;
    bool operator==(const StoreStockInfo&) const = default;
};

// Groups stock lines by store: the given store first, the others by name (case-sensitive); a
// store's name is that of its first line.
QList<StoreStockInfo> groupStockByStore(const QList<Stock>& lines, const QString& ownStoreUid);

struct WarehouseSerialNumbers {
    QString warehouseName;
    QList<StockDetail> serialNumbers;
    bool operator==(const WarehouseSerialNumbers&) const = default;
};

struct ProductInfoState {
    AsyncData<StoreProduct> product;
    AsyncData<QList<StoreStockInfo>> stockList;
    AsyncData<ProductAddonListResponse> insuranceList;
    AsyncData<ProductMediaListResponse> media;
    AsyncData<ProductAddonListResponse> accessoryList;
    AsyncData<ProductAddonListResponse> sparePartsList;
    AsyncData<ProductAddonListResponse> serviceList;
    AsyncData<ProductAddonListResponse> alternativesList;
    // A one-row page used for its total.
    AsyncData<OrderListResponse> reservations;
    AsyncData<ProductPackageSlotListResponse> packageSlots;
    AsyncData<QList<WarehouseSerialNumbers>> serialNumbers;
    AsyncData<SupplierProductListResponse> supplierProducts;
    AsyncData<SupplyForecastItem> supplyForecastItem;
    QList<ProductInfoTabENUM> visibleTabs;

    bool isTabVisible(ProductInfoTabENUM tab) const { return visibleTabs.contains(tab); }
    std::optional<ProductInfoTabENUM> getTabByIndex(int index) const;
    // The count shown on a tab; none for tabs without one, 0 while its data is not loaded.
    std::optional<int> getTabContentQuantity(ProductInfoTabENUM tab) const;

    int productMediaCount() const;
    int productPackageSlotsCount() const;
    int productStockCount() const;
    int productReservationsCount() const;
    int productSOACount() const;
    // The number of the product's own links of that type.
    int getProductLinkTypeCount(ProductLinkTypeENUM type) const;

    // The loaded supplier products by lower-cased display name.
    QList<SupplierProduct> sortedSupplierProducts() const;
    QString supplierDisplayName(const SupplierProduct& supplierProduct) const;
    // The loaded forecast item when the warehouse is the central warehouse.
    std::optional<SupplyForecastItem> supplyForecastItemForWarehouse(const QString& warehouseUid,
                                                                     const std::optional<QString>& centralUid) const;
    // Option properties followed by text properties; empty while the product is not loaded.
    QList<ProductProperty> allProductProperties() const;

    bool operator==(const ProductInfoState&) const = default;
};

} // namespace tallyra
