#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/purchase_order.h"
#include "data/repository/purchase_repository.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_filter.h"

namespace tallyra {

// The tenant's purchase orders through one filter, 30 a page, newest first.
class PurchaseOrderInfinitePaginationSearchCubit final
    : public InfinitePaginationSearchCubit<PurchaseOrder, PurchaseOrderListResponse, PurchaseOrderSearchFilter> {
public:
    static constexpr int kPageSize = 30;

    static std::shared_ptr<PurchaseOrderInfinitePaginationSearchCubit> create(PurchaseOrderSearchFilter filter,
                                                                              PurchaseRepository purchases);
    PurchaseOrderInfinitePaginationSearchCubit(PurchaseOrderSearchFilter filter, PurchaseRepository purchases);

    void onStatusFilterToggled(PurchaseOrderStatusENUM status);
    void onStatusFilterChanged(const QList<PurchaseOrderStatusENUM>& statuses);
    void onToggleStoreFilter(const QString& storeUid);
    void onStoreFilterChanged(const QList<QString>& storeUids);
    void onSupplierChanged(const std::optional<Supplier>& supplier);
    void onProductChanged(const std::optional<Product>& product);
    void onCreatedAtChanged(const std::optional<DateRange>& range);
    void onHasConfirmedReceivementsChanged(std::optional<bool> confirmed);

protected:
    QCoro::Task<PurchaseOrderListResponse> fetchQuery(int page, std::optional<QString> query,
                                                      HttpRequestAbortContext abort) override;

private:
    PurchaseRepository m_purchases;
};

// The one purchase order of the device store's organisation (of the given stores, when any) that
// the text identifies, whatever else a list's filter holds; none when the backend's first page
// holds none or several. Failures are thrown.
QCoro::Task<std::optional<PurchaseOrder>> findPurchaseOrderExactMatch(PurchaseRepository purchases, QString text,
                                                                      QList<QString> storeUids = {});

} // namespace tallyra
