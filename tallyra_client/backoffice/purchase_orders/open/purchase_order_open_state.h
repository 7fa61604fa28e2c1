#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "backoffice/purchase_orders/open/purchase_order_item_sorting_setting.h"
#include "core/enums/product_enums.h"
#include "core/money/price.h"
#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/receivement.h"
#include "data/models/supplier/supplier.h"
#include "features/products/label_print/label_print_product.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// The receive entry of one order line: its unit cost, with the defaults of a new entry.
struct ReceivementItemForm {
    qint64 unitCost = 0;
    qint64 quantity = 0;
    QList<QString> serialNumbers;
    QString note;

    // The new unit cost with the other three at their defaults.
    ReceivementItemForm copyWith(qint64 newUnitCost) const { return ReceivementItemForm{newUnitCost, 0, {}, {}}; }
    bool operator==(const ReceivementItemForm&) const = default;
};

// The receive entries by line, in the order of the order's lines.
using ReceivementItemForms = QList<std::pair<PurchaseOrderItem, ReceivementItemForm>>;
ReceivementItemForms receivementItemFormsOf(const PurchaseOrder& order);

// Whether to write a new purchase price to the supplier's entry of the product.
struct SupplierProductPurchasePriceUpdatePrompt {
    QString supplierProductUid;
    std::optional<QString> supplierSku;
    // The entry's current price.
    qint64 purchasePrice = 0;
    // The price just set on the line.
    qint64 unitPrice = 0;

    bool operator==(const SupplierProductPurchasePriceUpdatePrompt&) const = default;
};

struct PurchaseOrderStatusChange {
    PurchaseOrderStatusENUM status = PurchaseOrderStatusENUM::unknown;
    // Whether the dialog that asked for the change closes afterwards.
    bool closeDialog = false;

    bool operator==(const PurchaseOrderStatusChange&) const = default;
};

enum class PurchaseOrderPrimaryActionENUM { none, continue_, receive };

enum class PurchaseOrderActiveActionENUM { receive, directReceive, sendToSupplier, setAsReceived };
QString label(PurchaseOrderActiveActionENUM action, int confirmedReceivementsCount);

struct PurchaseOrderOpenStateChange;

// What the open purchase order dialog shows, with the rules derived from it. Replaced, never
// changed; a completed or failed operation is seen in one published state only.
struct PurchaseOrderOpenState {
    AsyncData<PurchaseOrder> purchaseOrder;
    AsyncData<Supplier> supplier;
    AsyncState<PurchaseOrderStatusChange> updateStatusState;
    AsyncState<> updateGeneralDataState;
    AsyncState<> archiveOrderState;
    AsyncState<> setToInTransitState;
    AsyncState<> setToPartiallyReceivedState;
    AsyncState<> deleteOrderState;
    AsyncState<> sendOrderToEmailState;
    AsyncState<QString> downloadOrderAsPdfState;
    AsyncState<> printOrderAsPdfState;
    AsyncState<PurchaseOrderItem> addItemState;
    AsyncState<> addPastedTableItemsState;
    AsyncState<PurchaseOrderItem> updateItemState;
    AsyncState<> updateExpectedDeliveryDateOnAllItemsState;
    AsyncState<> deleteItemState;
    AsyncState<> updateSupplierProductPurchasePriceState;
    AsyncState<SupplierProductPurchasePriceUpdatePrompt> promptUpdateSupplierProductPurchasePriceState;
    AsyncState<> recalculateFreightCostState;
    std::optional<api::DateTime> lastSetExpectedDeliveryDate;
    // The product of an added line whose answer was lost and that may still land; empty when none.
    QString addItemMayStillLandProductUid;
    AsyncState<> refreshPurchaseOrderState;
    ReceivementItemForms receivementItems;
    Wrapped<QString> warehouseUidToReceiveAt;
    bool showDetailedAmounts = false;
    QList<Receivement> confirmedReceivements;
    PurchaseOrderItemSortingSetting itemSortingSetting = PurchaseOrderItemSortingSetting::manual;

    // Loaded data is kept unless given; every operation state not given becomes idle.
    PurchaseOrderOpenState copyWith(PurchaseOrderOpenStateChange change) const;

