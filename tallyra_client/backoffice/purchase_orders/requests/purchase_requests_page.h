#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/page/purchase_orders_page.h"
#include "backoffice/purchase_orders/requests/add_to_existing_purchase_order_dialog.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_search_view.h"

namespace tallyra {

struct PurchaseRequestsPageRepositories {
    PurchaseOrdersPageRepositories purchaseOrders;
    OrderRepository orders;
    PurchaseRequestsFilterRepositories filter;
};

// The purchase requests page: the requests by order or by product, and, for the ticked ones, a
// new purchase order or an existing one to put them on.
class PurchaseReceivementCustomerReservationsPage : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseReceivementCustomerReservationsPage(PurchaseRequestsPageRepositories repositories,
                                                         QWidget* parent = nullptr);
    ~PurchaseReceivementCustomerReservationsPage() override;

    PurchaseRequestsSearchView* view() const { return m_view; }
    const PurchaseRequestsPageRepositories& repositories() const { return m_repositories; }

    // The actions on the ticked rows of the list by product and of the list by order.
    void onCreateFromProducts();
    void onAddProductsToExisting();
    void onCreateFromOrderLines();
    void onAddOrderLinesToExisting();

private:
    // The ticked products, in list order; none while a run is busy.
    QList<PurchaseRequestProduct> tickedProducts() const;
    static QCoro::Task<void> createFromProducts(QPointer<PurchaseReceivementCustomerReservationsPage> self,
                                                QList<PurchaseRequestProduct> products);
    static QCoro::Task<void> addToExisting(QPointer<PurchaseReceivementCustomerReservationsPage> self,
                                           std::optional<QList<PurchaseRequestOrderLine>> lines,
                                           std::optional<QList<PurchaseRequestProduct>> products);
    static QCoro::Task<void> createFromOrderLines(QPointer<PurchaseReceivementCustomerReservationsPage> self,
                                                  QList<PurchaseRequestOrderLine> lines);
    // The banner for failed lines, the purchase order opened until it closes, then the list read
    // again without ticks.
    static QCoro::Task<void> afterAdding(QPointer<PurchaseReceivementCustomerReservationsPage> self,
                                         AddToExistingPurchaseOrderResult result);
    void refreshClearingTicks();
    QList<QWidget*> actions(bool byProduct);

    PurchaseRequestsPageRepositories m_repositories;
    PurchaseRequestsSearchView* m_view = nullptr;
    bool m_busy = false;
};

// The suppliers the ticked lines suggest, line after line, repeats kept.
QList<PurchaseRequestSupplier> purchaseRequestSuppliersOf(const QList<PurchaseRequestOrderLine>& lines);

} // namespace tallyra
