#include "service/service_order_case/quote/service_order_quote_decision_cubit.h"

#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "l10n/app_localizations.h"

namespace tallyra {

ServiceOrderQuoteDecisionCubit::ServiceOrderQuoteDecisionCubit(ServiceOrderQuoteTarget target)
    : Cubit(ServiceOrderQuoteDecisionState{}), m_target(std::move(target))
{}

void ServiceOrderQuoteDecisionCubit::onDecisionChanged(ServiceQuoteDecisionENUM decision)
{
    if (!takesChanges())
        return;
    ServiceOrderQuoteDecisionState s = state();
    s.decision = decision;
    emit(s);
}

void ServiceOrderQuoteDecisionCubit::onViaChanged(ServiceQuoteDecisionViaENUM via)
{
    if (!takesChanges())
        return;
    ServiceOrderQuoteDecisionState s = state();
    s.via = via;
    emit(s);
}

QCoro::Task<void> ServiceOrderQuoteDecisionCubit::onSubmitted()
{
    if (!takesChanges())
        co_return;
    ServiceOrderQuoteDecisionState s = state();
    if (!s.decision || !s.via) {
        s.showsMissing = true;
        emit(s);
        co_return;
    }
    auto self = selfPtr(this);
    s.write = AsyncState<>::inProgress();
    s.showsMissing = false;
    emit(s);
    ServiceOrderQuoteDecisionRequest request;
    request.decision = *s.decision;
    request.via = *s.via;
    std::exception_ptr failure;
    try {
        auto recording = m_target.service.recordServiceOrderQuoteDecision(request, m_target.serviceOrderUid,
                                                                          m_target.storeUid, m_target.user.tenantUid);
        co_await std::move(recording);
    } catch (...) {
        failure = std::current_exception();
    }
    s = self->state();
    if (!failure) {
        s.write = AsyncState<>::complete();
        s.refusal = {};
        self->emit(s);
        co_return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderQuoteRefusal refusal = ServiceOrderQuoteRefusal::ofSend(
        failure,
        serviceOrderQuoteFailureIsApiAnswer(failure) ? l.serviceOrderQuoteDecisionMayHaveRecorded()
                                                     : l.serviceOrderQuoteDecisionUnknown());
    s.write = AsyncState<>::failed(refusal.message);
    s.refusal = {refusal};
    self->emit(s);
}

ServiceOrderQuoteWithdrawCubit::ServiceOrderQuoteWithdrawCubit(ServiceOrderQuoteTarget target)
    : Cubit(ServiceOrderQuoteWithdrawState{}), m_target(std::move(target))
{}

QCoro::Task<void> ServiceOrderQuoteWithdrawCubit::onWithdrawn()
{
    if (state().write.isInProgress() || state().isStale())
        co_return;
    auto self = selfPtr(this);
    ServiceOrderQuoteWithdrawState s = state();
    s.write = AsyncState<>::inProgress();
    emit(s);
    std::exception_ptr failure;
    try {
        auto withdrawing = m_target.service.withdrawServiceOrderQuote(m_target.serviceOrderUid, m_target.storeUid,
                                                                      m_target.user.tenantUid);
        co_await std::move(withdrawing);
    } catch (...) {
        failure = std::current_exception();
    }
    s = self->state();
    if (!failure) {
        s.write = AsyncState<>::complete();
        s.refusal = {};
        self->emit(s);
        co_return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const ServiceOrderQuoteRefusal refusal = ServiceOrderQuoteRefusal::ofSend(
        failure,
        serviceOrderQuoteFailureIsApiAnswer(failure) ? l.serviceOrderQuoteWithdrawMayHaveWithdrawn()
                                                     : l.serviceOrderQuoteWithdrawUnknown());
    s.write = AsyncState<>::failed(refusal.message);
    s.refusal = {refusal};
    self->emit(s);
}

} // namespace tallyra
