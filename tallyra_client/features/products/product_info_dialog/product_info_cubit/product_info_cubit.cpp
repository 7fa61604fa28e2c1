/*
 * Loads what a product info view shows and publishes it as states of one cubit. The main load
 * reads the product first, derives the visible tabs from it, then fetches the data those tabs need
 * one request after another and emits it together. Serial numbers and the supply forecast wait
 * until their tab is selected, and reservations can be refreshed separately. Each change starts
 * from a copy of the current state, and a failed request ends as a message in the field it belongs
 * to, except for supplier rows in the main load, whose failure is dropped.
 */
#include "features/products/product_info_dialog/product_info_cubit/product_info_cubit.h"

#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order_search.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_package_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/warehouse_repository.h"

namespace tallyra {

namespace {

// The pointer refers to data held by the device manager, and null means that no device info is
// present, so check it before use. Callers here read it only before their next suspension; keep it
// that way, since the info may change while a coroutine waits.
const DeviceInfo* productInfoDevice()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? &device.deviceInfo() : nullptr;
}

} // namespace

// Works on its own copy of the list, so the caller's order is untouched. With default W2 and the
// input W1 "North", W2 "South", W3 "East", the result is South, East, North. If no entry has the
// default uid, the names alone decide.
QList<WarehouseAccess> sortWarehouseAccessByStorePreference(QList<WarehouseAccess> access,
                                                            const QString& defaultWarehouseUid)
{
    std::stable_sort(access.begin(), access.end(), [&](const WarehouseAccess& a, const WarehouseAccess& b) {
        const bool aDefault = a.warehouseUid == defaultWarehouseUid;
        const bool bDefault = b.warehouseUid == defaultWarehouseUid;
        // Only when exactly one of the two is the default does that settle the order. Two defaults
        // or two others fall through to the name, which keeps the comparison a strict ordering as
        // the sort requires.
        if (aDefault != bDefault)
            return aDefault;
        return a.warehouseName < b.warehouseName;
    });
    return access;
}

ProductInfoCubit::ProductInfoCubit(TallyraUser user, QString productUid, ProductInfoRepositories repositories)
    : Cubit<ProductInfoState>(ProductInfoState{}), m_user(std::move(user)), m_productUid(std::move(productUid)),
      m_repos(repositories)
{}

// Emits nothing itself: the caller passes the returned copy to emit. The change runs before this
// returns, so lambdas may capture the caller's locals by reference. Call it after a co_await
// rather than before, so that the copy includes what was emitted during the wait.
ProductInfoState ProductInfoCubit::with(std::function<void(ProductInfoState&)> change) const
{
    ProductInfoState next = state();
    change(next);
    return next;
}

