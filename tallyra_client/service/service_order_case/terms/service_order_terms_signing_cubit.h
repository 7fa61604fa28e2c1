#pragma once

// The signing of a case's terms at the counter: a signing session whose QR code the customer
// scans (the case is read every 3 seconds, one read at a time, until it says accepted or the code
// ends), or an acceptance recorded here, signed on this screen or in the store.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/service_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/models/service/service_order_records.h"
#include "data/models/tallyra_user.h"
#include "data/repository/service_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

class ServiceIntakeIdempotencyKeys;

enum class ServiceOrderTermsSigningOutcomeENUM {
    none,
    // This client recorded an acceptance.
    recorded,
    // The case turned accepted while the code was shown.
    signed_,
    // The backend answered that the terms were already accepted.
    alreadyAccepted,
};

// Expired when expiresAt is not after now.
bool serviceOrderSigningSessionExpired(const ServiceOrderSigningSession& session, const QDateTime& now);
// The retry signature of an acceptance: the JSON text of [method, signature].
QString serviceOrderTermsAcceptanceSignature(ServiceTermsAcceptanceMethodENUM method, const QString& signature);

struct ServiceOrderTermsSigningState {
    std::optional<ServiceOrderSigningSession> session;
    AsyncState<> sessionOpen;
    bool isExpired = false;
    std::optional<QString> pollError;
    AsyncState<> acceptanceWrite;
    std::optional<ServiceTermsAcceptanceMethodENUM> writingMethod;
    ServiceOrderTermsSigningOutcomeENUM outcome = ServiceOrderTermsSigningOutcomeENUM::none;
    // A code whose answer was lost may still be made: a new code, made before it, would be ended by
    // it, so none is offered until it can no longer land.
    bool earlierCodeMayLand = false;

    bool isWritingWith(ServiceTermsAcceptanceMethodENUM method) const
    {
        return acceptanceWrite.isInProgress() && writingMethod == method;
    }
    // recorded or signed: nothing more is recorded and no new code opened.
    bool isFinal() const
    {
        return outcome == ServiceOrderTermsSigningOutcomeENUM::recorded
            || outcome == ServiceOrderTermsSigningOutcomeENUM::signed_;
    }

    bool operator==(const ServiceOrderTermsSigningState&) const = default;
};

class ServiceOrderTermsSigningCubit : public Cubit<ServiceOrderTermsSigningState> {
    Q_OBJECT
public:
    // keys: the retry-safe uids of the acceptance; a status change hands its own terms keys.
    ServiceOrderTermsSigningCubit(std::shared_ptr<ServiceIntakeIdempotencyKeys> keys, QString storeUid,
                                  QString serviceOrderUid, ServiceRepository repository, TallyraUser user);
    ~ServiceOrderTermsSigningCubit() override;

    // Opens the first session.
    QCoro::Task<void> onStarted();
    QCoro::Task<void> onNewCode();
    QCoro::Task<void> onAcceptedWithoutSignature();
    // signature: the Base64 text of the PNG.
    QCoro::Task<void> onSignatureSaved(QString signature);
    // The dialog lets the controller go: nothing more is read or published from a timer.
    void onClosed();
    void close() override;

    const std::shared_ptr<ServiceIntakeIdempotencyKeys>& keys() const { return m_keys; }

private:
    // The acceptance counts as recorded: the keys retired and the waiting stopped.
    void recorded();
    QCoro::Task<void> openSession();
    // Tells that a new code is offered again.
    std::function<void()> earlierCodeEnded();
    void waitForSignature(const ServiceOrderSigningSession& session);
    QCoro::Task<void> onPolled();
    void onExpired();
    void stopWaiting();
    QCoro::Task<void> record(ServiceTermsAcceptanceMethodENUM method, QString signature = {});
    bool isLetGo() const { return isClosed() || m_isClosed; }

    std::shared_ptr<ServiceIntakeIdempotencyKeys> m_keys;
    QString m_storeUid;
    QString m_serviceOrderUid;
    ServiceRepository m_repository;
    TallyraUser m_user;
    TimerHandle m_pollTimer;
    TimerHandle m_expiryTimer;
    bool m_isPolling = false;
    bool m_isClosed = false;
    LandingLook m_landingLook;
    // Runs while a session whose answer was lost may still be made; no read shows it.
    LandingLook m_earlierCode;
};

} // namespace tallyra
