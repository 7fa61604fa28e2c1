/*
 * Runs the two quote writes, recording a decision and withdrawing a quote, along one shared path.
 * Each submit checks that no write is running and that the state is not stale, emits in progress,
 * and awaits the repository through quoteWriteEnd, which turns a thrown failure into a value.
 * quoteWriteSettled then turns that value into the final state, complete or refused. A refusal
 * that does not end the dialog leaves the cubit open for another try.
 */
#include "service/service_order_case/quote/service_order_quote_decision_cubit.h"

#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// How a quote write ended: its failure, none when it went through.
struct QuoteWriteEnd {
    // Null means success; quoteWriteSettled tests just that.
    std::exception_ptr failure;
};

// Awaits a write of any answer type and drops the answer, so callers get one result to inspect and
// need no try block. It takes over the task, which must not be used afterwards.
template <class Answer>
QCoro::Task<QuoteWriteEnd> quoteWriteEnd(QCoro::Task<Answer> writing)
{
    QuoteWriteEnd end;
    try {
        co_await std::move(writing);
    } catch (...) {
        end.failure = std::current_exception();
    }
    co_return end;
}

// A quote write's state once it answered: complete, or refused with the text for a failure that is
// the backend's answer (recorded may be true) or the text for one whose outcome is unknown.
template <class State>
State quoteWriteSettled(State s, const std::exception_ptr& failure, const QString& mayHaveWritten,
                        const QString& unknown)
{
    // Clears the refusal as well, since one from an earlier try may still be in the state.
    if (!failure) {
        s.write = AsyncState<>::complete();
        s.refusal = {};
        return s;
    }
    // Picks the fallback wording by who failed: an answer from the backend gets the
    // may-have-written text, anything else, where no such answer came, the unknown text.
    const ServiceOrderQuoteRefusal refusal = ServiceOrderQuoteRefusal::ofSend(
        failure, serviceOrderQuoteFailureIsApiAnswer(failure) ? mayHaveWritten : unknown);
    s.write = AsyncState<>::failed(refusal.message);
    s.refusal = {refusal};
    return s;
}

} // namespace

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
    // Raises one flag for both choices. With approved chosen and no way given, nothing is sent,
    // and the dialog marks only the choice that is still empty.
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
    auto recording = m_target.service.recordServiceOrderQuoteDecision(request, m_target.serviceOrderUid,
                                                                      m_target.storeUid, m_target.user.tenantUid);
    auto answering = quoteWriteEnd(std::move(recording));
    const QuoteWriteEnd end = co_await std::move(answering);
    const AppLocalizations& l = AppLocalizations::current();
    // Settles on the state as it is after the wait. The texts are also fetched only now, so no
    // reference to the localizations is held across the suspension.
    self->emit(quoteWriteSettled(self->state(), end.failure, l.serviceOrderQuoteDecisionMayHaveRecorded(),
                                 l.serviceOrderQuoteDecisionUnknown()));
}

ServiceOrderQuoteWithdrawCubit::ServiceOrderQuoteWithdrawCubit(ServiceOrderQuoteTarget target)
    : Cubit(ServiceOrderQuoteWithdrawState{}), m_target(std::move(target))
{}

QCoro::Task<void> ServiceOrderQuoteWithdrawCubit::onWithdrawn()
{
    // The same condition as takesChanges() in the decision cubit, so a second click during the
    // write sends nothing.
    if (state().write.isInProgress() || state().isStale())
        co_return;
    auto self = selfPtr(this);
    ServiceOrderQuoteWithdrawState s = state();
    s.write = AsyncState<>::inProgress();
    emit(s);
    auto withdrawing = m_target.service.withdrawServiceOrderQuote(m_target.serviceOrderUid, m_target.storeUid,
                                                                  m_target.user.tenantUid);
    auto answering = quoteWriteEnd(std::move(withdrawing));
    const QuoteWriteEnd end = co_await std::move(answering);
    const AppLocalizations& l = AppLocalizations::current();
    self->emit(quoteWriteSettled(self->state(), end.failure, l.serviceOrderQuoteWithdrawMayHaveWithdrawn(),
                                 l.serviceOrderQuoteWithdrawUnknown()));
}

} // namespace tallyra
