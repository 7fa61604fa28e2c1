#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_request.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/supplier_repository.h"
#include "features/purchase_orders/add_purchase_order_items_with_reservations.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_cubit.h"

namespace tallyra {

struct AddToExistingPurchaseOrderResult {
    // As read again after all additions.
    PurchaseOrder purchaseOrder;
    // Order lines not added or not reserved on; always 0 for products.
    int failedCount = 0;

    bool operator==(const AddToExistingPurchaseOrderResult&) const = default;
};

struct AddToExistingPurchaseOrderRepositories {
    PurchaseRepository purchases;
    OrderRepository orders;
    // Where given, a line comes in at the purchase order's supplier's price and product code, as
    // a line added by search: else at the product's purchase price, else at its cost price.
    std::optional<SupplierRepository> suppliers = std::nullopt;
    std::optional<ProductRepository> products = std::nullopt;
};

// Adds purchase requests to an existing purchase order: customer order lines each as their own
// reserved line, or requested products merged into the order's lines and reserved afterwards.
// A run that failed can be run again; it goes on with what the earlier runs did not add.
class AddToExistingPurchaseOrderCubit : public Cubit<AsyncState<AddToExistingPurchaseOrderResult>> {
    Q_OBJECT
public:
    // Exactly one of the two lists is given. create() starts the run at once.
    static std::shared_ptr<AddToExistingPurchaseOrderCubit>
    create(PurchaseOrder purchaseOrder, std::optional<QList<PurchaseRequestOrderLine>> orderLinesToAdd,
           std::optional<QList<PurchaseRequestProduct>> productsToAdd,
           AddToExistingPurchaseOrderRepositories repositories, QString tenantUid);
    AddToExistingPurchaseOrderCubit(PurchaseOrder purchaseOrder,
                                    std::optional<QList<PurchaseRequestOrderLine>> orderLinesToAdd,
                                    std::optional<QList<PurchaseRequestProduct>> productsToAdd,
                                    AddToExistingPurchaseOrderRepositories repositories, QString tenantUid);

    // The whole addition; also the retry.
    QCoro::Task<void> onInit();

    // The lines grouped by customer order in order of first appearance, each order's lines by sort
    // order, then by line uid.
    static QList<PurchaseRequestOrderLine> orderedLines(const QList<PurchaseRequestOrderLine>& lines);
    static PurchaseOrderItemWithReservation itemWithReservationOf(const PurchaseRequestOrderLine& line);

private:
    QCoro::Task<PurchaseOrder> addOrderLines();
    QCoro::Task<PurchaseOrder> addProducts();
    QCoro::Task<QList<PurchaseOrderItemCreate>> atSupplierPrices(QList<PurchaseOrderItemCreate> lines) const;

    std::optional<QList<PurchaseRequestOrderLine>> m_orderLinesToAdd;
    std::optional<QList<PurchaseRequestProduct>> m_productsToAdd;
    AddToExistingPurchaseOrderRepositories m_repositories;
    QString m_tenantUid;
    // The purchase order as the backend last answered it.
    PurchaseOrder m_purchaseOrder;
    // What the runs so far have done, so that a retry adds only the rest.
    QList<PurchaseOrderItemWithReservation> m_items;
    int m_itemsTried = 0;
    int m_failedCount = 0;
    int m_productsDone = 0;
    int m_notedLinesDone = 0;
    bool m_reservationsDone = false;
    bool m_orderLinesPriced = false;
};

} // namespace tallyra
