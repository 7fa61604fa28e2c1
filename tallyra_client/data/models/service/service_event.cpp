/*
 * Moves the log of a case between client and wire in both directions. Incoming events and their
 * notifications and checklist results are read by fromTallyraCore; outgoing requests are built by
 * toTallyraCore. The outgoing side is selective: event types pass through a table of those a user
 * may write, unknown channels are dropped, and some fields are set only when they have something
 * to say. Adding an event can be answered with the event or the whole case, and
 * ServiceEventCreateResponse keeps one of them.
 */
#include "data/models/service/service_event.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "data/models/wire_enum_table.h"
#include "tallyra_api/gen/ServiceEventCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceEventListResponse.h"
#include "tallyra_api/gen/ServiceEventUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistSubmitRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"

namespace tallyra {

ServiceEventNotification
ServiceEventNotification::fromTallyraCore(const api::ServiceEventNotificationResponseSchema& wire)
{
    // Positional, in the order uid, type, state, recipient; the two enums are mapped to their
    // client counterparts on the way.
    return {wire.notificationUid, toClientEnum(wire.type), toClientEnum(wire.state), wire.recipient};
}

std::size_t ServiceEventNotification::hash() const
{
    return model_hash::fields("ServiceEventNotification", notificationUid, type, state, recipient);
}

ServiceEventChecklistResult
ServiceEventChecklistResult::fromTallyraCore(const api::ServiceEventChecklistResultSchema& wire)
{
    return {wire.item, wire.checked};
}

// Needed besides the reading direction because a submitted checklist sends its results back
// through toTallyraCore.
TALLYRA_MODEL_TO_WIRE(ServiceEventChecklistResult, api::ServiceEventChecklistResultSchema, item, checked)

std::size_t ServiceEventChecklistResult::hash() const
{
    return model_hash::fields("ServiceEventChecklistResult", item, checked);
}

// The nested notifications and checklistResults rely on the element converters above.
TALLYRA_MODEL_FROM_WIRE(ServiceEvent, api::ServiceEventResponseSchema, serviceEventUid, serviceOrderUid, storeUid,
                        serviceStatusUid, tenantUserUid, tenantUserDisplayName, screenAccountTenantUserUid, note,
                        visibility, createdAt, createdBy, lastModifiedAt, lastModifiedBy, edited, notifications,
                        eventType, checklistResults, quoteAmount, quoteDecisionVia, paidAmount, paidVia,
                        serviceJobTypeUid, movedRole, movedFromStoreUid, movedToStoreUid, serviceShipmentUid)

namespace {

using WAuthorable = api::ServiceEventAuthorableTypeENUM;
using CEventType = ServiceEventTypeENUM;

// The event types a user may write; the others have no authorable twin.
constexpr WireEnumPair<WAuthorable, CEventType> kAuthorableEventTypes[] = {
    {WAuthorable::statusChanged, CEventType::statusChanged},
    {WAuthorable::note, CEventType::note},
    {WAuthorable::diagnosis, CEventType::diagnosis},
    {WAuthorable::resolution, CEventType::resolution},
    {WAuthorable::storeMessage, CEventType::storeMessage}};

// Looks the client type up in the table's second column and returns the first: diagnosis gives
// WAuthorable::diagnosis. A type without a row gives swaggerGeneratedUnknown, so a newly writable
// type needs a row in the table.
api::ServiceEventAuthorableTypeENUM authorableEventType(ServiceEventTypeENUM type)
{
    return toWire(kAuthorableEventTypes, type, WAuthorable::swaggerGeneratedUnknown);
}

} // namespace

api::ServiceEventCreateRequestSchema ServiceEventCreate::toTallyraCore() const
{
    // The macro below expects the names model and wire, hence this alias for the object itself.
    const ServiceEventCreate& model = *this;
    api::ServiceEventCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(serviceEventUid, serviceStatusUid, note, visibility);
    // Kept out of the macro because the request uses the narrower authorable enum, not the one
    // that events are read with.
    wire.eventType = authorableEventType(eventType);
    QList<api::MessageTypeENUM> channels;
    for (MessageTypeENUM channel : notifications) {
        // The unknown value names no channel, so it is not sent.
        if (channel != MessageTypeENUM::unknown)
            channels.append(toTallyraCoreEnum(channel));
    }
    // Tested after filtering, so a list holding just unknown leaves the wire field unset, the same
    // as an empty list.
    if (!channels.isEmpty())
        wire.notifications = channels;
    // The wire field is set for true alone; false leaves it at its default.
    if (notifyAssignee)
        wire.notifyAssignee = true;
    return wire;
}

std::size_t ServiceEventCreate::hash() const
{
    // Hashes the model, not the request: two entries whose channels differ only by an unknown have
    // different hashes although they send the same channels.
    return model_hash::fields("ServiceEventCreate", serviceEventUid, serviceStatusUid, eventType, notifications,
                              notifyAssignee, note, visibility);
}

ServiceEventCreateResponse
ServiceEventCreateResponse::fromTallyraCore(const std::optional<api::ServiceEventResponseSchema>& event,
                                            const std::optional<api::ServiceOrderResponseSchema>& serviceOrder)
{
    ServiceEventCreateResponse r;
    // The event is tested first and wins over the case. With neither given, both members stay
    // empty, so callers must check before reading either.
    if (event)
        r.event = ServiceEvent::fromTallyraCore(*event);
    else if (serviceOrder)
        r.serviceOrder = ServiceOrder::fromTallyraCore(*serviceOrder);
    return r;
}

TALLYRA_MODEL_TO_WIRE(ServiceEventUpdate, api::ServiceEventUpdateRequestSchema, note, visibility)

std::size_t ServiceEventUpdate::hash() const { return model_hash::fields("ServiceEventUpdate", note, visibility); }

api::ServiceOrderChecklistSubmitRequestSchema ServiceOrderChecklistSubmitRequest::toTallyraCore() const
{
    const ServiceOrderChecklistSubmitRequest& model = *this;
    api::ServiceOrderChecklistSubmitRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(serviceEventUid, serviceJobTypeUid, outcome, note);
    // Results go out with a completed checklist even when the list is empty, unlike the channels
    // of a new event. For another outcome the wire field stays unset, whatever results holds.
    if (outcome == ServiceChecklistOutcomeENUM::completed) {
        QList<api::ServiceEventChecklistResultSchema> sent;
        for (const ServiceEventChecklistResult& result : results)
            sent.append(result.toTallyraCore());
        wire.results = sent;
    }
    return wire;
}

std::size_t ServiceOrderChecklistSubmitRequest::hash() const
{
    // Includes results even when the outcome keeps them from being sent, in line with operator==,
    // which compares them too.
    return model_hash::fields("ServiceOrderChecklistSubmitRequest", serviceEventUid, serviceJobTypeUid, outcome,
                              results, note);
}

ServiceEventListResponse ServiceEventListResponse::fromTallyraCore(const api::ServiceEventListResponse& wire)
{
    // Each event in the list goes through the same converter as a single one from
    // ServiceEventCreateResponse.
    return {BaseListResponse::fromTallyraCore(wire, &ServiceEvent::fromTallyraCore)};
}

} // namespace tallyra
