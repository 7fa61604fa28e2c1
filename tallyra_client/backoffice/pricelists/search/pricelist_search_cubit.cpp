/*
 * Supplies the pricelist search with its page reads, turning the current search state into a
 * request for the device's tenant. Two pricelists count as the same when their uids match,
 * whatever their names.
 */
#include "backoffice/pricelists/search/pricelist_search_cubit.h"

#include "data/device/device_manager.h"

namespace tallyra {

PricelistInfinitePaginationCubit::PricelistInfinitePaginationCubit(PriceRepository prices)
    : InfinitePaginationSearchCubit(
        [](const Pricelist& p) { return p.pricelistUid; }, NoFilter{},
        [](const Pricelist& a, const Pricelist& b) { return a.pricelistUid == b.pricelistUid; },
        QStringLiteral("name")),
      m_prices(std::move(prices))
{}

std::shared_ptr<PricelistInfinitePaginationCubit> PricelistInfinitePaginationCubit::create(PriceRepository prices)
{
    return std::make_shared<PricelistInfinitePaginationCubit>(std::move(prices));
}

QCoro::Task<PricelistListResponse> PricelistInfinitePaginationCubit::fetchQuery(int page, std::optional<QString> query,
                                                                                HttpRequestAbortContext)
{
    // Holds a reference to the cubit, so that it outlives the suspended read.
    auto self = selfPtr(this);
    const DeviceManager& device = DeviceManager::instance();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    PricelistListOptions options;
    // A query that is passed in wins, even an empty one; only an absent query falls back to the
    // text in the state.
    options.pricelistName = query.value_or(state().searchText);
    options.pageNumber = page;
    options.pageSize = 30;
    options.sortBy = state().sortBy;
    auto call = m_prices.listPricelists(tenantUid, options);
    co_return co_await std::move(call);
}

} // namespace tallyra
