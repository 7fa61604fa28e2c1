/*
 * Gets a case's terms accepted in one of two ways: by polling the case while a session's code is
 * on show, or by writing an acceptance directly. Opening a session starts a poll timer and an
 * expiry timer, and stopWaiting() ends both once either way settles, the code expires or the
 * controller closes. Both ways publish through one state, so state() is copied anew after an
 * await, because the other way may have changed it meanwhile. A write whose answer was lost is no
 * plain failure: a lost session holds back new codes, and a lost acceptance is read back and then
 * followed.
 */
#include "service/service_order_case/terms/service_order_terms_signing_cubit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <limits>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "data/models/service/service_order.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

namespace {

constexpr int kPollMs = 3000;
// onStarted() looks for a hold by this name and the order's uid, and openSession() sets it by the
// same two, so both must use one constant.
constexpr const char* kSessionOperation = "createServiceOrderSigningSession";

} // namespace

bool serviceOrderSigningSessionExpired(const ServiceOrderSigningSession& session, const QDateTime& now)
{
    // The end itself counts as expired: a session ending at 12:00:00 is over at exactly 12:00:00.
    return session.expiresAt.toQDateTime() <= now;
}

QString serviceOrderTermsAcceptanceSignature(ServiceTermsAcceptanceMethodENUM method, const QString& signature)
{
    // The same method and drawing give the same text, so a repeated attempt can be matched to its
    // first; another drawing gives another text.
    return QString::fromUtf8(QJsonDocument(QJsonArray{memberName(method), signature}).toJson(QJsonDocument::Compact));
}

ServiceOrderTermsSigningCubit::ServiceOrderTermsSigningCubit(std::shared_ptr<ServiceIntakeIdempotencyKeys> keys,
                                                             QString storeUid, QString serviceOrderUid,
                                                             ServiceRepository repository, TallyraUser user)
    : Cubit(ServiceOrderTermsSigningState{}),
      m_keys(keys ? std::move(keys) : std::make_shared<ServiceIntakeIdempotencyKeys>()),
      m_storeUid(std::move(storeUid)), m_serviceOrderUid(std::move(serviceOrderUid)),
      m_repository(std::move(repository)), m_user(std::move(user))
{}

ServiceOrderTermsSigningCubit::~ServiceOrderTermsSigningCubit() = default;

QCoro::Task<void> ServiceOrderTermsSigningCubit::onStarted()
{
    // Held in the coroutine's frame, so the controller outlives the awaits below even if its other
    // owners let go.
    auto self = selfPtr(this);
    // Opened again while the code of an earlier opening may still be made: it waits as that one.
    if (followHold(m_earlierCode, kSessionOperation, m_serviceOrderUid, earlierCodeEnded())) {
        ServiceOrderTermsSigningState held = state();
        held.sessionOpen = AsyncState<>::failed(lostAnswerText(writeWayOf(kSessionOperation)));
        held.earlierCodeMayLand = true;
        emit(held);
        co_return;
    }
    co_await openSession();
}

std::function<void()> ServiceOrderTermsSigningCubit::earlierCodeEnded()
{
    std::weak_ptr<ServiceOrderTermsSigningCubit> weak = selfPtr(this);
    return [weak] {
        auto c = weak.lock();
        if (!c || c->isLetGo())
            return;
        // Only the flag falls. The failed sessionOpen stays, and a session is opened only by a
        // further onNewCode().
        ServiceOrderTermsSigningState after = c->state();
        after.earlierCodeMayLand = false;
        c->emit(after);
    };
}

