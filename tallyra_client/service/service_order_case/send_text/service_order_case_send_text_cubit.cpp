/*
 * Holds the state behind the send-text dialog: it reads templates and variables side by side,
 * takes the picks and runs the send. Each handler copies the state, changes the copy and emits it,
 * and the handlers for picks and sending first test isLocked(). After an await the state is copied
 * afresh, so changes emitted in the meantime survive.
 */
#include "service/service_order_case/send_text/service_order_case_send_text_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/enums/customer_enums.h"
#include "data/models/notification/notification.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

// An exception_ptr can't be asked for its type, so the error is thrown again and caught by type.
// Any other type lands in the empty catch and leaves coreMessage unset, while outcomeUnknown stays
// true.
ServiceOrderSendTextRefusal ServiceOrderSendTextRefusal::of(const std::exception_ptr& error)
{
    ServiceOrderSendTextRefusal r;
    if (serviceSendWithoutUidOutcomeIsUnknown(error)) {
        r.text = AppLocalizations::current().serviceOrderSendTextUnknown();
        r.outcomeUnknown = true;
        try {
            std::rethrow_exception(error);
        } catch (const TallyraCoreApiException&) {
            r.coreMessage = exceptionMessage(error);
        } catch (...) {}
        return r;
    }
    r.text = exceptionMessage(error);
    return r;
}

ServiceOrderCaseSendTextCubit::ServiceOrderCaseSendTextCubit(std::optional<MessageTypeENUM> initialChannel,
                                                             QString storeUid, QString serviceOrderUid,
                                                             ServiceRepository service, TemplateRepository templates,
                                                             TallyraUser user)
    : Cubit([&] {
          ServiceOrderCaseSendTextState s;
          s.channel = initialChannel;
          return s;
      }()),
      m_storeUid(std::move(storeUid)), m_serviceOrderUid(std::move(serviceOrderUid)), m_service(std::move(service)),
      m_templates(std::move(templates)), m_user(std::move(user))
{}

// A failed read gives an empty list instead of an error, so the templates can still be shown
// without the variables.
QCoro::Task<QList<ServiceTemplateVariable>> ServiceOrderCaseSendTextCubit::readVariables()
{
    try {
        auto reading = m_service.listAllServiceTemplateVariables(m_user.tenantUid);
        co_return co_await std::move(reading);
    } catch (...) {
        co_return QList<ServiceTemplateVariable>{};
    }
}

QCoro::Task<void> ServiceOrderCaseSendTextCubit::onInit()
{
    auto self = selfPtr(this);
    ServiceOrderCaseSendTextState s = state();
    s.templates = AsyncData<QList<TransactionTemplateResponse>>::inProgress();
    emit(s);
    TransactionTemplateFilter filter;
    filter.templateOrigin = TemplateOriginENUM::service;
    const QString tenantUid = m_user.tenantUid;
    // The guard's lambda captures copies of the repository, the uid and the filter, so the read
    // doesn't reach into this object.
    TemplateRepository templates = m_templates;
    // Both asked before either is awaited.
    auto templatesRead = AsyncData<QList<TransactionTemplateResponse>>::guard(
        [templates, tenantUid, filter] { return templates.listAllTransactionTemplates(tenantUid, filter); });
    auto variablesRead = readVariables();
    const AsyncData<QList<TransactionTemplateResponse>> read = co_await std::move(templatesRead);
    const QList<ServiceTemplateVariable> variables = co_await std::move(variablesRead);
    // A channel may have been picked while the reads ran; writing back the copy from before the
    // await would undo that pick.
    s = self->state();
    s.templates = read;
    s.variables = variables;
    self->emit(s);
}

void ServiceOrderCaseSendTextCubit::onChannelPicked(MessageTypeENUM channel)
{
    ServiceOrderCaseSendTextState s = state();
    if (s.isLocked() || s.channel == channel)
        return;
    s.channel = channel;
    // The type was picked for the previous channel, so it goes with the missing mark and the
    // refusal. Picking the current channel again returns above and keeps all three.
    s.templateType = {};
    s.isTextMissing = false;
    s.refusal = {};
    emit(s);
}

void ServiceOrderCaseSendTextCubit::onTextPicked(QString templateType)
{
    ServiceOrderCaseSendTextState s = state();
    if (s.isLocked() || s.templateType.value == templateType)
        return;
    s.templateType = {templateType};
    s.isTextMissing = false;
    s.refusal = {};
    emit(s);
}

void ServiceOrderCaseSendTextCubit::onTextMissing()
{
    ServiceOrderCaseSendTextState s = state();
    if (s.isLocked())
        return;
    s.isTextMissing = true;
    emit(s);
}

// Emitting the in-progress state before the await locks the cubit, so a second press during the
// send returns at the first test. A plain failure unlocks it for another try; an unknown outcome
// keeps isLocked() true through the stored refusal.
QCoro::Task<void> ServiceOrderCaseSendTextCubit::onSubmitted()
{
    ServiceOrderCaseSendTextState s = state();
    if (s.isLocked() || !s.channel || !s.templateType.value)
        co_return;
    auto self = selfPtr(this);
    const MessageTypeENUM channel = *s.channel;
    const QString type = *s.templateType.value;
    s.write = AsyncState<>::inProgress();
    s.refusal = {};
    emit(s);
    std::exception_ptr failure;
    try {
        auto sending =
            m_service.sendServiceOrderMessage(channel, type, m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        co_await std::move(sending);
    } catch (...) {
        // Kept for after the block, so success and failure share the fresh copy of the state
        // below.
        failure = std::current_exception();
    }
    s = self->state();
    if (!failure) {
        s.write = AsyncState<>::complete();
        self->emit(s);
        co_return;
    }
    const ServiceOrderSendTextRefusal refusal = ServiceOrderSendTextRefusal::of(failure);
    s.write = AsyncState<>::failed(refusal.text);
    s.refusal = {refusal};
    self->emit(s);
}

} // namespace tallyra
