/*
 * Loads and holds the purchase orders that can supply one or several wanted products, and derives
 * from them what a view shows. For one product, init loads the own store's lines, while other
 * stores' lines are fetched when that source is chosen, on refresh, or come ready-made with the
 * inputs. For several products it loads whole orders and rates how each covers them. Every change
 * copies the current state, edits the copy and emits it, so a load that resumes after a wait has
 * to copy afresh. Filtering happens when the state is read, so a changed filter needs no new load.
 */
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_cubit.h"

#include "core/time/date_utils.h"

#include <QSet>
#include <algorithm>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_requests.h"

namespace tallyra {

namespace {

using ItemsForProductLines = AsyncData<QList<PurchaseOrderItemWithOrderInfo>>;

const QString kItemsForProductLog = QStringLiteral("PurchaseOrderItemsForProductCubit");

// Read anew for each request, so a request carries the tenant known at that moment. Without device
// info the uid is empty and no error is raised.
QString itemsForProductTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

} // namespace

QList<PurchaseOrderCoverage> purchaseOrderCoveragesForProducts(const QList<PurchaseOrder>& orders,
                                                               const QList<PurchaseOrderProductEntry>& products)
{
    // A product demanded twice is matched once here; the duplicate entries still reach
    // purchaseOrderCoverage through products.
    QSet<QString> wanted;
    for (const PurchaseOrderProductEntry& p : products)
        wanted.insert(p.productUid);
    QList<PurchaseOrderCoverage> coverages;
    QList<PurchaseOrderLineRecord> records;
    // Today on the store's clock, not the PC's.
    const QDateTime startOfToday = QDateTime(localNow().date(), QTime(0, 0), localTimeZone());
    for (const PurchaseOrder& order : orders) {
        // Records belong to one order. Without the clear, lines of earlier orders would count
        // towards this one.
        records.clear();
        for (const PurchaseOrderItem& item : order.items)
            if (wanted.contains(item.productUid))
                records.append({PurchaseOrderItemWithOrderInfo::fromPurchaseOrder(item, order), item.productName,
                                item.productUid});
        // An order for which no coverage comes back adds no entry, so the result can be shorter
        // than the orders.
        if (auto coverage = purchaseOrderCoverage(records, products, startOfToday))
            coverages.append(std::move(*coverage));
    }
    return coverages;
}

bool PurchaseOrderItemsForProductState::showOnlyAvailable() const
{
    // Other stores' lines are filtered whatever the switch says; it counts only while the own
    // store is selected.
    return selectedSource == PurchaseOrderSelectionSource::otherLocations || myStoreShowOnlyAvailable;
}

ItemsForProductLines PurchaseOrderItemsForProductState::currentItems() const
{
    const ItemsForProductLines& items =
        selectedSource == PurchaseOrderSelectionSource::otherLocations ? interStoreItems : thisStoreItems;
    // Idle, running and failed results pass through unchanged, so a view can still show progress
    // or the error. Data is dereferenced only past this check.
    if (!items.isComplete() || !showOnlyAvailable())
        return items;
    QList<PurchaseOrderItemWithOrderInfo> kept;
    for (const PurchaseOrderItemWithOrderInfo& line : *items.data) {
        // Without a requested quantity, anything above zero will do. With 300 requested, a line
        // with 200 is dropped and one with exactly 300 stays.
        const bool available =
            requestedQuantity ? line.quantityAvailable >= *requestedQuantity : line.quantityAvailable > 0;
        if (available)
            kept.append(line);
    }
    return ItemsForProductLines::complete(std::move(kept));
}

AsyncData<QList<PurchaseOrderCoverage>> PurchaseOrderItemsForProductState::currentOrders() const
{
    if (!thisStoreOrders.isComplete() || !showOnlyAvailable())
        return thisStoreOrders;
    QList<PurchaseOrderCoverage> kept;
    for (const PurchaseOrderCoverage& c : *thisStoreOrders.data)
        if (c.coversAll())
            kept.append(c);
    return AsyncData<QList<PurchaseOrderCoverage>>::complete(std::move(kept));
}

bool PurchaseOrderItemsForProductState::isSelectable(const PurchaseOrderItemWithOrderInfo& line) const
{
    // With no quantity to test against, the own store's lines may all be chosen, even with nothing
    // available, and other stores' lines not at all.
    if (!requestedQuantity)
        return selectedSource == PurchaseOrderSelectionSource::myStore;
    // Stricter than the filter in currentItems, which does not ask isReserveAfterTodayOrLater, so
    // a listed line can still be refused here.
    return !line.isReserveAfterTodayOrLater() && line.quantityAvailable >= *requestedQuantity;
}

std::shared_ptr<PurchaseOrderItemsForProductCubit>
PurchaseOrderItemsForProductCubit::create(PurchaseOrderItemsForProductInputs inputs, PurchaseRepository purchases)
{
    auto cubit = std::make_shared<PurchaseOrderItemsForProductCubit>(std::move(inputs), std::move(purchases));
    // Started only once the shared pointer exists, because init takes a selfPtr to keep the cubit
    // alive while it waits. A start from the constructor would come too early for that.
    spawn(cubit->init(false), kItemsForProductLog);
    return cubit;
}

// The base is initialised before the members, so the lambda reads inputs while they are intact;
// only then are they moved into m_inputs. The mode and the requested quantity are settled here,
// and no later load changes them.
PurchaseOrderItemsForProductCubit::PurchaseOrderItemsForProductCubit(PurchaseOrderItemsForProductInputs inputs,
                                                                     PurchaseRepository purchases)
    : Cubit([&] {
          PurchaseOrderItemsForProductState s;
          if (!inputs.products.isEmpty())
              s.requestedQuantity = inputs.products.first().quantity;
          s.hasMultipleProducts = inputs.products.size() > 1;
          s.myStoreShowOnlyAvailable = inputs.defaultOnlyShowAvailable.value_or(false);
          return s;
      }()),
      m_inputs(std::move(inputs)), m_purchases(std::move(purchases))
{
    // productUid() and quantity() call first(), which needs a non-empty list. The blank entry
    // comes after the state is built, so requestedQuantity stays unset.
    if (m_inputs.products.isEmpty())
        m_inputs.products.append(PurchaseOrderProductEntry{});
}

QCoro::Task<void> PurchaseOrderItemsForProductCubit::onRefresh()
{
    auto self = selfPtr(this);
    // With true, a successful search for the single product is followed by a reload of other
    // stores' lines, whichever source is selected.
    co_await init(true);
}

QCoro::Task<void> PurchaseOrderItemsForProductCubit::retry()
{
    auto self = selfPtr(this);
    // Repeats only the load behind the list on display; a retry for other stores leaves the own
    // store's lines untouched.
    if (!state().hasMultipleProducts && state().selectedSource != PurchaseOrderSelectionSource::myStore)
        co_await fetchInterStorePurchaseAvailability();
    else
        co_await init(false);
}

void PurchaseOrderItemsForProductCubit::onSourceChanged(PurchaseOrderSelectionSource source)
{
    if (source == state().selectedSource)
        return;
    // The load for several products fills thisStoreOrders alone, so this source would have no list
    // to show.
    if (state().hasMultipleProducts && source == PurchaseOrderSelectionSource::otherLocations)
        return;
    PurchaseOrderItemsForProductState next = state();
    next.selectedSource = source;
    // Emitted before the fetch starts, because the fetch copies the state and would otherwise
    // carry the old source along.
    emit(std::move(next));
    const AsyncStatus status = state().interStoreItems.status;
    // A running or completed fetch is not repeated, so switching back and forth costs one request;
    // after an error the switch tries again.
    if (source == PurchaseOrderSelectionSource::otherLocations
        && (status == AsyncStatus::idle || status == AsyncStatus::error))
        spawn(fetchInterStorePurchaseAvailability(), kItemsForProductLog);
}

void PurchaseOrderItemsForProductCubit::onShowCostPriceChanged(bool show)
{
    PurchaseOrderItemsForProductState next = state();
    next.showCostPrice = show;
    emit(std::move(next));
}

void PurchaseOrderItemsForProductCubit::onMyStoreShowOnlyAvailableChanged(bool show)
{
    PurchaseOrderItemsForProductState next = state();
    // The loaded lists stay whole and the filter is applied on reading, so turning the switch off
    // brings the hidden entries back.
    next.myStoreShowOnlyAvailable = show;
    emit(std::move(next));
}

QCoro::Task<void> PurchaseOrderItemsForProductCubit::init(bool loadAll)
{
    auto self = selfPtr(this);
    if (state().hasMultipleProducts) {
        co_await loadPurchaseOrdersForProducts();
        co_return;
    }
    if (m_inputs.forceInterStoreAvailabilities) {
        PurchaseOrderItemsForProductState next = state();
        // currentItems picks its list by source, so the ready-made lines show only with this one
        // selected.
        next.selectedSource = PurchaseOrderSelectionSource::otherLocations;
        emit(std::move(next));
        setInterStoreItems(*m_inputs.forceInterStoreAvailabilities);
        co_return;
    }
    {
        PurchaseOrderItemsForProductState next = state();
        next.thisStoreItems = ItemsForProductLines::inProgress();
        emit(std::move(next));
    }
    const QString product = productUid();
    ItemsForProductLines loaded;
    try {
        auto searching = searchPurchaseOrders({product});
        const PurchaseOrderListResponse answer = co_await std::move(searching);
        QList<PurchaseOrderItemWithOrderInfo> lines;
        // An order found for the product can hold other products too, so each line is checked. One
        // order may yield several lines.
        for (const PurchaseOrder& order : answer.items)
            for (const PurchaseOrderItem& item : order.items)
                if (item.productUid == product)
                    lines.append(PurchaseOrderItemWithOrderInfo::fromPurchaseOrder(item, order));
        loaded = ItemsForProductLines::complete(std::move(lines));
    } catch (...) {
        loaded = ItemsForProductLines::failed(exceptionMessage(std::current_exception()));
    }
    // Copied after the wait, not before it; otherwise this emit would undo a source or switch
    // changed in the meantime.
    PurchaseOrderItemsForProductState next = state();
    const bool failed = loaded.isError();
    next.thisStoreItems = std::move(loaded);
    // Success resets the selection to the preselected line, or to none; a failure leaves it as it
    // was.
    if (!failed)
        next.selectedDetails.purchaseOrderItemUid = m_inputs.preselectedPurchaseOrderItemUid.value_or(QString());
    emit(std::move(next));
    if (!failed && loadAll)
        co_await fetchInterStorePurchaseAvailability();
}

// Takes no selfPtr of its own: init and loadPurchaseOrdersForProducts hold one while they await
// it, and a new caller must do the same.
QCoro::Task<PurchaseOrderListResponse>
PurchaseOrderItemsForProductCubit::searchPurchaseOrders(QList<QString> productUids)
{
    const DeviceManager& device = DeviceManager::instance();
    PurchaseOrderTenantSearch search;
    search.productUids = std::move(productUids);
    search.query = QString();
    search.storeUids = QList<QString>{m_inputs.storeUid};
    search.organizationUids =
        QList<QString>{device.hasDeviceInfo() ? device.deviceInfo().storeInfo.organizationUid : QString()};
    // These three statuses are what counts as open here; orders in other statuses are not asked
    // for.
    search.orderStatuses =
        QList<PurchaseOrderStatusENUM>{PurchaseOrderStatusENUM::sentToSupplier, PurchaseOrderStatusENUM::inTransit,
                                       PurchaseOrderStatusENUM::partiallyReceived};
    PurchaseOrderSearchOptions options;
    options.pageSize = kSearchPageSize;
    // The own store's results are not sorted again later, so the order asked for here is the one
    // they are listed in.
    options.sortBy = QStringLiteral("createdAt");
    options.sortDirection = SortDirectionENUM::desc;
    auto call = m_purchases.searchForPurchaseOrders(std::move(search), itemsForProductTenantUid(), options);
    co_return co_await std::move(call);
}

QCoro::Task<void> PurchaseOrderItemsForProductCubit::fetchInterStorePurchaseAvailability()
{
    auto self = selfPtr(this);
    const DeviceManager& device = DeviceManager::instance();
    // Without device info or the trade extension, the outcome is a completed empty list, reached
    // without a request, and not an error.
    if (!device.hasDeviceInfo() || !device.deviceInfo().tenantHasInterStoreTradeExtension()) {
        PurchaseOrderItemsForProductState next = state();
        next.interStoreItems = ItemsForProductLines::complete({});
        emit(std::move(next));
        co_return;
    }
    {
        PurchaseOrderItemsForProductState next = state();
        // Set before the first wait, so a second switch to this source finds a running fetch and
        // starts no other.
        next.interStoreItems = ItemsForProductLines::inProgress();
        emit(std::move(next));
    }
    InterStorePurchaseSearch search;
    search.productUid = productUid();
    search.storeUid = m_inputs.storeUid;
    QString error;
    try {
        auto listing = m_purchases.listInterStorePurchaseAvailability(search, itemsForProductTenantUid());
        const QList<InterStorePurchaseAvailability> answer = co_await std::move(listing);
        setInterStoreItems(answer);
        co_return;
    } catch (...) {
        error = exceptionMessage(std::current_exception());
    }
    PurchaseOrderItemsForProductState next = state();
    next.interStoreItems = ItemsForProductLines::failed(error);
    emit(std::move(next));
}

void PurchaseOrderItemsForProductCubit::setInterStoreItems(const QList<InterStorePurchaseAvailability>& availabilities)
{
    QList<PurchaseOrderItemWithOrderInfo> lines;
    lines.reserve(availabilities.size());
    for (const InterStorePurchaseAvailability& a : availabilities)
        lines.append(PurchaseOrderItemWithOrderInfo::fromInterStoreAvailability(a));
    // Each store must form one unbroken run, since the table starts a heading wherever storeUid
    // changes. Sorting by name alone could mix two stores that share a name; the uid separates
    // them. Being stable, the sort keeps the received order within a store.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        if (a.storeName != b.storeName)
            return a.storeName < b.storeName;
        return a.storeUid < b.storeUid;
    });
    PurchaseOrderItemsForProductState next = state();
    next.interStoreItems = ItemsForProductLines::complete(std::move(lines));
    emit(std::move(next));
}

QCoro::Task<void> PurchaseOrderItemsForProductCubit::loadPurchaseOrdersForProducts()
{
    auto self = selfPtr(this);
    using Orders = AsyncData<QList<PurchaseOrderCoverage>>;
    {
        PurchaseOrderItemsForProductState next = state();
        next.thisStoreOrders = Orders::inProgress();
        emit(std::move(next));
    }
    Orders loaded;
    try {
        QList<QString> uids;
        // Each uid is searched once, but the rating gets the full list: for products A, B, A the
        // search names A and B, while all three entries with their quantities go into the
        // coverage.
        for (const PurchaseOrderProductEntry& p : m_inputs.products)
            if (!uids.contains(p.productUid))
                uids.append(p.productUid);
        auto searching = searchPurchaseOrders(uids);
        const PurchaseOrderListResponse answer = co_await std::move(searching);
        loaded = Orders::complete(purchaseOrderCoveragesForProducts(answer.items, m_inputs.products));
    } catch (...) {
        loaded = Orders::failed(exceptionMessage(std::current_exception()));
    }
    PurchaseOrderItemsForProductState next = state();
    next.thisStoreOrders = std::move(loaded);
    emit(std::move(next));
}

} // namespace tallyra
