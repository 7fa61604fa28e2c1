/*
 * Supplies the shared paged search with brands: the constructor tells the base cubit how to
 * identify and compare them, and fetchQuery turns each page request into one repository call
 * limited to the device's tenant.
 */
#include "features/brands/brand_search_cubit.h"

#include "data/device/device_manager.h"

namespace tallyra {

BrandInfinitePaginationCubit::BrandInfinitePaginationCubit(BrandRepository brands)
    : InfinitePaginationSearchCubit([](const Brand& b) { return b.brandUid; }, NoFilter{},
                                    [](const Brand& a, const Brand& b) { return a == b; }, QStringLiteral("name")),
      m_brands(std::move(brands))
{}

std::shared_ptr<BrandInfinitePaginationCubit> BrandInfinitePaginationCubit::create(BrandRepository brands)
{
    return std::make_shared<BrandInfinitePaginationCubit>(std::move(brands));
}

QCoro::Task<BrandListResponse> BrandInfinitePaginationCubit::fetchQuery(int page, std::optional<QString> query,
                                                                        HttpRequestAbortContext)
{
    // Keeps the cubit alive while the request is awaited, even if its view lets go of it
    // meanwhile.
    auto self = selfPtr(this);
    const DeviceManager& device = DeviceManager::instance();
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    // A query passed in wins over the text in the state. Empty text leaves name unset, so no name
    // filter is handed to the repository.
    const QString text = query.value_or(state().searchText);
    std::optional<QString> name;
    if (!text.isEmpty())
        name = text;
    auto call = m_brands.listBrands(std::move(name), page, state().sortBy.value_or(QStringLiteral("name")), tenantUid);
    co_return co_await std::move(call);
}

} // namespace tallyra
