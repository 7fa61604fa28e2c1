#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"

namespace tallyra {

class DeviceRepository;
class OnboardingRepository;
struct DeviceInfo;
struct DeviceLinkRequest;
struct DeviceLinkResponse;

// What the onboarding form holds.
struct LinkPhysicalDeviceFormData {
    QString deviceCode;
    QString userCode;
    // The PIN as typed.
    QString userPassword;

    bool operator==(const LinkPhysicalDeviceFormData&) const = default;
};

struct OnboardingState {
    LinkPhysicalDeviceFormData formData;
    AsyncState<> linkDeviceState;

    // Keeps the form data when not given; the link state goes back to idle when not given.
    OnboardingState copyWith(std::optional<LinkPhysicalDeviceFormData> formData = std::nullopt,
                             std::optional<AsyncState<>> linkDeviceState = std::nullopt) const
    {
        return {formData.value_or(this->formData), linkDeviceState.value_or(AsyncState<>::idle())};
    }
    bool operator==(const OnboardingState&) const = default;
};

// The calls of onboarding: linking through the public client and reading the device context with
// the new device token.
struct OnboardingBackend {
    std::function<QCoro::Task<DeviceLinkResponse>(DeviceLinkRequest request, QString deviceCode)> linkPhysicalDevice;
    std::function<QCoro::Task<DeviceInfo>()> getDeviceInformation;

    // The repositories outlive the controller (the root context holds them).
    static OnboardingBackend of(const OnboardingRepository& onboarding, const DeviceRepository& device);
};

// Links the current registration of this PC: writes the backend address, links at the backend,
// stores the device token and reads the device context into the registration.
class OnboardingCubit : public Cubit<OnboardingState> {
    Q_OBJECT
public:
    static std::shared_ptr<OnboardingCubit> create(OnboardingBackend backend);
    // What a link whose answer was lost is told as.
    static QString lostLinkText();

    void onDeviceCodeChanged(const QString& text);
    void onUserCodeChanged(const QString& text);
    void onUserPasswordChanged(const QString& text);
    // customUrl: another backend, or none for the production one.
    QCoro::Task<void> onLinkDevice(std::optional<QString> customUrl);

private:
    explicit OnboardingCubit(OnboardingBackend backend);
    OnboardingBackend m_backend;
};

} // namespace tallyra
