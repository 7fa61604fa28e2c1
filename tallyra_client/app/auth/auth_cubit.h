#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "app/auth/auth_state.h"
#include "core/state/cubit.h"
#include "core/state/observable_bool.h"

namespace tallyra {

class DeviceRepository;
class ExtensionRepository;
struct DeviceHealthStatusResponse;
struct TenantExtensionResponse;

// The backend calls of the authentication controller: the device repository's device context
// and health, the extension repository's extension details.
struct AuthBackend {
    std::function<QCoro::Task<DeviceInfo>()> getDeviceInformation;
    std::function<QCoro::Task<DeviceHealthStatusResponse>()> getHealth;
    std::function<QCoro::Task<TenantExtensionResponse>(QString tenantExtensionUid, QString tenantUid)>
        getTenantExtensionDetails;
    // Forgets the requests logged so far (the developer tools' log), at each sign-out and reset;
    // nothing when not given.
    std::function<void()> forgetLoggedRequests;

    // The repositories outlive the controller (the root context holds both).
    static AuthBackend of(const DeviceRepository& device, const ExtensionRepository& extensions);
};

// Knows whether this PC must be linked, a user must sign in, or a user is signed in; signs in,
// signs out, switches and resets the registrations. What it stores lives in the device and user
// contexts. A failed token renewal (either flag raised) signs the user out.
class AuthCubit : public Cubit<AuthState> {
    Q_OBJECT
public:
    // Starts in initiating and starts onInit at once.
    static std::shared_ptr<AuthCubit> create(AuthBackend backend);
    ~AuthCubit() override;

    // Reads the device context: onboardingRequired without a valid registration, unauthenticated
    // when read, initiating with the error text when the read fails.
    QCoro::Task<void> onInit();
    // Stores what a sign-in produced and publishes authenticated. A failure goes back to
    // unauthenticated, deletes the stored access token and shows the error banner.
    QCoro::Task<void> onSignedIn(QString accessToken, DeviceInfo deviceInfo, TallyraUser user);
    QCoro::Task<void> setCentralWarehouseIfPresent();
    // Signs the user out; with a registration uid, switches to it and reads its device context.
    // A request while a sign-out runs does nothing.
    QCoro::Task<void> onAuthenticationSignOutRequested(std::optional<QString> loginToOnboardingUid = std::nullopt);
    // Forgets every registration of this PC.
    QCoro::Task<void> onResetDevice();
    // Makes another registration current and reads its device context.
    QCoro::Task<void> onChangeOnboarding(QString uid);
    // After a new registration was made.
    QCoro::Task<void> onOnboarded();

    // A raised token-failure flag runs this in place of the plain sign-out (the log-out sequence,
    // which saves the open order first).
    void setSignOutWithoutAsking(std::function<void()> signOut) { m_signOutWithoutAsking = std::move(signOut); }

    bool isSigningOut() const { return m_signingOut; }
    // The device context that onInit has just read and stored, once: the login page that opens
    // next takes it instead of reading it again.
    std::optional<DeviceInfo> takeFreshDeviceInfo() { return std::exchange(m_freshDeviceInfo, std::nullopt); }

    // Removes the token-failure handlers, then closes.
    void close() override;

private:
    explicit AuthCubit(AuthBackend backend);
    void listenToTokenFailures();
    void forgetLoggedRequests();
    void onTokenFlagChanged(const ObservableBool& flag);
    std::shared_ptr<AuthCubit> self() { return selfPtr(this); }

    AuthBackend m_backend;
    ObservableBool::HandlerId m_deviceHandler = 0;
    ObservableBool::HandlerId m_accessHandler = 0;
    bool m_signingOut = false;
    std::function<void()> m_signOutWithoutAsking;
    std::optional<DeviceInfo> m_freshDeviceInfo;
};

} // namespace tallyra
