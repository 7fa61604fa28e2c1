/*
 * Keeps the state of a quote offer: which channels have a quote text, which of them are ticked,
 * and how the write stands. Opening reads the message templates, and both ways of saving run
 * through one shared send routine. Work that waits copies the state again afterwards before
 * changing it, so ticks made in the meantime are not overwritten.
 */
#include "service/service_order_case/quote/service_order_quote_offer_cubit.h"

#include "core/enums/customer_enums.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "data/models/template/transaction_template_response.h"
#include "l10n/app_localizations.h"

namespace tallyra {

ServiceOrderQuoteOfferCubit::ServiceOrderQuoteOfferCubit(TallyraUser user, ServiceRepository service,
                                                         TemplateRepository templates, QString serviceOrderUid,
                                                         QString storeUid, QString tenantLanguage)
    : Cubit(ServiceOrderQuoteOfferState{}), m_user(std::move(user)), m_service(std::move(service)),
      m_templates(std::move(templates)), m_serviceOrderUid(std::move(serviceOrderUid)), m_storeUid(std::move(storeUid)),
      m_tenantLanguage(std::move(tenantLanguage))
{}

// Emits progress first, then the result. The read runs inside guard(), and whatever that returns
// becomes the new quoteTexts.
QCoro::Task<void> ServiceOrderQuoteOfferCubit::onInit()
{
    auto self = selfPtr(this);
    ServiceOrderQuoteOfferState s = state();
    s.quoteTexts = ServiceOrderQuoteTexts::inProgress();
    emit(s);
    auto reading = ServiceOrderQuoteTexts::guard([self] { return self->readChannelsWithQuoteText(); });
    const ServiceOrderQuoteTexts read = co_await std::move(reading);
    // Copied anew after the wait; emitting the copy from before it would undo a channel toggled
    // during the read.
    s = self->state();
    s.quoteTexts = read;
    self->emit(s);
}

QCoro::Task<QList<MessageTypeENUM>> ServiceOrderQuoteOfferCubit::readChannelsWithQuoteText()
{
    TransactionTemplateFilter sms;
    sms.templateType = kServiceOrderSmsQuoteTemplate;
    TransactionTemplateFilter email;
    email.templateType = kServiceOrderEmailQuoteTemplate;
    // Both asked before either is awaited; only the first page counts.
    auto smsRead = m_templates.listTransactionTemplates(m_user.tenantUid, std::nullopt, 100, sms);
    auto emailRead = m_templates.listTransactionTemplates(m_user.tenantUid, std::nullopt, 100, email);
    const TransactionTemplateListResponse smsPage = co_await std::move(smsRead);
    const TransactionTemplateListResponse emailPage = co_await std::move(emailRead);
    QList<MessageTypeENUM> channels;
    // Each channel is judged on its own page. If only the SMS page has a text in the tenant's
    // language, the list is just sms; with neither it is empty.
    if (serviceOrderHasTextInTenantLanguage(smsPage.items, kServiceOrderSmsQuoteTemplate, m_tenantLanguage))
        channels.append(MessageTypeENUM::sms);
    if (serviceOrderHasTextInTenantLanguage(emailPage.items, kServiceOrderEmailQuoteTemplate, m_tenantLanguage))
        channels.append(MessageTypeENUM::email);
    co_return channels;
}

void ServiceOrderQuoteOfferCubit::onChannelToggled(MessageTypeENUM channel)
{
    ServiceOrderQuoteOfferState s = state();
    // removeAll() drops every copy, so the channel is surely gone after unticking.
    if (s.tickedChannels.contains(channel))
        s.tickedChannels.removeAll(channel);
    else
        s.tickedChannels.append(channel);
    emit(s);
}

QCoro::Task<void> ServiceOrderQuoteOfferCubit::onSubmitted(QList<MessageTypeENUM> channels, qint64 amount)
{
    return sendQuote(std::move(channels), amount, kServiceOrderQuoteSend);
}

QCoro::Task<void> ServiceOrderQuoteOfferCubit::onSavedWithoutSending(qint64 amount)
{
    // The empty channel list means no notifications, and further down it also selects the texts
    // for a failure.
    return sendQuote({}, amount, kServiceOrderQuoteWithoutSending);
}

QCoro::Task<void> ServiceOrderQuoteOfferCubit::sendQuote(QList<MessageTypeENUM> channels, qint64 amount,
                                                         QString subject)
{
    // A second submit during a running write, or one after the state is dead, is dropped without
    // an emit.
    if (state().write.isInProgress() || state().isDead())
        co_return;
    auto self = selfPtr(this);
    ServiceOrderQuoteOfferState s = state();
    // The subject travels with the write through progress, success and failure, so a listener can
    // tell which of the two ways of saving it belongs to. An earlier refusal stays in the state
    // until the outcome is known.
    s.write = AsyncState<>::inProgress(QVariant(subject));
    emit(s);
    ServiceOrderQuoteRequest request;
    request.quotedPrice = amount;
    request.notifications = channels;
    std::exception_ptr failure;
    try {
        auto sending = m_service.sendServiceOrderQuote(request, m_serviceOrderUid, m_storeUid, m_user.tenantUid);
        co_await std::move(sending);
    } catch (...) {
        // Held as a pointer so the code after the try can examine the exception more than once.
        failure = std::current_exception();
    }
    s = self->state();
    if (!failure) {
        s.write = AsyncState<>::complete({}, QVariant(subject));
        s.refusal = {};
        self->emit(s);
        co_return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    // Picks the wording for an unclear outcome. No API answer gives the general text; with an API
    // answer, an empty list gives "may have saved" and a list such as sms gives "may have sent".
    const QString unknown = !serviceOrderQuoteFailureIsApiAnswer(failure) ? l.serviceOrderQuoteUnknown()
        : channels.isEmpty()                                              ? l.serviceOrderQuoteMayHaveSaved()
                                                                          : l.serviceOrderQuoteMayHaveSent();
    const ServiceOrderQuoteRefusal refusal = ServiceOrderQuoteRefusal::ofSend(failure, unknown, !channels.isEmpty());
    s.write = AsyncState<>::failed(refusal.message, QVariant(subject));
    s.refusal = {refusal};
    self->emit(s);
}

} // namespace tallyra
