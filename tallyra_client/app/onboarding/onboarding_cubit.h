#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/repository/write_ways.h"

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
    // A link whose answer was lost may still land: linking again waits until it no longer can.
    bool earlierLinkMayLand = false;

    // Keeps the form data and the wait when not given; the link state goes back to idle when not given.
    OnboardingState copyWith(std::optional<LinkPhysicalDeviceFormData> formData = std::nullopt,
                             std::optional<AsyncState<>> linkDeviceState = std::nullopt,
                             std::optional<bool> earlierLinkMayLand = std::nullopt) const
    {
        return {formData.value_or(this->formData), linkDeviceState.value_or(AsyncState<>::idle()),
                earlierLinkMayLand.value_or(this->earlierLinkMayLand)};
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
    // What a link whose answer was lost is told as, once it can no longer land.
    static QString lostLinkText();
    // What it is told as while it may still land.
    static QString lostLinkMayLandText();

    void onDeviceCodeChanged(const QString& text);
    void onUserCodeChanged(const QString& text);
    void onUserPasswordChanged(const QString& text);
    // customUrl: another backend, or none for the production one. Sends nothing while an earlier
    // link of this PC may still land, from this page or one before it.
    QCoro::Task<void> onLinkDevice(std::optional<QString> customUrl);
    void close() override;

private:
    explicit OnboardingCubit(OnboardingBackend backend);
    // Tells that linking is offered again.
    std::function<void()> earlierLinkEnded();
    OnboardingBackend m_backend;
    // Runs while a link whose answer was lost may still land: nothing reads whether it did, since
    // the PC holds no token before it is linked.
    LandingLook m_earlierLink;
};

} // namespace tallyra
