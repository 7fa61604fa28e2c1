#pragma once

// The secrets of one open case: their descriptions, the one value revealed for ten seconds, and
// the add, reveal and delete writes. A value lives only in this holder's state; when it is hidden
// while the clipboard still holds exactly it, the clipboard is cleared as well.

#include <QDebug>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/wrapped.h"
#include "core/time/clock.h"
#include "data/models/auth/tenant_user_pin_lock.h"
#include "data/models/service/service_order_records.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/tenant_repository.h"
#include "data/repository/write_ways.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

// The value shown now and whose secret it is.
struct ServiceOrderCaseRevealedSecret {
    QString secretUid;
    QString value;

    bool operator==(const ServiceOrderCaseRevealedSecret&) const = default;
};

enum class ServiceOrderCaseSecretRevealResultENUM { revealed, pinRefused, failed };

struct ServiceOrderCaseSecretRevealOutcome {
    ServiceOrderCaseSecretRevealResultENUM kind = ServiceOrderCaseSecretRevealResultENUM::failed;
    QString message{};

    bool operator==(const ServiceOrderCaseSecretRevealOutcome&) const = default;
};

struct ServiceOrderCaseSecretsState {
    bool isPinRequired = false;
    bool isPinLearned = false;
    AsyncData<QList<ServiceOrderSecret>> secrets{};
    std::optional<ServiceOrderCaseRevealedSecret> revealed{};
    // The running add, reveal or delete; reveal and delete name the secret's uid as subject.
    AsyncState<> secretWrite{};
    AsyncData<TenantUserPinLock> pinLock{};

    bool isWriting() const { return secretWrite.isInProgress(); }

    ServiceOrderCaseSecretsState
    copyWith(std::optional<bool> isPinRequired = std::nullopt, std::optional<bool> isPinLearned = std::nullopt,
             std::optional<AsyncData<QList<ServiceOrderSecret>>> secrets = std::nullopt,
             std::optional<Wrapped<ServiceOrderCaseRevealedSecret>> revealed = std::nullopt,
             std::optional<AsyncState<>> secretWrite = std::nullopt,
             std::optional<AsyncData<TenantUserPinLock>> pinLock = std::nullopt) const;

    bool operator==(const ServiceOrderCaseSecretsState&) const = default;
};

// Never shows a revealed value: only that one is revealed and whose.
QDebug operator<<(QDebug debug, const ServiceOrderCaseSecretsState& state);

class ServiceOrderCaseSecretsCubit : public Cubit<ServiceOrderCaseSecretsState> {
    Q_OBJECT
public:
    static constexpr int kRevealMs = 10'000;

    ServiceOrderCaseSecretsCubit(TallyraUser user, ServiceRepository serviceRepository,
                                 TenantRepository tenantRepository, QString serviceOrderUid, QString storeUid,
                                 bool isPinRequired, bool isPinLearned, std::function<void()> onCaseReread,
                                 std::function<void()> onPinLearned, std::function<void()> onCaseAnswerLost = {});
    ~ServiceOrderCaseSecretsCubit() override;

    QCoro::Task<void> onInit();
    QCoro::Task<AsyncState<>> onSecretAdded(QString label, QString value, QString serviceFormFieldUid = {},
                                            QString username = {});
    QCoro::Task<ServiceOrderCaseSecretRevealOutcome> onRevealed(ServiceOrderSecret secret,
                                                                std::optional<QString> pin = std::nullopt);
    void onHidden();
    QCoro::Task<void> onSecretDeleted(ServiceOrderSecret secret);
    void onPinRequirementChanged(bool isPinRequired);
    void onPinLockCleared();
    void close() override;

    // Whether the hide timer runs (one per holder).
    bool isHideTimerRunning() const { return m_hideTimer.isActive(); }

private:
    QCoro::Task<AsyncData<QList<ServiceOrderSecret>>> readList();
    QCoro::Task<void> reread();
    // After a write whose answer was lost: the secrets are read again; while they still hold what
    // they held before, they are read again until the write lands or its time to land has passed.
    QCoro::Task<void> rereadAfterLostAnswer(std::exception_ptr failure,
                                            std::optional<QList<ServiceOrderSecret>> before);
    QCoro::Task<void> checkPinLock();
    void hideRevealedValueNotListed();
    // Hides the value; the clipboard loses it too when it still holds exactly it.
    void forgetRevealedValue();

    TallyraUser m_user;
    ServiceRepository m_service;
    TenantRepository m_tenant;
    QString m_serviceOrderUid;
    QString m_storeUid;
    std::function<void()> m_onCaseReread;
    std::function<void()> m_onPinLearned;
    // A reveal whose answer was lost may have logged the view: the case follows its log.
    std::function<void()> m_onCaseAnswerLost;
    ServiceIntakeIdempotencyKeys m_keys;
    TimerHandle m_hideTimer;
    int m_listGeneration = 0;
    int m_pinLockGeneration = 0;
    LandingLook m_landingLook;
};

// Whether a failed reveal is the backend's refusal for want of a valid PIN: a 401 in the
// backend's own words, not one about the device or access token.
bool serviceOrderCaseSecretIsPinRefusal(const std::exception_ptr& error);

} // namespace tallyra
