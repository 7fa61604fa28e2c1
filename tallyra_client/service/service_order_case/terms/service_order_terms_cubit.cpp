/*
 * Keeps one case with its acceptances and publishes each stage of reading, rereading and voiding
 * through emit. After a wait the coroutines take a fresh copy of state(), alter it and emit it, so
 * what another coroutine published meanwhile is not overwritten by an old copy. A void that fails
 * is checked by reading the case back; if its outcome is still unknown, m_landingLook keeps
 * watching until the flag changes or close() stops it.
 */
#include "service/service_order_case/terms/service_order_terms_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_terms.h"

namespace tallyra {

std::optional<QString> ServiceOrderTermsState::acceptancesReadError() const
{
    if (acceptances.isError())
        return failureText(acceptances.error);
    if (!acceptancesRereadError.isEmpty())
        return acceptancesRereadError;
    return std::nullopt;
}

std::optional<ServiceTermsAcceptance> ServiceOrderTermsState::standingAcceptance() const
{
    // The case's flag is asked before the list. After a void the updated case is published ahead
    // of the new list, and this check hides the old acceptance in between.
    if (!serviceOrder.termsAccepted)
        return std::nullopt;
    return serviceOrderStandingAcceptance(acceptances.data.value_or(QList<ServiceTermsAcceptance>{}));
}

QList<ServiceTermsAcceptance> ServiceOrderTermsState::earlierAcceptances() const
{
    // A list that has not been loaded counts as empty, so callers need no separate check.
    return serviceOrderEarlierAcceptances(acceptances.data.value_or(QList<ServiceTermsAcceptance>{}));
}

ServiceOrderTermsCubit::ServiceOrderTermsCubit(ServiceOrder serviceOrder, QString storeUid,
                                               ServiceRepository repository, TallyraUser user)
    : Cubit([&] {
          ServiceOrderTermsState initial;
          initial.serviceOrder = std::move(serviceOrder);
          return initial;
      }()),
      m_storeUid(std::move(storeUid)), m_repository(std::move(repository)), m_user(std::move(user))
{}

QCoro::Task<AsyncData<QList<ServiceTermsAcceptance>>> ServiceOrderTermsCubit::readAcceptances()
{
    // Copied, because serviceOrderUid() returns a reference into the state, which an emit may
    // replace while the request runs.
    const QString uid = serviceOrderUid();
    return AsyncData<QList<ServiceTermsAcceptance>>::guard(
        [this, uid]() { return m_repository.listAllServiceOrderTermsAcceptances(uid, m_storeUid, m_user.tenantUid); });
}

QCoro::Task<void> ServiceOrderTermsCubit::onInit()
{
    if (!serviceOrderHasTerms(state().serviceOrder))
        co_return;
    auto self = selfPtr(this);
    ServiceOrderTermsState reading = state();
    reading.acceptances = AsyncData<QList<ServiceTermsAcceptance>>::inProgress();
    emit(reading);
    auto read = readAcceptances();
    AsyncData<QList<ServiceTermsAcceptance>> result = co_await read;
    ServiceOrderTermsState next = state();
    next.acceptances = std::move(result);
    emit(next);
}

QCoro::Task<void> ServiceOrderTermsCubit::onReread()
{
    auto self = selfPtr(this);
    const QString uid = serviceOrderUid();
    auto caseRead = AsyncData<ServiceOrder>::guard(
        [this, uid]() { return m_repository.getServiceOrder(uid, m_storeUid, m_user.tenantUid); });
    auto acceptancesRead = readAcceptances();
    // Both run side by side: each task started before either is awaited.
    const AsyncData<ServiceOrder> caseResult = co_await caseRead;
    AsyncData<QList<ServiceTermsAcceptance>> acceptancesResult = co_await acceptancesRead;

    ServiceOrderTermsState next = state();
    // With three acceptances loaded, a failed reread keeps the three and adds the error text
    // beside them. With nothing loaded, the failed result itself is stored and becomes the read's
    // error.
    if (acceptancesResult.isError() && next.acceptances.data) {
        next.acceptancesRereadError = failureText(acceptancesResult.error);
    } else {
        next.acceptances = std::move(acceptancesResult);
        next.acceptancesRereadError.clear();
    }
    // A failed read of the case leaves the last known case in place. Otherwise the whole case is
    // compared, so a difference in any compared field sets hasChanged, and an equal case later
    // does not clear it.
    if (caseResult.data) {
        if (!next.hasChanged && !(*caseResult.data == next.serviceOrder))
            next.hasChanged = true;
        next.serviceOrder = *caseResult.data;
    }
    emit(next);
}

QCoro::Task<void> ServiceOrderTermsCubit::onAcceptanceRecorded()
{
    auto self = selfPtr(this);
    ServiceOrderTermsState changed = state();
    // Set before the reread, so the change is reported even if both reads then fail.
    changed.hasChanged = true;
    emit(changed);
    co_await onReread();
}

QCoro::Task<AsyncState<>> ServiceOrderTermsCubit::onAcceptanceVoided(QString acceptanceUid, QString reason)
{
    // Idle is neither complete nor failed, so the caller shows no success for a call that did
    // nothing.
    if (state().voidWrite.isInProgress())
        co_return AsyncState<>::idle();
    auto self = selfPtr(this);
    ServiceOrderTermsState writing = state();
    writing.voidWrite = AsyncState<>::inProgress();
    emit(writing);

    std::optional<ServiceOrder> updated;
    std::exception_ptr failure;
    try {
        auto write = m_repository.voidServiceOrderTermsAcceptance(acceptanceUid, reason.trimmed(), serviceOrderUid(),
                                                                  m_storeUid, m_user.tenantUid);
        updated = co_await write;
    } catch (...) {
        failure = std::current_exception();
    }
    const ServiceOrder before = state().serviceOrder;
    const QString caseUid = serviceOrderUid();
    std::function<QCoro::Task<ServiceOrder>()> readCase = [self, caseUid] {
        return self->m_repository.getServiceOrder(caseUid, self->m_storeUid, self->m_user.tenantUid);
    };
    if (failure) {
        // It may have voided it all the same: the case read back.
        auto reading = readBackAfter<ServiceOrder>(failure, readCase);
        const std::optional<ServiceOrder> held = co_await std::move(reading);
        // If the flag was true and now reads false, the void landed although its call failed;
        // updated is filled and the code below goes on as after a success.
        if (held && held->termsAccepted != before.termsAccepted)
            updated = held;
    }
    if (failure && !updated) {
        const AsyncState<> refused = AsyncState<>::failed(exceptionMessage(failure));
        ServiceOrderTermsState next = state();
        next.voidWrite = refused;
        // The write sent the reason trimmed, but here it is kept as typed: " wrong name " goes out
        // as "wrong name" and comes back with its spaces.
        next.refusedVoidReason = reason;
        emit(next);
        // Not voided yet: the terms follow the case while it may land.
        if (isWriteOutcomeUnknown(failure) && !isClosed())
            lookUntilChangedWhileOpen<bool>(
                *this, m_landingLook, before.termsAccepted,
                [caseUid](ServiceOrderTermsCubit& c) -> QCoro::Task<bool> {
                    auto reading = c.m_repository.getServiceOrder(caseUid, c.m_storeUid, c.m_user.tenantUid);
                    const ServiceOrder now = co_await std::move(reading);
                    co_return now.termsAccepted;
                },
                [](ServiceOrderTermsCubit& c, bool) {
                    // Runs after the failure was already published, and turns it into a completed
                    // void. The callback receives a flag and no case, so the case and list come
                    // from the reread.
                    ServiceOrderTermsState voided = c.state();
                    voided.voidWrite = AsyncState<>::complete();
                    voided.refusedVoidReason.clear();
                    voided.hasChanged = true;
                    c.emit(voided);
                    spawn(c.onReread(), QStringLiteral("ServiceOrderTermsCubit.voided"));
                });
        co_return refused;
    }
    // The case is published first and voidWrite stays in progress until the list is read, which
    // keeps the dialog from closing in between.
    ServiceOrderTermsState voided = state();
    voided.serviceOrder = *updated;
    voided.refusedVoidReason.clear();
    voided.hasChanged = true;
    emit(voided);
    auto read = readAcceptances();
    AsyncData<QList<ServiceTermsAcceptance>> result = co_await read;
    ServiceOrderTermsState next = state();
    // Unlike in onReread, a failed read replaces the loaded list, since the old one still holds
    // the voided acceptance as it was. The void itself counts as complete either way.
    next.acceptances = std::move(result);
    next.acceptancesRereadError.clear();
    next.voidWrite = AsyncState<>::complete();
    emit(next);
    co_return AsyncState<>::complete();
}

void ServiceOrderTermsCubit::close()
{
    // Stopped before the base class closes, so that the look does not go on to publish into a
    // closed cubit.
    m_landingLook.stop();
    Cubit::close();
}

} // namespace tallyra
