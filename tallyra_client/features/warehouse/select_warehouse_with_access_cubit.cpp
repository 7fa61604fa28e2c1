#include "features/warehouse/select_warehouse_with_access_cubit.h"

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/warehouse/warehouse_access.h"
#include "l10n/app_localizations.h"

namespace tallyra {

using WarehouseRows = QList<WarehouseStockDetails>;

QList<WarehouseStockDetails> SelectWarehouseWithAccessState::warehouseStockListCombined() const
{
    WarehouseRows all = warehouseStockListDeviceStore.data.value_or(WarehouseRows{});
    all += warehouseStockListOtherStores.data.value_or(WarehouseRows{});
    return all;
}

std::optional<SupplyForecastItem>
SelectWarehouseWithAccessState::supplyForecastItemForWarehouse(const QString& warehouseUid) const
{
    if (!supplyForecastItem.isComplete() || !supplyForecastItem.data)
        return std::nullopt;
    if (DeviceManager::instance().centralWarehouseUid() != warehouseUid)
        return std::nullopt;
    return supplyForecastItem.data;
}

std::shared_ptr<SelectWarehouseWithAccessCubit>
SelectWarehouseWithAccessCubit::create(WarehousePickerRepositories repositories, Params params)
{
    return started(
        {std::move(repositories.products), std::move(repositories.stock), std::move(repositories.warehouses)},
        std::move(params));
}

std::shared_ptr<SelectWarehouseWithAccessCubit>
SelectWarehouseWithAccessCubit::createWithoutProduct(WarehouseRepository warehouses, Params params)
{
    params.productUid.reset();
    params.productType.reset();
    params.enableSupplyForecast = false;
    return started({std::nullopt, std::nullopt, std::move(warehouses)}, std::move(params));
}

std::shared_ptr<SelectWarehouseWithAccessCubit> SelectWarehouseWithAccessCubit::started(Readers readers, Params params)
{
    auto cubit = std::shared_ptr<SelectWarehouseWithAccessCubit>(
        new SelectWarehouseWithAccessCubit(std::move(readers), std::move(params)));
    spawn(cubit->onInit(), QStringLiteral("SelectWarehouseWithAccessCubit"));
    return cubit;
}

SelectWarehouseWithAccessCubit::SelectWarehouseWithAccessCubit(Readers readers, Params params)
    : Cubit(SelectWarehouseWithAccessState{{}, {}, params.accessRole, {}, params.isNow, params.isReturn}),
      m_repositories(std::move(readers)), m_params(std::move(params))
{}

QCoro::Task<void> SelectWarehouseWithAccessCubit::onInit()
{
    auto self = selfPtr(this);
    const quint64 load = ++m_loads;
    {
        SelectWarehouseWithAccessState next = state();
        next.warehouseStockListDeviceStore = AsyncData<WarehouseRows>::inProgress();
        emit(std::move(next));
    }
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    const Readers repos = m_repositories;
    std::optional<WarehouseRows> rows;
    std::exception_ptr failure;
    bool readSupply = false;
    try {
        auto accessCall = repos.warehouses.listWarehouseAccess(m_params.storeUid, tenantUid, state().accessRole);
        const WarehouseAccessListResponse access = co_await std::move(accessCall);
        if (!m_params.productUid || !repos.stock) {
            WarehouseRows made;
            for (const WarehouseAccess& a : access.items)
                made.append(WarehouseStockDetails::fromWarehouseAccess(a));
            rows = made;
        } else {
            ProductSearchStockRequest request;
            request.productUids = {*m_params.productUid};
            for (const WarehouseAccess& a : access.items)
                request.warehouseUids.append(a.warehouseUid);
            auto stockCall = repos.stock->getStockListForProductsAndLocations(request, tenantUid);
            const ProductSearchStockListResponse stock = co_await std::move(stockCall);
            // No entry for the product counts as no warehouse at all.
            rows = stock.items.isEmpty() ? WarehouseRows{} : stock.items.first().warehouseStockDetails;
            readSupply = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load (the box was changed again) owns the list now.
    if (load != m_loads)
        co_return;
    SelectWarehouseWithAccessState next = state();
    if (failure) {
        next.warehouseStockListDeviceStore = AsyncData<WarehouseRows>::failed(exceptionMessage(failure));
        emit(std::move(next));
        co_return;
    }
    // The forecast is read beside the list, never before it is published.
    struct ForecastAfter {
        SelectWarehouseWithAccessCubit* cubit;
        quint64 load;
        bool read;
        ~ForecastAfter()
        {
            if (read)
                spawn(cubit->readSupplyForecast(load), QStringLiteral("SelectWarehouseWithAccessCubit"));
        }
    } forecastAfter{this, load, readSupply};
    if (rows->isEmpty()) {
        next.warehouseStockListDeviceStore =
            AsyncData<WarehouseRows>::failed(AppLocalizations::current().somethingWentWrong());
        emit(std::move(next));
        co_return;
    }
    WarehouseRows own, others;
    for (const WarehouseStockDetails& r : *rows)
        (r.storeUid == m_params.storeUid ? own : others).append(r);
    next.warehouseStockListDeviceStore = AsyncData<WarehouseRows>::complete(
        StockRepository::sortWarehouseStockDetails(own, m_params.storeUid, m_params.isReturn));
    next.warehouseStockListOtherStores = AsyncData<WarehouseRows>::complete(
        StockRepository::sortWarehouseStockDetails(others, m_params.storeUid, m_params.isReturn));
    emit(std::move(next));
}

QCoro::Task<void> SelectWarehouseWithAccessCubit::readSupplyForecast(quint64 load)
{
    if (!m_params.enableSupplyForecast || !m_params.productUid || !m_repositories.products)
        co_return;
    const DeviceInfo& info = DeviceManager::instance().deviceInfo();
    if (!info.tenantHasBrannexDirectExtension())
        co_return;
    auto self = selfPtr(this);
    {
        SelectWarehouseWithAccessState next = state();
        next.supplyForecastItem = AsyncData<SupplyForecastItem>::inProgress();
        emit(std::move(next));
    }
    const ProductRepository products = *m_repositories.products;
    const QString productUid = *m_params.productUid;
    std::optional<SupplyForecastListResponse> answer;
    std::exception_ptr failure;
    try {
        auto call = products.getSupplyForecastForProducts({SupplyForecastProduct{productUid, 100}}, m_params.storeUid,
                                                          info.tenantInfo.tenantUid);
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (load != m_loads)
        co_return;
    SelectWarehouseWithAccessState next = state();
    if (failure) {
        next.supplyForecastItem = AsyncData<SupplyForecastItem>::failed(exceptionMessage(failure));
    } else if (const auto item = answer->itemForProduct(productUid)) {
        next.supplyForecastItem = AsyncData<SupplyForecastItem>::complete(*item);
    } else {
        next.supplyForecastItem = AsyncData<SupplyForecastItem>::idle();
    }
    emit(std::move(next));
}

void SelectWarehouseWithAccessCubit::onDeliverNowChanged(bool value)
{
    SelectWarehouseWithAccessState next = state();
    next.accessRole = m_params.isReturn ? WarehouseAccessRoleENUM::return_
        : value                         ? WarehouseAccessRoleENUM::deliver
                                        : WarehouseAccessRoleENUM::reserve;
    next.isNow = value;
    emit(std::move(next));
    spawn(onInit(), QStringLiteral("SelectWarehouseWithAccessCubit"));
}

} // namespace tallyra