QCoro::Task<void> ProductInfoCubit::onFetchProductInfo()
{
    // Lives in the coroutine frame until the coroutine ends, so it spans every suspension after
    // which members are used again.
    auto self = selfPtr(this);
    emit(with([](ProductInfoState& s) { s.product = AsyncData<StoreProduct>::inProgress(); }));
    const QString tenantUid = m_user.tenantUid;
    try {
        StoreProduct product = co_await m_repos.products->getProductForStore(m_productUid, m_user.storeUid, tenantUid);
        const QList<ProductInfoTabENUM> tabs = productInfoVisibleTabs(product);
        // Tabs go out ahead of the slower reads, while the product itself is still marked as in
        // progress.
        emit(with([&](ProductInfoState& s) { s.visibleTabs = tabs; }));
        // Collects the results without emitting them. If a later read throws, this copy is dropped
        // and only the failure is published.
        ProductInfoState read = state();
        auto visible = [&](ProductInfoTabENUM t) { return tabs.contains(t); };

        const DeviceInfo* device = productInfoDevice();
        // Suppliers are also read when there is no device info. The forecast in
        // onWarehouseTabSelected has the opposite condition, so a given device setup uses one or
        // the other.
        if (!(device && device->tenantHasBrannexDirectExtension())) {
            try {
                SupplierProductListResponse suppliers =
                    co_await m_repos.suppliers->listSupplierProductsForProduct(m_productUid, tenantUid);
                read.supplierProducts = AsyncData<SupplierProductListResponse>::complete(std::move(suppliers));
            } catch (...) {
                // Supplier rows are a nicety: the product shows without them.
            }
        }
        if (visible(ProductInfoTabENUM::media)) {
            ProductMediaListResponse media = co_await m_repos.products->listProductMedia(m_productUid, tenantUid);
            read.media = AsyncData<ProductMediaListResponse>::complete(std::move(media));
        }
        if (visible(ProductInfoTabENUM::packageComponents)) {
            ProductPackageSlotListResponse slots =
                co_await m_repos.packages->listProductPackageSlots(m_productUid, tenantUid);
            read.packageSlots = AsyncData<ProductPackageSlotListResponse>::complete(std::move(slots));
        }
        struct AddonRead {
            ProductInfoTabENUM tab;
            ProductLinkTypeENUM type;
            AsyncData<ProductAddonListResponse> ProductInfoState::*field;
        };
        // Each row ties a tab to the link type to request and the state field to fill. A further
        // addon tab needs only a row here, as long as its field has the same list type.
        const AddonRead addonReads[] = {
            {ProductInfoTabENUM::insurance, ProductLinkTypeENUM::insurance, &ProductInfoState::insuranceList},
            {ProductInfoTabENUM::accessories, ProductLinkTypeENUM::accessory, &ProductInfoState::accessoryList},
            {ProductInfoTabENUM::spareParts, ProductLinkTypeENUM::sparePart, &ProductInfoState::sparePartsList},
            {ProductInfoTabENUM::service, ProductLinkTypeENUM::service, &ProductInfoState::serviceList},
            {ProductInfoTabENUM::alternatives, ProductLinkTypeENUM::alternative, &ProductInfoState::alternativesList},
        };
        for (const AddonRead& addon : addonReads) {
            if (!visible(addon.tab))
                continue;
            ProductAddonListResponse list =
                co_await m_repos.products->listProductAddons(addon.type, m_productUid, tenantUid);
            read.*addon.field = AsyncData<ProductAddonListResponse>::complete(std::move(list));
        }
        // Stays empty when the warehouse tab is hidden, and is still stored as complete below, so
        // the stock field does not remain pending.
        QList<StoreStockInfo> stock;
        if (visible(ProductInfoTabENUM::warehouse))
            stock = co_await fetchStoreStockInfo();
        if (visible(ProductInfoTabENUM::reservations)) {
            OrderListResponse reservations = co_await fetchReservations();
            read.reservations = AsyncData<OrderListResponse>::complete(std::move(reservations));
        }
        // Moved only now, because the tabs had to be derived from the product first. It completes
        // in the same emit as the tab data, so a listener that sees it complete finds the lists
        // there too.
        read.product = AsyncData<StoreProduct>::complete(std::move(product));
        read.stockList = AsyncData<QList<StoreStockInfo>>::complete(std::move(stock));
        read.visibleTabs = tabs;
        emit(std::move(read));
    } catch (...) {
        const QString message = exceptionMessage(std::current_exception());
        emit(with([&](ProductInfoState& s) { s.product = AsyncData<StoreProduct>::failed(message); }));
    }
}

QCoro::Task<QList<StoreStockInfo>> ProductInfoCubit::fetchStoreStockInfo()
{
    auto self = selfPtr(this);
    StockListResponse stock =
        co_await m_repos.stock->listAvailableStockForStore(m_productUid, m_user.storeUid, m_user.tenantUid);
    co_return groupStockByStore(stock.items, m_user.storeUid);
}

// Marks the reservations as in progress but never completes them: the caller must store the
// returned page or the failure. Exceptions pass through to the caller.
QCoro::Task<OrderListResponse> ProductInfoCubit::fetchReservations()
{
    auto self = selfPtr(this);
    emit(with([](ProductInfoState& s) { s.reservations = AsyncData<OrderListResponse>::inProgress(); }));
    OrderTenantSearch search;
    search.storeUids = QList<QString>{m_user.storeUid};
    search.orderStates = QList<OrderOrderStateENUM>{OrderOrderStateENUM::parked, OrderOrderStateENUM::confirmed,
                                                    OrderOrderStateENUM::complete};
    search.productUids = QList<QString>{m_productUid};
    search.hasReservedLines = true;
    OrderSearchOptions options;
    options.pageSize = 1;
    co_return co_await m_repos.orders->orderSearchInAllStores(std::move(search), 1, m_user.tenantUid, options);
}

