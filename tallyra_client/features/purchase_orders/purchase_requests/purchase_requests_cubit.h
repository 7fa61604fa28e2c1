#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/base_list_response.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_request.h"
#include "data/repository/purchase_repository.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_filter.h"
#include "features/purchase_orders/search/purchase_order_search_filter.h"

namespace tallyra {

// A requested product with the open purchase orders that already hold a line of it.
struct PurchaseRequestProductExtended {
    PurchaseRequestProduct product;
    QList<PurchaseOrder> purchaseOrders;

    bool operator==(const PurchaseRequestProductExtended&) const = default;
};

// One waiting line of a customer order, with its order.
struct PurchaseRequestOrderLine {
    PurchaseRequestOrderGroup order;
    PurchaseRequestOrderItemGroupByOrder item;

    bool operator==(const PurchaseRequestOrderLine&) const = default;
};

struct PurchaseRequestProductExtendedListResponse : BaseListResponse<PurchaseRequestProductExtended> {};
struct PurchaseRequestOrderLineListResponse : BaseListResponse<PurchaseRequestOrderLine> {};

// The common part of both purchase request lists: filtered, never searched by text.
template <class T, class R>
class PurchaseRequestsPaginationCubit : public InfinitePaginationSearchCubit<T, R, PurchaseRequestsFilter> {
    using Base = InfinitePaginationSearchCubit<T, R, PurchaseRequestsFilter>;

public:
    using Base::state;

    void onOrderStateFilterPressed(OrderOrderStateENUM value)
    {
        onOrderStateFilterChanged(toggledFilterList(state().filter.orderStates.value, value));
    }
    void onOrderStateFilterChanged(const QList<OrderOrderStateENUM>& states)
    {
        this->onFilterChanged(state().filter.copyWith(states));
    }
    void onToggleSupplierFilter(const QString& supplierUid)
    {
        onSupplierFilterChanged(toggledFilterList(state().filter.supplierUids.value, supplierUid));
    }
    void onSupplierFilterChanged(const QList<QString>& supplierUids)
    {
        this->onFilterChanged(state().filter.copyWith(std::nullopt, std::nullopt, supplierUids));
    }
    void onToggleStoreFilter(const QString& storeUid)
    {
        onStoreFilterChanged(toggledFilterList(state().filter.storeUids.value, storeUid));
    }
    void onStoreFilterChanged(const QList<QString>& storeUids)
    {
        this->onFilterChanged(state().filter.copyWith(std::nullopt, storeUids));
    }

    // The ticked items: those loaded in list order, then the ones no longer loaded in ticking order.
    QList<T> selectedItemsInListOrder() const
    {
        const auto& s = state();
        QSet<QString> ticked;
        for (const T& item : s.selectedItems)
            ticked.insert(s.itemKey(item));
        QList<T> out;
        QSet<QString> placed;
        for (const T& item : s.result.allItems) {
            const QString key = s.itemKey(item);
            if (ticked.contains(key) && !placed.contains(key)) {
                out.append(item);
                placed.insert(key);
            }
        }
        for (const T& item : s.selectedItems)
            if (!placed.contains(s.itemKey(item)))
                out.append(item);
        return out;
    }

protected:
    PurchaseRequestsPaginationCubit(typename Base::State::ItemKey itemKey, PurchaseRepository purchases)
        : Base(std::move(itemKey), PurchaseRequestsFilter::initial(), [](const T& a, const T& b) { return a == b; }),
          m_purchases(std::move(purchases))
    {}

    PurchaseRepository m_purchases;
};

// Purchase requests grouped by product, each with the open purchase orders holding the product.
class PurchaseRequestsInfinitePaginationCubit final
    : public PurchaseRequestsPaginationCubit<PurchaseRequestProductExtended,
                                             PurchaseRequestProductExtendedListResponse> {
public:
    static std::shared_ptr<PurchaseRequestsInfinitePaginationCubit> create(PurchaseRepository purchases);
    explicit PurchaseRequestsInfinitePaginationCubit(PurchaseRepository purchases);

protected:
    QCoro::Task<PurchaseRequestProductExtendedListResponse> fetchQuery(int page, std::optional<QString> query,
                                                                       HttpRequestAbortContext abort) override;
};

// Purchase requests grouped by customer order, flattened to one item per line.
class PurchaseRequestsByOrderInfinitePaginationCubit final
    : public PurchaseRequestsPaginationCubit<PurchaseRequestOrderLine, PurchaseRequestOrderLineListResponse> {
public:
    static std::shared_ptr<PurchaseRequestsByOrderInfinitePaginationCubit> create(PurchaseRepository purchases);
    explicit PurchaseRequestsByOrderInfinitePaginationCubit(PurchaseRepository purchases);

    // Ticks every loaded line of the order, or unticks all its lines when every loaded one is ticked.
    void onOrderSelectionToggled(const QString& orderUid);

    // The page's lines, order after order, with the total counted in lines. alreadyLoaded is the
    // number of items the list holds before this page (ignored for page 1).
    static PurchaseRequestOrderLineListResponse flattenPage(const PurchaseRequestOrdersListResponse& page,
                                                            int pageNumber, int alreadyLoaded);

protected:
    QCoro::Task<PurchaseRequestOrderLineListResponse> fetchQuery(int page, std::optional<QString> query,
                                                                 HttpRequestAbortContext abort) override;
};

} // namespace tallyra
