/*
 * Drives the e-mailing of one service paper as a sequence of emitted states. onInit runs two reads
 * side by side and stores both results, while onSent passes the trimmed address to the injected
 * send task and sorts the result into sent, refused or unknown. An unknown outcome locks the
 * state: onInit then skips its reads and onSent returns at once. The callbacks in the inputs carry
 * the unknown address and the request for a case re-read to the owner.
 */
#include "service/service_order_case/papers/service_order_paper_email_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "data/models/notification/notification.h"
#include "data/models/store.h"
#include "data/models/template/transaction_template_response.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/papers/service_order_case_papers_rules.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

ServiceOrderPaperEmailState ServiceOrderPaperEmailState::unknownFor(const QString& address)
{
    // The send is marked failed and unknown together, so refusal() gives nothing for it and onSent
    // does not go out again.
    ServiceOrderPaperEmailState s;
    s.send = AsyncState<>::failed(AppLocalizations::current().serviceOrderPaperSendUnknown());
    s.isOutcomeUnknown = true;
    s.sentEmail = address;
    return s;
}

bool ServiceOrderPaperEmailState::isChecking() const
{
    // Idle counts as checking, which covers the time before onInit has started the reads. A failed
    // read counts as finished.
    return storeHasEmail.isIdle() || storeHasEmail.isInProgress() || hasText.isIdle() || hasText.isInProgress();
}

std::optional<QString> ServiceOrderPaperEmailState::refusal() const
{
    if (send.isError() && !isOutcomeUnknown)
        return send.error.value_or(QString());
    return std::nullopt;
}

ServiceOrderPaperEmailCubit::ServiceOrderPaperEmailCubit(SendEmailTask send, StoreRepository stores,
                                                         TemplateRepository templates,
                                                         ServiceOrderPaperEmailInputs inputs,
                                                         std::optional<QString> unknownAddress)
    : Cubit(unknownAddress ? ServiceOrderPaperEmailState::unknownFor(*unknownAddress) : ServiceOrderPaperEmailState{}),
      m_send(std::move(send)), m_stores(std::move(stores)), m_templates(std::move(templates)),
      m_inputs(std::move(inputs))
{}

QCoro::Task<AsyncData<bool>> ServiceOrderPaperEmailCubit::readStoreHasEmail()
{
    auto self = selfPtr(this);
    // An exception becomes a failed result, so the co_await in onInit does not throw and the other
    // read still gets its place in the state. An address of blanks alone trims to empty and counts
    // as none.
    try {
        auto reading = m_stores.getStoreDetails(m_inputs.caseStoreUid, m_inputs.user.tenantUid);
        const Store store = co_await std::move(reading);
        co_return AsyncData<bool>::complete(!store.email.trimmed().isEmpty());
    } catch (...) {
        co_return AsyncData<bool>::failed(exceptionMessage(std::current_exception()));
    }
}

QCoro::Task<AsyncData<bool>> ServiceOrderPaperEmailCubit::readHasText()
{
    auto self = selfPtr(this);
    try {
        TransactionTemplateFilter filter;
        filter.templateType = QString::fromLatin1(kServiceOrderPaperEmailTemplate);
        auto reading = m_templates.listAllTransactionTemplates(m_inputs.user.tenantUid, filter);
        const QList<TransactionTemplateResponse> templates = co_await std::move(reading);
        co_return AsyncData<bool>::complete(serviceOrderHasPaperEmailText(templates, m_inputs.languageCode));
    } catch (...) {
        co_return AsyncData<bool>::failed(exceptionMessage(std::current_exception()));
    }
}

QCoro::Task<void> ServiceOrderPaperEmailCubit::onInit()
{
    auto self = selfPtr(this);
    if (state().isOutcomeUnknown || m_inputs.messagesPaused)
        co_return;
    ServiceOrderPaperEmailState next = state();
    next.storeHasEmail = AsyncData<bool>::inProgress();
    next.hasText = AsyncData<bool>::inProgress();
    emit(next);
    // Both tasks are started before the first co_await, so the wait is about as long as the slower
    // read, not the sum of the two.
    auto store = readStoreHasEmail();
    auto text = readHasText();
    const AsyncData<bool> storeResult = co_await std::move(store);
    const AsyncData<bool> textResult = co_await std::move(text);
    // The state is fetched anew after the waits, so that a change emitted meanwhile is not
    // overwritten by the older copy.
    ServiceOrderPaperEmailState read = state();
    read.storeHasEmail = storeResult;
    read.hasText = textResult;
    emit(read);
}

QCoro::Task<void> ServiceOrderPaperEmailCubit::onSent(QString address)
{
    auto self = selfPtr(this);
    if (state().send.isInProgress() || state().isOutcomeUnknown)
        co_return;
    const QString trimmed = address.trimmed();
    ServiceOrderPaperEmailState next = state();
    // Emitted before the request starts, so a second call during the send meets the guard above.
    next.send = AsyncState<>::inProgress();
    next.sentEmail = trimmed;
    next.coreMessage = Wrapped<QString>{};
    emit(next);
    EmailNotificationRequest request;
    request.recepients = {trimmed};
    std::exception_ptr failure;
    try {
        auto sending = m_send(std::move(request));
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    ServiceOrderPaperEmailState done = state();
    if (!failure) {
        done.send = AsyncState<>::complete();
        emit(done);
    } else {
        // The owner gets the address before the locked state is emitted.
        const bool unknown = serviceSendWithoutUidOutcomeIsUnknown(failure);
        if (unknown && m_inputs.onUnknownAddress)
            m_inputs.onUnknownAddress(trimmed);
        const QString text = exceptionMessage(failure);
        done.send = AsyncState<>::failed(unknown ? AppLocalizations::current().serviceOrderPaperSendUnknown() : text);
        done.isOutcomeUnknown = unknown;
        bool fromBackend = false;
        try {
            // An exception_ptr does not show its type, so it is thrown again to test it. The
            // backend's text goes into coreMessage just for an unknown outcome, because a known
            // refusal already carries that text in send.
            std::rethrow_exception(failure);
        } catch (const TallyraCoreApiException&) {
            fromBackend = true;
        } catch (...) {}
        done.coreMessage = unknown && fromBackend ? Wrapped<QString>{text} : Wrapped<QString>{};
        emit(done);
    }
    // Runs after success and failure alike, once the final state is out.
    if (m_inputs.onCaseReread)
        m_inputs.onCaseReread();
}

} // namespace tallyra
