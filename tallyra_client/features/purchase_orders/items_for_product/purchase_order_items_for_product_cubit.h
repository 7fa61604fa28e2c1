#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/repository/purchase_repository.h"
#include "features/purchase_orders/items_for_product/purchase_order_line_allocation.h"
#include "features/purchase_orders/purchase_order_items_for_product_result.h"

namespace tallyra {

struct PurchaseOrder;
struct PurchaseOrderListResponse;

// One coverage per purchase order that holds a demanded product, in the orders' order.
QList<PurchaseOrderCoverage> purchaseOrderCoveragesForProducts(const QList<PurchaseOrder>& orders,
                                                               const QList<PurchaseOrderProductEntry>& products);

// The line that reserves the goods now; "" when none.
struct PurchaseOrderSelectedDetails {
    QString purchaseOrderItemUid;
    bool operator==(const PurchaseOrderSelectedDetails&) const = default;
};

struct PurchaseOrderItemsForProductState {
    std::optional<qint64> requestedQuantity;
    bool hasMultipleProducts = false;
    AsyncData<QList<PurchaseOrderItemWithOrderInfo>> thisStoreItems;
    AsyncData<QList<PurchaseOrderCoverage>> thisStoreOrders;
    AsyncData<QList<PurchaseOrderItemWithOrderInfo>> interStoreItems;
    PurchaseOrderSelectionSource selectedSource = PurchaseOrderSelectionSource::myStore;
    PurchaseOrderSelectedDetails selectedDetails;
    bool showCostPrice = false;
    bool myStoreShowOnlyAvailable = false;

    bool showOnlyAvailable() const;
    // The selected source's lines, filtered to the available ones where that applies.
    AsyncData<QList<PurchaseOrderItemWithOrderInfo>> currentItems() const;
    // The coverages, only those covering every product where only available ones are shown.
    AsyncData<QList<PurchaseOrderCoverage>> currentOrders() const;
    bool isAnyPurchaseOrderItemSelected() const { return !selectedDetails.purchaseOrderItemUid.isEmpty(); }
    bool isPurchaseOrderItemSelected(const PurchaseOrderItemWithOrderInfo& line) const
    {
        return line.purchaseOrderItemUid == selectedDetails.purchaseOrderItemUid;
    }
    // Whether a line of the current list may be chosen.
    bool isSelectable(const PurchaseOrderItemWithOrderInfo& line) const;

    bool operator==(const PurchaseOrderItemsForProductState&) const = default;
};

struct PurchaseOrderItemsForProductInputs {
    // At least one; the first is the product of single-product mode.
    QList<PurchaseOrderProductEntry> products;
    QString storeUid;
    std::optional<QString> preselectedPurchaseOrderItemUid;
    std::optional<bool> defaultOnlyShowAvailable;
    // Shown instead of anything loaded.
    std::optional<QList<InterStorePurchaseAvailability>> forceInterStoreAvailabilities;
};

// The open purchase order lines of a product in a store and, on demand, other stores' lines; or,
// for several products, the store's open purchase orders with how each covers them.
class PurchaseOrderItemsForProductCubit final : public Cubit<PurchaseOrderItemsForProductState> {
public:
    static constexpr qint64 kSearchPageSize = 1000;

    // Starts the first load at once.
    static std::shared_ptr<PurchaseOrderItemsForProductCubit> create(PurchaseOrderItemsForProductInputs inputs,
                                                                     PurchaseRepository purchases);
    PurchaseOrderItemsForProductCubit(PurchaseOrderItemsForProductInputs inputs, PurchaseRepository purchases);

    QString productUid() const { return m_inputs.products.first().productUid; }
    std::optional<qint64> quantity() const { return m_inputs.products.first().quantity; }
    const PurchaseOrderItemsForProductInputs& inputs() const { return m_inputs; }

    QCoro::Task<void> onRefresh();
    QCoro::Task<void> retry();
    void onSourceChanged(PurchaseOrderSelectionSource source);
    void onShowCostPriceChanged(bool show);
    void onMyStoreShowOnlyAvailableChanged(bool show);

private:
    QCoro::Task<void> init(bool loadAll);
    QCoro::Task<PurchaseOrderListResponse> searchPurchaseOrders(QList<QString> productUids);
    QCoro::Task<void> fetchInterStorePurchaseAvailability();
    void setInterStoreItems(const QList<InterStorePurchaseAvailability>& availabilities);
    QCoro::Task<void> loadPurchaseOrdersForProducts();

    PurchaseOrderItemsForProductInputs m_inputs;
    PurchaseRepository m_purchases;
};

} // namespace tallyra