QCoro::Task<void> ServiceOrderTermsSigningCubit::openSession()
{
    auto self = selfPtr(this);
    // An earlier session and its timers stay in place until the new answer is in.
    ServiceOrderTermsSigningState opening = state();
    opening.sessionOpen = AsyncState<>::inProgress();
    opening.pollError.reset();
    emit(opening);

    std::optional<ServiceOrderSigningSession> session;
    std::exception_ptr failure;
    // Taken before the request, so the hold gets the time of sending and not the later time of the
    // failure.
    const QDateTime sentAt = appClock().nowUtc();
    try {
        auto create = m_repository.createServiceOrderSigningSession(m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        session = co_await create;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const bool already = serviceOrderTermsAlreadyAccepted(failure);
        if (already)
            stopWaiting();
        // Its session may still be made after a new one and end it: the new code waits.
        const bool mayLand = !already && isWriteOutcomeUnknown(failure) && !isLetGo();
        ServiceOrderTermsSigningState next = state();
        next.sessionOpen = AsyncState<>::failed(exceptionMessage(failure));
        if (already)
            next.outcome = ServiceOrderTermsSigningOutcomeENUM::alreadyAccepted;
        next.earlierCodeMayLand = mayLand;
        emit(next);
        // Started after the emit above, so that its callback clears a flag already published
        // instead of being overwritten by it.
        if (mayLand)
            holdWhileItMayLand(m_earlierCode, kSessionOperation, m_serviceOrderUid, sentAt, earlierCodeEnded());
        co_return;
    }
    if (isLetGo())
        co_return;
    stopWaiting();
    // Judged when the answer arrives: a session already over by then is shown as expired and never
    // polled.
    const bool expired = serviceOrderSigningSessionExpired(*session, appClock().nowUtc());
    ServiceOrderTermsSigningState next = state();
    next.session = session;
    next.sessionOpen = AsyncState<>::complete();
    next.isExpired = expired;
    emit(next);
    if (!expired)
        waitForSignature(*session);
}

void ServiceOrderTermsSigningCubit::waitForSignature(const ServiceOrderSigningSession& session)
{
    std::weak_ptr<ServiceOrderTermsSigningCubit> weak = selfPtr(this);
    m_pollTimer = appClock().periodic(kPollMs, [weak] {
        if (auto self = weak.lock())
            spawn(self->onPolled(), QStringLiteral("ServiceOrderTermsSigningCubit.onPolled"));
    });
    const qint64 left = appClock().nowUtc().msecsTo(session.expiresAt.toQDateTime());
    // A session that ended since the check gives a negative rest, which becomes 0; 90 seconds left
    // give 90000. The upper bound keeps the conversion to int from overflowing.
    const int ms = int(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max()));
    m_expiryTimer = appClock().singleShot(ms, [weak] {
        if (auto self = weak.lock())
            self->onExpired();
    });
}

QCoro::Task<void> ServiceOrderTermsSigningCubit::onPolled()
{
    // Ticks during a running read are dropped, not queued: a read begun at 3 s and answered at 10
    // s skips the ticks at 6 s and 9 s, and the next read starts at 12 s.
    if (m_isPolling || isLetGo() || state().acceptanceWrite.isInProgress())
        co_return;
    auto self = selfPtr(this);
    m_isPolling = true;
    auto read = AsyncData<ServiceOrder>::guard(
        [this]() { return m_repository.getServiceOrder(m_serviceOrderUid, m_storeUid, m_user.tenantUid); });
    const AsyncData<ServiceOrder> answer = co_await read;
    m_isPolling = false;
    // Asked again because a write may have begun or settled during the read; the outcome is then
    // that write's to set.
    if (isLetGo() || state().acceptanceWrite.isInProgress()
        || state().outcome != ServiceOrderTermsSigningOutcomeENUM::none)
        co_return;
    ServiceOrderTermsSigningState next = state();
    // Tested before isExpired, so a read sent just before the code ended still counts when it
    // answers just after.
    if (answer.data && answer.data->termsAccepted) {
        stopWaiting();
        next.pollError.reset();
        next.outcome = ServiceOrderTermsSigningOutcomeENUM::signed_;
        emit(next);
        co_return;
    }
    // onExpired() has cleared pollError, and a late failed read must not bring it back.
    if (next.isExpired)
        co_return;
    if (answer.isError())
        next.pollError = failureText(answer.error);
    else
        next.pollError.reset();
    emit(next);
}

void ServiceOrderTermsSigningCubit::onExpired()
{
    stopWaiting();
    ServiceOrderTermsSigningState next = state();
    next.isExpired = true;
    next.pollError.reset();
    emit(next);
}

void ServiceOrderTermsSigningCubit::stopWaiting()
{
    // A read already under way is not cancelled; onPolled() checks the state again when it
    // returns.
    m_pollTimer.cancel();
    m_expiryTimer.cancel();
}

QCoro::Task<void> ServiceOrderTermsSigningCubit::onNewCode()
{
    if (state().sessionOpen.isInProgress() || state().isFinal() || state().earlierCodeMayLand)
        co_return;
    auto self = selfPtr(this);
    co_await openSession();
}

QCoro::Task<void> ServiceOrderTermsSigningCubit::onAcceptedWithoutSignature()
{
    auto self = selfPtr(this);
    co_await record(ServiceTermsAcceptanceMethodENUM::inStore);
}

