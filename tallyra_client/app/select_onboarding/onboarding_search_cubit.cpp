/*
 * Holds the search text together with the registrations to show, and emits a new pair after a
 * query change, a refresh or a removal. The list is read afresh from the device manager each time,
 * filtered when a query is given, and then put in order with the current registration first.
 */
#include "app/select_onboarding/onboarding_search_cubit.h"

#include "data/device/device_manager.h"

namespace tallyra {

namespace {
QList<DeviceOnboardingData> registrationsInDisplayOrder()
{
    const DeviceManager& device = DeviceManager::instance();
    return sortByCurrentOnboarding(device.onboardingDataList(), device.currentOnboardingUid());
}
} // namespace

QList<DeviceOnboardingData> sortByCurrentOnboarding(const QList<DeviceOnboardingData>& list, const QString& currentUid)
{
    QList<DeviceOnboardingData> current;
    QList<DeviceOnboardingData> others;
    // A stable split: with B current, A B C becomes B A C. A uid that matches no entry leaves the
    // order unchanged.
    for (const auto& r : list)
        (r.onboardingUid == currentUid ? current : others).append(r);
    return current + others;
}

std::shared_ptr<OnboardingSearchCubit> OnboardingSearchCubit::create()
{
    return std::shared_ptr<OnboardingSearchCubit>(new OnboardingSearchCubit());
}

OnboardingSearchCubit::OnboardingSearchCubit()
    : Cubit<OnboardingSearchState>({QString(), registrationsInDisplayOrder()})
{}

QList<DeviceOnboardingData> OnboardingSearchCubit::getSearchResults(const QList<DeviceOnboardingData>& list,
                                                                    const QString& query)
{
    if (query.isEmpty())
        return list;
    const QString lower = query.toLower();
    QList<DeviceOnboardingData> matches;
    for (const auto& r : list) {
        if (r.tenantName.toLower().contains(lower) || r.tillName.toLower().contains(lower)
            || r.storeName.toLower().contains(lower) || r.tillNumber.contains(query))
            matches.append(r);
    }
    return matches;
}

void OnboardingSearchCubit::onSearchQueryChanged(const QString& query)
{
    // Only empty after empty is skipped. Going from "ab" to empty passes, and the whole list comes
    // back.
    if (state().searchQuery.isEmpty() && query.isEmpty())
        return;
    const DeviceManager& device = DeviceManager::instance();
    const auto matches = getSearchResults(device.onboardingDataList(), query);
    emit({query, sortByCurrentOnboarding(matches, device.currentOnboardingUid())});
}

void OnboardingSearchCubit::onRefresh() { emit({state().searchQuery, registrationsInDisplayOrder()}); }

QCoro::Task<void> OnboardingSearchCubit::onOnboardingRemoved(QString uid)
{
    auto self = selfPtr(this);
    auto remove = DeviceManager::instance().removeOnboardingData(uid);
    co_await std::move(remove);
    // Runs after the removal has finished, so the new list lacks that registration; when the
    // removal throws, there is no refresh.
    onRefresh();
}

} // namespace tallyra
