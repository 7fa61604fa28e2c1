#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/auth/tenant_user_pin_lock.h"
#include "data/models/tallyra_user.h"

namespace tallyra {

class AuthCubit;
class AuthRepository;
class TenantRepository;

struct ConfirmPasswordState {
    AsyncState<> confirmState;
    AsyncData<TenantUserPinLock> pinLock;

    bool isConfirming() const { return confirmState.isInProgress(); }
    QString errorMessage() const
    {
        return confirmState.isError() && confirmState.error ? *confirmState.error : QString();
    }
    // The lock as last read, when the read succeeded.
    std::optional<TenantUserPinLock> lockRecord() const { return pinLock.isComplete() ? pinLock.data : std::nullopt; }

    ConfirmPasswordState copyWith(AsyncState<> confirm,
                                  std::optional<AsyncData<TenantUserPinLock>> lock = std::nullopt) const
    {
        return {std::move(confirm), lock ? std::move(*lock) : pinLock};
    }
    bool operator==(const ConfirmPasswordState&) const = default;
};

// The calls of a PIN confirmation: the sign-in that checks the PIN, the user's PIN lock and the
// sign-out of a user whose PIN the backend has locked.
struct ConfirmPasswordBackend {
    std::function<QCoro::Task<QString>(QString password, QString userCode)> confirmPassword;
    std::function<QCoro::Task<TenantUserPinLock>(QString tenantUid)> getTenantAccountPinLock;
    std::function<QCoro::Task<void>()> signOut;

    // The repositories and the controller outlive every confirmation (the root context holds them).
    static ConfirmPasswordBackend of(AuthCubit& auth, const AuthRepository& authRepository,
                                     const TenantRepository& tenants);
};

// Checks the PIN of the user who was signed in when the confirmation opened.
class ConfirmPasswordCubit : public Cubit<ConfirmPasswordState> {
    Q_OBJECT
public:
    static std::shared_ptr<ConfirmPasswordCubit> create(TallyraUser user, ConfirmPasswordBackend backend);

    const TallyraUser& user() const { return m_user; }
    // True only when the backend took the PIN and the same user is still signed in.
    QCoro::Task<bool> onPasswordSubmitted(QString password);

private:
    ConfirmPasswordCubit(TallyraUser user, ConfirmPasswordBackend backend);
    bool sameUserSignedIn() const;

    TallyraUser m_user;
    ConfirmPasswordBackend m_backend;
};

// Whether the Windows screen is locked; there is no such query here, so never.
bool isScreenLocked();

} // namespace tallyra