QCoro::Task<void> ServiceOrderTermsSigningCubit::onSignatureSaved(QString signature)
{
    auto self = selfPtr(this);
    co_await record(ServiceTermsAcceptanceMethodENUM::counterDevice, std::move(signature));
}

QCoro::Task<void> ServiceOrderTermsSigningCubit::record(ServiceTermsAcceptanceMethodENUM method, QString signature)
{
    // No await lies between this check and the emit of inProgress, so a second call finds the
    // write running and returns.
    if (m_isClosed || state().acceptanceWrite.isInProgress() || state().isFinal())
        co_return;
    auto self = selfPtr(this);
    ServiceOrderTermsSigningState writing = state();
    writing.acceptanceWrite = AsyncState<>::inProgress();
    writing.writingMethod = method;
    emit(writing);

    ServiceTermsAcceptanceCreate create;
    // The keys are retired only in recorded(), so a retry of the same acceptance after a failure
    // can carry the uid of its first attempt.
    create.acceptanceUid = m_keys->keyFor(serviceOrderTermsAcceptanceSignature(method, signature));
    if (method == ServiceTermsAcceptanceMethodENUM::counterDevice) {
        create.method = ServiceTermsAcceptanceMethodENUM::counterDevice;
        create.signature = signature;
    } else {
        create.method = ServiceTermsAcceptanceMethodENUM::inStore;
    }
    std::exception_ptr failure;
    try {
        auto write =
            m_repository.createServiceOrderTermsAcceptance(create, m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        co_await write;
    } catch (...) {
        // Kept for later because C++ allows no co_await inside a catch handler, and the read-back
        // needs one.
        failure = std::current_exception();
    }
    // Whether the case holds the terms accepted.
    const auto accepted = [](ServiceOrderTermsSigningCubit& c) -> QCoro::Task<bool> {
        // The controller is a parameter, not a capture: captures live in the lambda object, which
        // the coroutine may outlast.
        auto reading = c.m_repository.getServiceOrder(c.m_serviceOrderUid, c.m_storeUid, c.m_user.tenantUid);
        const ServiceOrder read = co_await std::move(reading);
        co_return read.termsAccepted;
    };
    // It may have been recorded all the same: the case read back.
    auto readingBack = readBackAfter<bool>(failure, [self, accepted] { return accepted(*self); });
    // True turns the failure into success, false keeps it and starts the look below, and no value
    // keeps it without a look.
    const std::optional<bool> heldAccepted = co_await std::move(readingBack);
    if (heldAccepted.value_or(false))
        failure = nullptr;
    // A retry refused for its uid: the first attempt was recorded after all.
    if (failure && !isDuplicateUidError(failure)) {
        // Other failures leave the timers running, so a code on show can still be signed.
        const bool already = serviceOrderTermsAlreadyAccepted(failure);
        if (already)
            stopWaiting();
        ServiceOrderTermsSigningState next = state();
        next.acceptanceWrite = AsyncState<>::failed(exceptionMessage(failure));
        next.writingMethod.reset();
        if (already)
            next.outcome = ServiceOrderTermsSigningOutcomeENUM::alreadyAccepted;
        emit(next);
        // Not there yet: followed while it may land, recorded once the case shows it.
        if (heldAccepted && !isLetGo())
            lookUntilChangedWhileOpen<bool>(
                *this, m_landingLook, false, accepted, [](ServiceOrderTermsSigningCubit& c, bool now) {
                    // By now a retry or a poll may have settled the case, or a new write may be
                    // running that will report for itself.
                    if (now && !c.state().isFinal() && !c.state().acceptanceWrite.isInProgress())
                        c.recorded();
                });
        co_return;
    }
    recorded();
}

void ServiceOrderTermsSigningCubit::recorded()
{
    // Reached from record() and from the look itself, which is stopped so that it cannot report
    // again.
    m_landingLook.stop();
    m_keys->retire();
    stopWaiting();
    ServiceOrderTermsSigningState next = state();
    next.acceptanceWrite = AsyncState<>::complete();
    next.writingMethod.reset();
    next.outcome = ServiceOrderTermsSigningOutcomeENUM::recorded;
    emit(next);
}

void ServiceOrderTermsSigningCubit::onClosed()
{
    // A write under way is not cancelled: record() still publishes its result but starts no look.
    m_isClosed = true;
    m_landingLook.stop();
    m_earlierCode.stop();
    stopWaiting();
}

void ServiceOrderTermsSigningCubit::close()
{
    m_landingLook.stop();
    m_earlierCode.stop();
    stopWaiting();
    Cubit::close();
}

} // namespace tallyra
