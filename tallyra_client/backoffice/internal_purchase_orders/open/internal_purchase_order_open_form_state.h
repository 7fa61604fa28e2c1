#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "core/state/async_data.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/store.h"
#include "data/models/warehouse/warehouse.h"

namespace tallyra {

struct InternalPurchaseOrderOpenFormStateChange;

// The state of one open transfer between two stores. Replaced, never changed: a copy keeps the
// loaded data unless given, and every operation state it is not given becomes idle, so a completed
// or failed operation is seen in one published state only.
struct InternalPurchaseOrderOpenFormState {
    AsyncData<InternalPurchaseOrder> order;
    AsyncData<Store> fromStore;
    AsyncData<Store> toStore;
    AsyncData<QList<Warehouse>> fromStoreWarehouses;
    AsyncData<QList<Warehouse>> toStoreWarehouses;
    AsyncData<QList<ProductSearchStockDetails>> productStockInfo;
    // Completes with the status the backend answered.
    AsyncState<InternalPurchaseOrderStatusENUM> updateStatusState;
    AsyncState<> updateGeneralDataState;
    AsyncState<> deleteOrderState;
    AsyncState<> addItemState;
    // The product of an added line whose answer was lost and that may still land; empty when none.
    QString addItemMayStillLandProductUid;
    AsyncState<> updateItemState;
    AsyncState<> deleteItemState;
    // Completes with the saved file's name.
    AsyncState<QString> downloadOrderAsPdfState;
    AsyncState<> printOrderAsPdfState;

    InternalPurchaseOrderOpenFormState copyWith(InternalPurchaseOrderOpenFormStateChange change) const;

    bool hasOrder() const { return order.data.has_value(); }
    // The rest needs the order: the lines newest first, the reverse of the order's own list.
    QList<InternalPurchaseOrderItem> items() const;
    // In the order's own order, those with something sent.
    QList<InternalPurchaseOrderItem> itemsWithSendQuantity() const;
    InternalPurchaseOrderStatusENUM status() const;
    bool canEditItems() const;
    bool canDeleteOrderItem() const;
    bool canEditItemSendQuantity() const;
    bool canShowItemSendDetails() const;
    bool canShowItemReceiveDetails() const;
    QString getItemShipFromWarehouseUid(const InternalPurchaseOrderItem& item) const;
    std::optional<Warehouse> itemShipFromWarehouse(const InternalPurchaseOrderItem& item) const;
    QString getItemReceiveToWarehouseUid(const InternalPurchaseOrderItem& item) const;
    std::optional<Warehouse> itemReceiveToWarehouse(const InternalPurchaseOrderItem& item) const;
    // Whole pieces in stock, reserved ones included; 0 when not known.
    qint64 getQuantityAvailable(const QString& warehouseUid, const QString& productUid) const;
    qint64 getMaxQuantityToSend(const InternalPurchaseOrderItem& item) const;
    // The first error text of the operations, in their order.
    std::optional<QString> actionError() const;

    bool operator==(const InternalPurchaseOrderOpenFormState&) const = default;
};

struct InternalPurchaseOrderOpenFormStateChange {
    std::optional<AsyncData<InternalPurchaseOrder>> order{};
    std::optional<AsyncData<Store>> fromStore{};
    std::optional<AsyncData<Store>> toStore{};
    std::optional<AsyncData<QList<Warehouse>>> fromStoreWarehouses{};
    std::optional<AsyncData<QList<Warehouse>>> toStoreWarehouses{};
    std::optional<AsyncData<QList<ProductSearchStockDetails>>> productStockInfo{};
    std::optional<AsyncState<InternalPurchaseOrderStatusENUM>> updateStatusState{};
    std::optional<AsyncState<>> updateGeneralDataState{};
    std::optional<AsyncState<>> deleteOrderState{};
    std::optional<AsyncState<>> addItemState{};
    // Replaced when given.
    std::optional<QString> addItemMayStillLandProductUid{};
    std::optional<AsyncState<>> updateItemState{};
    std::optional<AsyncState<>> deleteItemState{};
    std::optional<AsyncState<QString>> downloadOrderAsPdfState{};
    std::optional<AsyncState<>> printOrderAsPdfState{};
};

} // namespace tallyra