// A failure here touches the reservations alone and leaves the product on display, whereas the
// same failure during onFetchProductInfo fails the product.
QCoro::Task<void> ProductInfoCubit::updateReservationData()
{
    auto self = selfPtr(this);
    try {
        OrderListResponse page = co_await fetchReservations();
        emit(with([&](ProductInfoState& s) { s.reservations = AsyncData<OrderListResponse>::complete(page); }));
    } catch (...) {
        const QString message = exceptionMessage(std::current_exception());
        emit(with([&](ProductInfoState& s) { s.reservations = AsyncData<OrderListResponse>::failed(message); }));
    }
}

QCoro::Task<QList<WarehouseSerialNumbers>> ProductInfoCubit::fetchSerialNumbersForProduct()
{
    auto self = selfPtr(this);
    WarehouseAccessListResponse access = co_await m_repos.warehouses->listWarehouseAccess(
        m_user.storeUid, m_user.tenantUid, WarehouseAccessRoleENUM::view);
    // Access entries that belong to another store are dropped before any serial numbers are
    // requested.
    QList<WarehouseAccess> own;
    for (const WarehouseAccess& a : access.items)
        if (a.storeUid == m_user.storeUid)
            own.append(a);
    const DeviceInfo* device = productInfoDevice();
    own = sortWarehouseAccessByStorePreference(own, device ? device->storeInfo.defaultWarehouseUid : QString());
    QList<WarehouseSerialNumbers> result;
    // Warehouses are read in turn, so the result keeps the sorted order, default first. One
    // without serial numbers still gets an entry, and an exception from any of them discards the
    // whole result.
    for (const WarehouseAccess& warehouse : own) {
        QList<StockDetail> serials = co_await m_repos.warehouses->listAllSerialNumbersForProductInWarehouse(
            m_productUid, m_user.storeUid, m_user.tenantUid, warehouse.warehouseUid);
        result.append(WarehouseSerialNumbers{warehouse.warehouseName, std::move(serials)});
    }
    co_return result;
}

QCoro::Task<void> ProductInfoCubit::onSerialNumbersTabSelected()
{
    auto self = selfPtr(this);
    // Selecting the tab again neither starts a second read nor repeats a finished one. This holds
    // because the progress state is emitted before the first co_await. A failure that left no data
    // is tried again at the next selection.
    if (state().serialNumbers.isInProgress() || state().serialNumbers.data)
        co_return;
    emit(with([](ProductInfoState& s) { s.serialNumbers = AsyncData<QList<WarehouseSerialNumbers>>::inProgress(); }));
    try {
        QList<WarehouseSerialNumbers> list = co_await fetchSerialNumbersForProduct();
        emit(with([&](ProductInfoState& s) {
            s.serialNumbers = AsyncData<QList<WarehouseSerialNumbers>>::complete(std::move(list));
        }));
    } catch (...) {
        const QString message = exceptionMessage(std::current_exception());
        emit(with(
            [&](ProductInfoState& s) { s.serialNumbers = AsyncData<QList<WarehouseSerialNumbers>>::failed(message); }));
    }
}

QCoro::Task<void> ProductInfoCubit::onWarehouseTabSelected()
{
    auto self = selfPtr(this);
    const DeviceInfo* device = productInfoDevice();
    if (!device || !device->tenantHasBrannexDirectExtension())
        co_return;
    if (state().supplyForecastItem.isInProgress() || state().supplyForecastItem.data)
        co_return;
    emit(with([](ProductInfoState& s) { s.supplyForecastItem = AsyncData<SupplyForecastItem>::inProgress(); }));
    try {
        SupplyForecastProduct asked;
        asked.productUid = m_productUid;
        asked.quantity = 100;
        // Store and tenant come from the device info here, not from the user as in the other
        // requests.
        auto reading = m_repos.products->getSupplyForecastForProducts(
            QList<SupplyForecastProduct>{asked}, device->storeInfo.storeUid, device->tenantInfo.tenantUid);
        SupplyForecastListResponse forecast = co_await std::move(reading);
        const std::optional<SupplyForecastItem> item = forecast.itemForProduct(m_productUid);
        emit(with([&](ProductInfoState& s) {
            // A reply without this product returns the field to idle instead of failing it, so the
            // next selection of the tab asks again.
            s.supplyForecastItem =
                item ? AsyncData<SupplyForecastItem>::complete(*item) : AsyncData<SupplyForecastItem>::idle();
        }));
    } catch (...) {
        const QString message = exceptionMessage(std::current_exception());
        emit(with([&](ProductInfoState& s) { s.supplyForecastItem = AsyncData<SupplyForecastItem>::failed(message); }));
    }
}

} // namespace tallyra
