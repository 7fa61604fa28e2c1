// The records on one case: events, customer messages, checklists, the quote, terms, stored
// credentials and the portal link.

#include "core/enums/customer_enums.h"
#include "data/models/notification/notification.h"
#include "data/models/service/service_event.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "data/repository/paged_reads.h"
#include "data/repository/repository_frame.h"
#include "data/repository/service_repository.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/core_api/service_event_answer.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationResponseSchema.h"
#include "tallyra_api/gen/ServiceEventCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceEventListResponse.h"
#include "tallyra_api/gen/ServiceEventUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistAnswerRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistSubmitRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderPortalTokenRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteDecisionRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretListResponse.h"
#include "tallyra_api/gen/ServiceOrderSecretResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSendMessageRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSigningSessionResponseSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceListResponse.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceResponseSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceVoidRequestSchema.h"

namespace tallyra {

// Reads one page of a case's log. The API addresses a case by tenant, store and service order in
// that order, and the methods below keep to that prefix, with the page number or a narrower uid
// after it.
QCoro::Task<ServiceEventListResponse> ServiceRepository::listServiceOrderEvents(qint64 pageNumber,
                                                                                QString serviceOrderUid,
                                                                                QString storeUid,
                                                                                QString tenantUid) const
{
    return callApi<ServiceEventListResponse>(&api::CoreApi::listServiceOrderEvents, tenantUid, storeUid,
                                             serviceOrderUid, pageNumber);
}

QCoro::Task<QList<ServiceEvent>> ServiceRepository::listAllServiceOrderEvents(QString serviceOrderUid, QString storeUid,
                                                                              QString tenantUid) const
{
    // The ids follow the order of listServiceOrderEvents after its page number, so the case comes
    // first and the tenant last. submitServiceOrderChecklist also depends on this full read to
    // find an event by its uid.
    return collectPagesOf(*this, &ServiceRepository::listServiceOrderEvents, serviceOrderUid, storeUid, tenantUid);
}

QCoro::Task<ServiceEventCreateResponse> ServiceRepository::createServiceOrderEvent(ServiceEventCreate create,
                                                                                   QString serviceOrderUid,
                                                                                   QString storeUid,
                                                                                   QString tenantUid) const
{
    // The answer carries two things, the new event and the case, and the conversion needs both, so
    // the call is written out here instead of going through sendWrite, which the single-model
    // writes below use.
    return guardedWrite<ServiceEventCreateResponse>(
        "createServiceOrderEvent",
        [coreApi = m_api, create, serviceOrderUid, storeUid, tenantUid]() -> QCoro::Task<ServiceEventCreateResponse> {
            // The body is a local of the coroutine and so stays alive across the co_await that
            // follows.
            const auto body = create.toTallyraCore();
            auto call = coreApi->createServiceOrderEvent(tenantUid, storeUid, serviceOrderUid, body);
            const api::ServiceEventCreateAnswer answer = co_await std::move(call);
            // The event and the case come from the same answer, so the caller can take over the
            // case as it stands with the event, without a second read.
            co_return ServiceEventCreateResponse::fromTallyraCore(answer.event, answer.serviceOrder);
        });
}

QCoro::Task<ServiceEvent> ServiceRepository::updateServiceOrderEvent(ServiceEventUpdate update, QString serviceEventUid,
                                                                     QString serviceOrderUid, QString storeUid,
                                                                     QString tenantUid) const
{
    // The event's uid goes last, after the three ids of its case. All four are QStrings, so their
    // order is not checked by the compiler.
    return sendWrite<ServiceEvent>("updateServiceOrderEvent", &api::CoreApi::updateServiceOrderEvent, update, tenantUid,
                                   storeUid, serviceOrderUid, serviceEventUid);
}

QCoro::Task<NotificationListResponse> ServiceRepository::listServiceOrderNotifications(qint64 pageNumber,
                                                                                       QString serviceOrderUid,
                                                                                       QString storeUid,
                                                                                       QString tenantUid) const
{
    return callApi<NotificationListResponse>(&api::CoreApi::listServiceOrderNotifications, tenantUid, storeUid,
                                             serviceOrderUid, pageNumber);
}

QCoro::Task<QList<Notification>>
ServiceRepository::listAllServiceOrderNotifications(QString serviceOrderUid, QString storeUid, QString tenantUid) const
{
    // The messages are gathered page by page for one case; the ids keep the order of the
    // single-page method's signature.
    return collectPagesOf(*this, &ServiceRepository::listServiceOrderNotifications, serviceOrderUid, storeUid,
                          tenantUid);
}

QCoro::Task<ServiceEvent> ServiceRepository::submitServiceOrderChecklist(ServiceOrderChecklistSubmitRequest request,
                                                                         QString serviceOrderUid, QString storeUid,
                                                                         QString tenantUid) const
{
    // The caller keeps the event's uid across its tries; a try that landed is read back from the case's log.
    return createUnderUid<ServiceEvent>(
        [self = *this, request, serviceOrderUid, storeUid, tenantUid] {
            return self.sendWrite<ServiceEvent>("submitServiceOrderChecklist",
                                                &api::CoreApi::submitServiceOrderChecklist, request, tenantUid,
                                                storeUid, serviceOrderUid);
        },
        [self = *this, uid = request.serviceEventUid, serviceOrderUid, storeUid, tenantUid] {
            return pickFromRead<ServiceEvent>(
                self.listAllServiceOrderEvents(serviceOrderUid, storeUid, tenantUid),
                [uid](const QList<ServiceEvent>& events) {
                    return elementOfUid(events, uid, [](const ServiceEvent& e) { return e.serviceEventUid; });
                });
        });
}

// Changes an answer and returns the whole case, whereas submitServiceOrderChecklist returns the
// event that the submission created. The request takes no part in the read-back by uid used there.
QCoro::Task<ServiceOrder>
ServiceRepository::updateServiceOrderChecklistAnswer(ServiceOrderChecklistAnswerRequest request,
                                                     QString serviceOrderUid, QString storeUid, QString tenantUid) const
{
    return sendWrite<ServiceOrder>("updateServiceOrderChecklistAnswer",
                                   &api::CoreApi::updateServiceOrderChecklistAnswer, request, tenantUid, storeUid,
                                   serviceOrderUid);
}

QCoro::Task<ServiceOrder> ServiceRepository::sendServiceOrderQuote(ServiceOrderQuoteRequest request,
                                                                   QString serviceOrderUid, QString storeUid,
                                                                   QString tenantUid) const
{
    // The quote request goes in ahead of the ids, as sendWrite expects. The result is the updated
    // case, so the caller can replace its copy with it.
    return sendWrite<ServiceOrder>("sendServiceOrderQuote", &api::CoreApi::sendServiceOrderQuote, request, tenantUid,
                                   storeUid, serviceOrderUid);
}

QCoro::Task<ServiceOrder> ServiceRepository::recordServiceOrderQuoteDecision(ServiceOrderQuoteDecisionRequest request,
                                                                             QString serviceOrderUid, QString storeUid,
                                                                             QString tenantUid) const
{
    // Records the decision on a quote through the same path as sending it, and again returns the
    // case rather than a separate quote record.
    return sendWrite<ServiceOrder>("recordServiceOrderQuoteDecision", &api::CoreApi::recordServiceOrderQuoteDecision,
                                   request, tenantUid, storeUid, serviceOrderUid);
}

QCoro::Task<ServiceOrder> ServiceRepository::withdrawServiceOrderQuote(QString serviceOrderUid, QString storeUid,
                                                                       QString tenantUid) const
{
    // Withdrawing needs no request model, since the three ids say which case is meant; writeApi
    // therefore replaces the sendWrite of the two methods above. The case still comes back
    // converted.
    return writeApi<ServiceOrder>("withdrawServiceOrderQuote", &api::CoreApi::withdrawServiceOrderQuote, tenantUid,
                                  storeUid, serviceOrderUid);
}

QCoro::Task<ServiceTermsAcceptanceListResponse>
ServiceRepository::listServiceOrderTermsAcceptances(qint64 pageNumber, QString serviceOrderUid, QString storeUid,
                                                    QString tenantUid) const
{
    return callApi<ServiceTermsAcceptanceListResponse>(&api::CoreApi::listServiceOrderTermsAcceptances, tenantUid,
                                                       storeUid, serviceOrderUid, pageNumber);
}

QCoro::Task<QList<ServiceTermsAcceptance>>
ServiceRepository::listAllServiceOrderTermsAcceptances(QString serviceOrderUid, QString storeUid,
                                                       QString tenantUid) const
{
    // Gathers the acceptances of one case over its pages. After createServiceOrderTermsAcceptance
    // or a void, a list gathered earlier does not change by itself and has to be read again or
    // amended by the caller.
    return collectPagesOf(*this, &ServiceRepository::listServiceOrderTermsAcceptances, serviceOrderUid, storeUid,
                          tenantUid);
}

QCoro::Task<ServiceTermsAcceptance>
ServiceRepository::createServiceOrderTermsAcceptance(ServiceTermsAcceptanceCreate create, QString serviceOrderUid,
                                                     QString storeUid, QString tenantUid) const
{
    // Returns the new acceptance, not the case. A caller that also shows the case gets no fresh
    // copy of it from this call.
    return sendWrite<ServiceTermsAcceptance>("createServiceOrderTermsAcceptance",
                                             &api::CoreApi::createServiceOrderTermsAcceptance, create, tenantUid,
                                             storeUid, serviceOrderUid);
}

QCoro::Task<ServiceOrder> ServiceRepository::voidServiceOrderTermsAcceptance(QString acceptanceUid, QString reason,
                                                                             QString serviceOrderUid, QString storeUid,
                                                                             QString tenantUid) const
{
    // The caller gives a bare reason instead of a request model, so there is nothing for sendWrite
    // to convert and the body is filled in by hand. The parameters are captured by value because
    // they end when this function returns, while the task may still be waiting.
    return guardedWrite<ServiceOrder>(
        "voidServiceOrderTermsAcceptance",
        [coreApi = m_api, acceptanceUid, reason, serviceOrderUid, storeUid, tenantUid]() -> QCoro::Task<ServiceOrder> {
            api::ServiceTermsAcceptanceVoidRequestSchema body;
            body.reason = reason;
            auto call =
                coreApi->voidServiceOrderTermsAcceptance(tenantUid, storeUid, serviceOrderUid, acceptanceUid, body);
            const auto wire = co_await std::move(call);
            // Voiding answers with the whole case, unlike creating an acceptance, so the result
            // here cannot be put into a list of acceptances.
            co_return ServiceOrder::fromTallyraCore(wire);
        });
}

QCoro::Task<ServiceOrderSigningSession>
ServiceRepository::createServiceOrderSigningSession(QString serviceOrderUid, QString storeUid, QString tenantUid) const
{
    // Opening a session creates something on the server, so it goes through writeApi although it
    // has no request body.
    return writeApi<ServiceOrderSigningSession>("createServiceOrderSigningSession",
                                                &api::CoreApi::createServiceOrderSigningSession, tenantUid, storeUid,
                                                serviceOrderUid);
}

QCoro::Task<ServiceOrderSecretListResponse> ServiceRepository::listServiceOrderSecrets(qint64 pageNumber,
                                                                                       QString serviceOrderUid,
                                                                                       QString storeUid,
                                                                                       QString tenantUid) const
{
    // Lists the stored credentials of a case; showing one takes a separate call to
    // revealServiceOrderSecret with its uid.
    return callApi<ServiceOrderSecretListResponse>(&api::CoreApi::listServiceOrderSecrets, tenantUid, storeUid,
                                                   serviceOrderUid, pageNumber);
}

QCoro::Task<QList<ServiceOrderSecret>>
ServiceRepository::listAllServiceOrderSecrets(QString serviceOrderUid, QString storeUid, QString tenantUid) const
{
    return collectPagesOf(*this, &ServiceRepository::listServiceOrderSecrets, serviceOrderUid, storeUid, tenantUid);
}

QCoro::Task<ServiceOrderSecret> ServiceRepository::createServiceOrderSecret(ServiceOrderSecretCreate create,
                                                                            QString serviceOrderUid, QString storeUid,
                                                                            QString tenantUid) const
{
    // The answer is a ServiceOrderSecret, the same type the list holds, so the caller can append
    // it to a list already read.
    return sendWrite<ServiceOrderSecret>("createServiceOrderSecret", &api::CoreApi::createServiceOrderSecret, create,
                                         tenantUid, storeUid, serviceOrderUid);
}

QCoro::Task<ServiceOrderSecretReveal>
ServiceRepository::revealServiceOrderSecret(std::optional<QString> pin, QString secretUid, QString serviceOrderUid,
                                            QString storeUid, QString tenantUid) const
{
    // Revealing goes through guardedWrite like the changes around it, not through the guarded or
    // callApi path of the reads. Keep it there: it is a deliberate request for one credential, not
    // a list refresh.
    return guardedWrite<ServiceOrderSecretReveal>("revealServiceOrderSecret",
                                                  [coreApi = m_api, pin, secretUid, serviceOrderUid, storeUid,
                                                   tenantUid]() -> QCoro::Task<ServiceOrderSecretReveal> {
                                                      api::ServiceOrderSecretRevealRequestSchema body;
                                                      // The pin stays optional up to the request body, so
                                                      // a missing pin is sent as missing and not as an
                                                      // empty string.
                                                      body.pin = pin;
                                                      auto call = coreApi->revealServiceOrderSecret(
                                                          tenantUid, storeUid, serviceOrderUid, secretUid, body);
                                                      const auto wire = co_await std::move(call);
                                                      // The revealed value has its own result type, apart
                                                      // from ServiceOrderSecret, so it is not mixed into
                                                      // lists of credentials by accident.
                                                      co_return ServiceOrderSecretReveal::fromTallyraCore(wire);
                                                  });
}

QCoro::Task<void> ServiceRepository::deleteServiceOrderSecret(QString secretUid, QString serviceOrderUid,
                                                              QString storeUid, QString tenantUid) const
{
    // The credential's uid goes last, after the ids of the case it belongs to. Nothing is
    // returned, so the caller drops the entry from its own list.
    return writeApi<void>("deleteServiceOrderSecret", &api::CoreApi::deleteServiceOrderSecret, tenantUid, storeUid,
                          serviceOrderUid, secretUid);
}

QCoro::Task<ServiceOrder> ServiceRepository::regenerateServiceOrderPortalToken(QList<MessageTypeENUM> channels,
                                                                               QString serviceOrderUid,
                                                                               QString storeUid,
                                                                               QString tenantUid) const
{
    // The channels need filtering and converting before they fit the request, which is why the
    // body is built here. The list is captured by value, so a later change to the caller's list
    // does not affect the request.
    return guardedWrite<ServiceOrder>(
        "regenerateServiceOrderPortalToken",
        [coreApi = m_api, channels, serviceOrderUid, storeUid, tenantUid]() -> QCoro::Task<ServiceOrder> {
            QList<api::MessageTypeENUM> sent;
            for (MessageTypeENUM channel : channels) {
                // The unknown value stands for no channel that could be requested, so it is left
                // out before the conversion. A list of one known channel and one unknown sends one
                // entry; order and repeated channels are kept.
                if (channel != MessageTypeENUM::unknown)
                    sent.append(toTallyraCoreEnum(channel));
            }
            api::ServiceOrderPortalTokenRequestSchema body;
            // Set even when nothing is left: an empty list, or one holding just unknown values,
            // still regenerates the token and sends an empty notifications list.
            body.notifications = sent;
            auto call = coreApi->regenerateServiceOrderPortalToken(tenantUid, storeUid, serviceOrderUid, body);
            const auto wire = co_await std::move(call);
            // The case in the answer replaces the caller's earlier copy, which was read before the
            // token was regenerated.
            co_return ServiceOrder::fromTallyraCore(wire);
        });
}

QCoro::Task<Notification> ServiceRepository::sendServiceOrderMessage(MessageTypeENUM channel, QString templateType,
                                                                     QString serviceOrderUid, QString storeUid,
                                                                     QString tenantUid) const
{
    // Two loose values, the channel and the template type, make up the body, so it is assembled
    // here rather than converted from a model.
    return guardedWrite<Notification>(
        "sendServiceOrderMessage",
        [coreApi = m_api, channel, templateType, serviceOrderUid, storeUid, tenantUid]() -> QCoro::Task<Notification> {
            api::ServiceOrderSendMessageRequestSchema body;
            body.messageType = toTallyraCoreEnum(channel);
            // The text of the message is not part of the request; just the template type is
            // passed, as the string the caller gave.
            body.templateType = templateType;
            auto call = coreApi->sendServiceOrderMessage(tenantUid, storeUid, serviceOrderUid, body);
            const auto wire = co_await std::move(call);
            // The result is a Notification, the type that listAllServiceOrderNotifications
            // gathers, so a sent message can be shown in that list without reading it again.
            co_return Notification::fromTallyraCore(wire);
        });
}

} // namespace tallyra
