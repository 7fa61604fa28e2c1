#include "features/purchase_orders/purchase_requests/purchase_requests_cubit.h"

#include <algorithm>

#include "data/device/device_manager.h"
#include "data/models/purchasing/purchase_order_requests.h"

namespace tallyra {

namespace {

QString requestsTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

} // namespace

PurchaseRequestsInfinitePaginationCubit::PurchaseRequestsInfinitePaginationCubit(PurchaseRepository purchases)
    : PurchaseRequestsPaginationCubit([](const PurchaseRequestProductExtended& p) { return p.product.productUid; },
                                      std::move(purchases))
{}

std::shared_ptr<PurchaseRequestsInfinitePaginationCubit>
PurchaseRequestsInfinitePaginationCubit::create(PurchaseRepository purchases)
{
    return std::make_shared<PurchaseRequestsInfinitePaginationCubit>(std::move(purchases));
}

QCoro::Task<PurchaseRequestProductExtendedListResponse>
PurchaseRequestsInfinitePaginationCubit::fetchQuery(int page, std::optional<QString>, HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    const QString tenantUid = requestsTenantUid();
    auto call = m_purchases.listPurchaseRequests(state().filter.toListPurchaseRequestsBody(), page, tenantUid);
    const PurchaseRequestListResponse requests = co_await std::move(call);

    QList<PurchaseOrder> existing;
    if (!requests.items.isEmpty()) {
        PurchaseOrderTenantSearch search;
        QList<QString> productUids;
        for (const PurchaseRequestProduct& p : requests.items)
            productUids.append(p.productUid);
        search.productUids = productUids;
        search.orderStatuses =
            QList<PurchaseOrderStatusENUM>{PurchaseOrderStatusENUM::new_, PurchaseOrderStatusENUM::sentToSupplier};
        auto ordersCall = m_purchases.searchForPurchaseOrders(search, tenantUid);
        existing = (co_await std::move(ordersCall)).items;
    }

    PurchaseRequestProductExtendedListResponse out;
    out.paging = requests.paging;
    for (const PurchaseRequestProduct& p : requests.items) {
        PurchaseRequestProductExtended item{p, {}};
        for (const PurchaseOrder& o : existing)
            if (o.hasProduct(p.productUid))
                item.purchaseOrders.append(o);
        out.items.append(std::move(item));
    }
    co_return out;
}

PurchaseRequestsByOrderInfinitePaginationCubit::PurchaseRequestsByOrderInfinitePaginationCubit(
    PurchaseRepository purchases)
    : PurchaseRequestsPaginationCubit([](const PurchaseRequestOrderLine& l) { return l.item.orderItemUid; },
                                      std::move(purchases))
{}

std::shared_ptr<PurchaseRequestsByOrderInfinitePaginationCubit>
PurchaseRequestsByOrderInfinitePaginationCubit::create(PurchaseRepository purchases)
{
    return std::make_shared<PurchaseRequestsByOrderInfinitePaginationCubit>(std::move(purchases));
}

PurchaseRequestOrderLineListResponse
PurchaseRequestsByOrderInfinitePaginationCubit::flattenPage(const PurchaseRequestOrdersListResponse& page,
                                                            int pageNumber, int alreadyLoaded)
{
    PurchaseRequestOrderLineListResponse out;
    for (const PurchaseRequestOrderGroup& order : page.items) {
        QList<PurchaseRequestOrderItemGroupByOrder> lines = order.items;
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            if (a.sortOrder != b.sortOrder)
                return a.sortOrder < b.sortOrder;
            return a.orderItemUid < b.orderItemUid;
        });
        for (const auto& line : lines)
            out.items.append(PurchaseRequestOrderLine{order, line});
    }
    out.paging = page.paging;
    const qint64 before = pageNumber == 1 ? 0 : alreadyLoaded;
    const bool moreOrders = qint64(page.paging.pageNumber) * page.paging.pageSize < page.paging.totalCount;
    out.paging.totalCount = before + out.items.size() + (moreOrders ? 1 : 0);
    return out;
}

QCoro::Task<PurchaseRequestOrderLineListResponse>
PurchaseRequestsByOrderInfinitePaginationCubit::fetchQuery(int page, std::optional<QString>, HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    auto call = m_purchases.listPurchaseRequestsByOrders(state().filter.toListPurchaseRequestsBody(), page,
                                                         requestsTenantUid());
    const PurchaseRequestOrdersListResponse orders = co_await std::move(call);
    co_return flattenPage(orders, page, int(state().result.allItems.size()));
}

void PurchaseRequestsByOrderInfinitePaginationCubit::onOrderSelectionToggled(const QString& orderUid)
{
    const auto& s = state();
    QList<PurchaseRequestOrderLine> loaded;
    for (const auto& line : s.result.allItems)
        if (line.order.orderUid == orderUid)
            loaded.append(line);
    if (loaded.isEmpty())
        return;
    const auto ticked = [&](const PurchaseRequestOrderLine& line) { return s.selectedItems.contains(line); };
    const bool allTicked = std::all_of(loaded.begin(), loaded.end(), ticked);
    QList<PurchaseRequestOrderLine> selection;
    if (allTicked) {
        for (const auto& line : s.selectedItems)
            if (line.order.orderUid != orderUid)
                selection.append(line);
    } else {
        selection = s.selectedItems;
        for (const auto& line : loaded)
            if (!ticked(line))
                selection.append(line);
    }
    this->emit(s.copyWithSelectedItems(std::move(selection)));
}

} // namespace tallyra
