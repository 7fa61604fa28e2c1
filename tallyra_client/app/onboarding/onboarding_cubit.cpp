#include "app/onboarding/onboarding_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/named_log.h"
#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/device/device_link_request.h"
#include "data/models/device/device_link_response.h"
#include "data/models/device_info.h"
#include "data/repository/device_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/onboarding_repository.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_config.h"

namespace tallyra {

namespace {

constexpr const char* kLinkOperation = "linkPhysicalDevice";

} // namespace

OnboardingBackend OnboardingBackend::of(const OnboardingRepository& onboarding, const DeviceRepository& device)
{
    OnboardingBackend b;
    b.linkPhysicalDevice = [&onboarding](DeviceLinkRequest request, QString deviceCode) {
        return onboarding.linkPhysicalDevice(std::move(request), std::move(deviceCode));
    };
    b.getDeviceInformation = [&device] { return device.getDeviceInformation(); };
    return b;
}

QString OnboardingCubit::lostLinkText()
{
    const AppLocalizations& l = AppLocalizations::current();
    return l.writeAnswerLost() + u' ' + l.onboardingLinkAgainIsSafe();
}

QString OnboardingCubit::lostLinkMayLandText()
{
    const AppLocalizations& l = AppLocalizations::current();
    return l.writeAnswerLost() + u' ' + l.onboardingLinkAgainAfterWait();
}

std::shared_ptr<OnboardingCubit> OnboardingCubit::create(OnboardingBackend backend)
{
    auto cubit = std::shared_ptr<OnboardingCubit>(new OnboardingCubit(std::move(backend)));
    // A page opened while a lost link of this PC may still land waits as the page that sent it.
    if (followHold(cubit->m_earlierLink, kLinkOperation, QString(), cubit->earlierLinkEnded()))
        cubit->emit(cubit->state().copyWith(std::nullopt, AsyncState<>::failed(lostLinkMayLandText()), true));
    return cubit;
}

std::function<void()> OnboardingCubit::earlierLinkEnded()
{
    std::weak_ptr<OnboardingCubit> weak = selfPtr(this);
    return [weak] {
        if (auto c = weak.lock(); c && !c->isClosed())
            c->emit(c->state().copyWith(std::nullopt, AsyncState<>::failed(lostLinkText()), false));
    };
}

OnboardingCubit::OnboardingCubit(OnboardingBackend backend) : Cubit<OnboardingState>({}), m_backend(std::move(backend))
{}

void OnboardingCubit::onDeviceCodeChanged(const QString& text)
{
    auto form = state().formData;
    form.deviceCode = text;
    emit(state().copyWith(form));
}

void OnboardingCubit::onUserCodeChanged(const QString& text)
{
    auto form = state().formData;
    form.userCode = text;
    emit(state().copyWith(form));
}

void OnboardingCubit::onUserPasswordChanged(const QString& text)
{
    auto form = state().formData;
    form.userPassword = text;
    emit(state().copyWith(form));
}

void OnboardingCubit::close()
{
    m_earlierLink.stop();
    Cubit::close();
}

QCoro::Task<void> OnboardingCubit::onLinkDevice(std::optional<QString> customUrl)
{
    if (state().earlierLinkMayLand || state().linkDeviceState.isInProgress())
        co_return;
    auto self = selfPtr(this);
    emit(state().copyWith(std::nullopt, AsyncState<>::inProgress()));
    const LinkPhysicalDeviceFormData form = state().formData;
    std::exception_ptr failure;
    bool linking = false;
    QDateTime sentAt;
    try {
        // The tokens the backend gives must be storable: otherwise each try would leave a device
        // on the backend that this PC cannot use.
        DeviceManager::instance().storage().ensureSecretsCanBeKept();
        // The address is written before the backend is asked, and stays when linking fails.
        OnboardingDataChange address;
        address.environmentUrl = customUrl.value_or(api::ApiConfig::productionUrl());
        address.environmentVersion = QStringLiteral("v2");
        auto saveAddress = DeviceManager::instance().saveCurrentOnboardingData(address);
        co_await std::move(saveAddress);

        DeviceLinkRequest request;
        request.userCode = form.userCode;
        request.password = form.userPassword;
        request.systemInformation = DeviceManager::instance().systemInfo().description;
        linking = true;
        sentAt = appClock().nowUtc();
        auto link = m_backend.linkPhysicalDevice(request, form.deviceCode);
        const DeviceLinkResponse linked = co_await std::move(link);
        linking = false;

        OnboardingDataChange tokens;
        tokens.deviceToken = linked.token;
        tokens.deviceRefreshToken = linked.refreshToken;
        auto saveTokens = DeviceManager::instance().saveCurrentOnboardingData(tokens);
        co_await std::move(saveTokens);

        auto read = m_backend.getDeviceInformation();
        DeviceInfo info = co_await std::move(read);
        auto store = DeviceManager::instance().setDeviceInfo(std::move(info));
        co_await std::move(store);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        namedLog(lcDevice(), QStringLiteral("OnboardingCubit"), QStringLiteral("linking failed"), failure);
        if (!linking || !isWriteOutcomeUnknown(failure)) {
            emit(state().copyWith(std::nullopt, AsyncState<>::failed(exceptionMessage(failure))));
            co_return;
        }
        // A link whose answer was lost may have made this PC's device: the same link sent again
        // takes it over while nothing has used it, so connecting again is safe once the lost one
        // can no longer land after it (landing later, it would make a second device).
        emit(state().copyWith(std::nullopt, AsyncState<>::failed(lostLinkMayLandText()), true));
        // Any link of this PC: one of other details, landing, would make a device of its own.
        holdWhileItMayLand(m_earlierLink, kLinkOperation, QString(), sentAt, earlierLinkEnded());
        co_return;
    }
    emit(state().copyWith(std::nullopt, AsyncState<>::complete()));
}

} // namespace tallyra