    PurchaseOrderPrimaryActionENUM primaryAction() const;
    QList<PurchaseOrderActiveActionENUM> continueActions() const;
    bool canShowConfirmReceivement() const;
    bool hasConfirmedReceivements() const { return !confirmedReceivements.isEmpty(); }
    int confirmedReceivementsCount() const { return int(confirmedReceivements.size()); }
    bool hasNote() const;
    bool canSetPurchaseOrderToInTransit() const;
    bool canSetPurchaseOrderToPartiallyReceived() const;
    bool purchaseOrderIsNotComplete() const;
    bool canDeletePurchaseOrder() const;
    bool canArchivePurchaseOrder() const;
    bool canCompletePurchaseOrder() const;
    bool canCreateRMA() const;
    bool canPrintProductLabels() const;
    bool canEditFreightCost() const;
    // Minor units; 0 without the order or the supplier.
    qint64 freightCostCalculatedFromSupplierFreightPercentage() const;
    bool canRecalculateFreightFromSupplierFreightPercentage() const;
    bool canEditItem(const PurchaseOrderItem& line) const;
    bool canDeleteItem(const PurchaseOrderItem& line) const;
    // Sorted by the setting (stably), each package line followed by its components.
    QList<PurchaseOrderItem> items() const;
    bool isDragAndDropEnabled() const { return itemSortingSetting == PurchaseOrderItemSortingSetting::manual; }
    std::optional<ReceivementItemForm> getReceivementItemForm(const QString& purchaseOrderItemUid) const;
    QList<LabelPrintProduct> getLabelPrintDataFromItems() const;
    std::optional<QString> actionError() const;
    QString currencyCode() const;
    bool isCurrencyDefault() const;
    qint64 currencyExchangeRate() const;
    qint64 supplierDisountRate() const;
    Price totalCost() const;
    Price totalCostInDefaultCurrency() const;

    bool operator==(const PurchaseOrderOpenState&) const = default;

private:
    const PurchaseOrder* order() const;
    std::optional<PurchaseOrderStatusENUM> status() const;
    bool hasReceivedReceivements() const;
    bool primaryActionIsContinue() const;
    bool primaryActionIsReceive() const;
};

// The fields a copy changes; absent ones keep loaded data and reset operation states to idle.
struct PurchaseOrderOpenStateChange {
    std::optional<AsyncData<PurchaseOrder>> purchaseOrder{};
    std::optional<AsyncData<Supplier>> supplier{};
    std::optional<AsyncState<PurchaseOrderStatusChange>> updateStatusState{};
    std::optional<AsyncState<>> updateGeneralDataState{};
    std::optional<AsyncState<>> archiveOrderState{};
    std::optional<AsyncState<>> setToInTransitState{};
    std::optional<AsyncState<>> setToPartiallyReceivedState{};
    std::optional<AsyncState<>> deleteOrderState{};
    std::optional<AsyncState<>> sendOrderToEmailState{};
    std::optional<AsyncState<QString>> downloadOrderAsPdfState{};
    std::optional<AsyncState<>> printOrderAsPdfState{};
    std::optional<AsyncState<PurchaseOrderItem>> addItemState{};
    std::optional<AsyncState<>> addPastedTableItemsState{};
    std::optional<AsyncState<PurchaseOrderItem>> updateItemState{};
    std::optional<AsyncState<>> updateExpectedDeliveryDateOnAllItemsState{};
    std::optional<AsyncState<>> deleteItemState{};
    std::optional<AsyncState<>> updateSupplierProductPurchasePriceState{};
    std::optional<AsyncState<SupplierProductPurchasePriceUpdatePrompt>> promptUpdateSupplierProductPurchasePriceState{};
    std::optional<AsyncState<>> recalculateFreightCostState{};
    // Replaced when given, never cleared.
    std::optional<api::DateTime> lastSetExpectedDeliveryDate{};
    std::optional<QString> addItemMayStillLandProductUid{};
    std::optional<AsyncState<>> refreshPurchaseOrderState{};
    std::optional<ReceivementItemForms> receivementItems{};
    std::optional<Wrapped<QString>> warehouseUidToReceiveAt{};
    std::optional<bool> showDetailedAmounts{};
    std::optional<QList<Receivement>> confirmedReceivements{};
    std::optional<PurchaseOrderItemSortingSetting> itemSortingSetting{};
};

} // namespace tallyra
