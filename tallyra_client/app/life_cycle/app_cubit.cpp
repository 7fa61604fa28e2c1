/*
 * Holds one AppState and changes it by copying the current state, setting a field and emitting the
 * copy. On a resume, device data lacking its tenant or store is fetched again, with the fetch and
 * a timer racing to complete one shared outcome; the winner decides between storing the data and a
 * failed state. The lab-features flag is saved through DeviceManager first and shown in the state
 * afterwards. Both coroutines read the state anew after their awaits, so that a change made
 * meanwhile, such as the visibility, is kept.
 */
#include "app/life_cycle/app_cubit.h"

#include <stdexcept>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/repository/device_repository.h"

namespace tallyra {

namespace {

class DeviceInfoTimeoutException : public std::runtime_error {
public:
    // The text spells out the 12 seconds by hand, so it has to change together with
    // kRefreshTimeoutMs (12000).
    DeviceInfoTimeoutException() : std::runtime_error("TimeoutException after 0:00:12.000000: Future not completed") {}
};

// Runs the fetch and completes the completer with its outcome (the first of it and the time-out).
QCoro::Task<void> fetchInto(std::function<QCoro::Task<DeviceInfo>()> fetch,
                            Completer<std::shared_ptr<std::optional<DeviceInfo>>> done,
                            std::shared_ptr<std::exception_ptr> failure)
{
    try {
        auto task = fetch();
        DeviceInfo info = co_await std::move(task);
        done.complete(std::make_shared<std::optional<DeviceInfo>>(std::move(info)));
    } catch (...) {
        // A fetch that fails after the time-out must not replace the failure already recorded. The
        // failure is written before completing, because the waiter rethrows it as soon as it finds
        // the outcome empty.
        if (!done.isCompleted())
            *failure = std::current_exception();
        done.complete(std::make_shared<std::optional<DeviceInfo>>());
    }
}

bool storedLabFeaturesFlag()
{
    const DeviceManager& device = DeviceManager::instance();
    const auto& data = device.storage().data();
    return data && data->labFeaturesEnabled;
}

} // namespace

std::shared_ptr<AppCubit> AppCubit::create(const DeviceRepository& devices)
{
    const DeviceRepository* repo = &devices;
    return create([repo] { return repo->getDeviceInformation(); });
}

std::shared_ptr<AppCubit> AppCubit::create(std::function<QCoro::Task<DeviceInfo>()> getDeviceInformation)
{
    return std::shared_ptr<AppCubit>(new AppCubit(std::move(getDeviceInformation)));
}

AppCubit::AppCubit(std::function<QCoro::Task<DeviceInfo>()> fetch)
    : Cubit(AppState{storedLabFeaturesFlag(), true, AsyncState<>::idle()}), getDeviceInformation(std::move(fetch))
{}

void AppCubit::onAppVisibilityChanged(bool visible)
{
    AppState next = state();
    next.isAppVisible = visible;
    emit(next);
}

QCoro::Task<void> AppCubit::onAppResumedFromBackground()
{
    auto self = selfPtr(this);
    onAppVisibilityChanged(true);
    DeviceManager& device = DeviceManager::instance();
    // hasDeviceInfo() is tested first, so deviceInfo() is read only when there is one.
    const bool complete =
        device.hasDeviceInfo() && device.deviceInfo().hasTenantInfo() && device.deviceInfo().hasStoreInfo();
    if (!device.hasOnboardingData() || complete)
        co_return;
    AppState busy = state();
    busy.refreshingDeviceStorageState = AsyncState<>::inProgress();
    emit(busy);

    std::exception_ptr failure;
    try {
        Completer<std::shared_ptr<std::optional<DeviceInfo>>> done;
        auto fetchFailure = std::make_shared<std::exception_ptr>();
        TimerHandle timeout = appClock().singleShot(kRefreshTimeoutMs, [done, fetchFailure] {
            if (!done.isCompleted())
                *fetchFailure = std::make_exception_ptr(DeviceInfoTimeoutException());
            done.complete(std::make_shared<std::optional<DeviceInfo>>());
        });
        // Spawned rather than awaited, so that the timer can end the wait. After a time-out the
        // fetch may still run on, but its result is no longer used.
        spawn(fetchInto(getDeviceInformation, done, fetchFailure), QStringLiteral("AppCubit.refresh"));
        auto outcome = co_await done;
        timeout.cancel();
        if (!*outcome)
            std::rethrow_exception(*fetchFailure);
        auto store = device.setDeviceInfo(std::move(**outcome));
        co_await std::move(store);
        AppState ok = state();
        ok.refreshingDeviceStorageState = AsyncState<>::complete();
        emit(ok);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    AppState failed = state();
    failed.refreshingDeviceStorageState = AsyncState<>::failed(exceptionMessage(failure));
    emit(failed);
}

QCoro::Task<void> AppCubit::onToggleLabFeatures()
{
    auto self = selfPtr(this);
    // The new value is fixed before the save and emitted only after it: if the save throws, the
    // state keeps the old flag and the exception goes to the awaiting caller.
    const bool on = !state().isLabFeaturesEnabled;
    auto save = DeviceManager::instance().saveLabFeaturesEnabled(on);
    co_await std::move(save);
    AppState next = state();
    next.isLabFeaturesEnabled = on;
    emit(next);
}

} // namespace tallyra
