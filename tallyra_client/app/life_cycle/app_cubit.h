#pragma once

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"

namespace tallyra {

class DeviceRepository;
struct DeviceInfo;

struct AppState {
    bool isLabFeaturesEnabled = false;
    bool isAppVisible = true;
    AsyncState<> refreshingDeviceStorageState;

    bool operator==(const AppState&) const = default;
};

// Window visibility, the lab-features flag and the refresh of an incomplete device context when
// the window comes back.
class AppCubit : public Cubit<AppState> {
    Q_OBJECT
public:
    std::function<QCoro::Task<DeviceInfo>()> getDeviceInformation;

    // The device repository outlives the controller (the root context holds both).
    static std::shared_ptr<AppCubit> create(const DeviceRepository& devices);
    static std::shared_ptr<AppCubit> create(std::function<QCoro::Task<DeviceInfo>()> getDeviceInformation);

    void onAppVisibilityChanged(bool visible);
    // Visible again; with a registration whose device context lacks its tenant or store, fetches
    // it (at most 12 seconds) and hands it to the device context. Completes when that has ended.
    QCoro::Task<void> onAppResumedFromBackground();
    QCoro::Task<void> onToggleLabFeatures();

    static constexpr int kRefreshTimeoutMs = 12000;

private:
    explicit AppCubit(std::function<QCoro::Task<DeviceInfo>()> getDeviceInformation);
};

} // namespace tallyra
