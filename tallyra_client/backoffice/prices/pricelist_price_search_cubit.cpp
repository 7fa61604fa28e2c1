/*
 * Reads the prices of one fixed pricelist page by page, optionally narrowed to those valid at the
 * present moment. The switch for this is an observable value that fetchQuery consults on each
 * read, so flipping it only has to start the search again.
 */
#include "backoffice/prices/pricelist_price_search_cubit.h"

#include "core/time/clock.h"
#include "data/device/device_manager.h"

namespace tallyra {

PricelistPriceInfinitePaginationCubit::PricelistPriceInfinitePaginationCubit(PriceRepository prices,
                                                                             QString pricelistUid)
    : InfinitePaginationSearchCubit(
        [](const PricelistPrice& p) { return p.priceUid; }, NoFilter{},
        [](const PricelistPrice& a, const PricelistPrice& b) { return a.priceUid == b.priceUid; },
        QStringLiteral("createdAt")),
      m_prices(std::move(prices)), m_pricelistUid(std::move(pricelistUid))
{}

std::shared_ptr<PricelistPriceInfinitePaginationCubit>
PricelistPriceInfinitePaginationCubit::create(PriceRepository prices, QString pricelistUid)
{
    return std::make_shared<PricelistPriceInfinitePaginationCubit>(std::move(prices), std::move(pricelistUid));
}

QCoro::Task<void> PricelistPriceInfinitePaginationCubit::onToggleOnlyActivePrices()
{
    auto self = selfPtr(this);
    // The flip must come before the refresh, because fetchQuery reads the switch to build its
    // request.
    m_onlyActivePrices.setValue(!m_onlyActivePrices.value());
    co_await onRefreshResults();
}

void PricelistPriceInfinitePaginationCubit::close()
{
    // Listeners go before the base closes, so none of them hears from a cubit that is shutting
    // down.
    m_onlyActivePrices.removeAllListeners();
    InfinitePaginationSearchCubit::close();
}

QCoro::Task<PricelistPriceListResponse>
PricelistPriceInfinitePaginationCubit::fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    PricelistPriceSearch search;
    search.query = query.value_or(state().searchText);
    if (m_onlyActivePrices.value()) {
        // Both bounds are the same instant, which makes the range a single moment: at 10:00 UTC
        // the search runs from 10:00 to 10:00. The clock is read anew for each page, so later
        // pages may use a slightly later moment.
        const api::DateTime now = api::DateTime::fromQDateTime(appClock().nowUtc());
        search.fromDate = now;
        search.toDate = now;
    }
    const DeviceManager& device = DeviceManager::instance();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    auto call = m_prices.searchPrices(page, search, m_pricelistUid, state().sortBy, tenantUid);
    co_return co_await std::move(call);
}

} // namespace tallyra
