#pragma once

// The log of a case: one entry, the requests that add a staff entry or change its note or
// visibility, what adding one answers, and the record of a completed or skipped checklist.

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/customer_enums.h"
#include "core/enums/service_enums.h"
#include "data/base_list_response.h"
#include "data/models/service/service_order.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ServiceEventChecklistResultSchema;
struct ServiceEventCreateRequestSchema;
struct ServiceEventListResponse;
struct ServiceEventNotificationResponseSchema;
struct ServiceEventResponseSchema;
struct ServiceEventUpdateRequestSchema;
struct ServiceOrderChecklistSubmitRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// A customer message sent with an event.
struct ServiceEventNotification {
    QString notificationUid;
    MessageTypeENUM type = MessageTypeENUM::unknown;
    NotificationStateENUM state = NotificationStateENUM::unknown;
    // The address or number written to.
    QString recipient;

    static ServiceEventNotification fromTallyraCore(const api::ServiceEventNotificationResponseSchema& wire);

    bool operator==(const ServiceEventNotification&) const = default;
    std::size_t hash() const;
};

struct ServiceEventChecklistResult {
    QString item;
    bool checked = false;

    static ServiceEventChecklistResult fromTallyraCore(const api::ServiceEventChecklistResultSchema& wire);
    api::ServiceEventChecklistResultSchema toTallyraCore() const;

    bool operator==(const ServiceEventChecklistResult&) const = default;
    std::size_t hash() const;
};

// Texts are never absent. Money in minor units.
struct ServiceEvent {
    QString serviceEventUid;
    QString serviceOrderUid;
    QString storeUid;
    QString serviceStatusUid;
    // The author.
    QString tenantUserUid;
    QString tenantUserDisplayName;
    QString screenAccountTenantUserUid;
    QString note;
    VisibilityENUM visibility = VisibilityENUM::unknown;
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    bool edited = false;
    QList<ServiceEventNotification> notifications;
    ServiceEventTypeENUM eventType = ServiceEventTypeENUM::unknown;
    QList<ServiceEventChecklistResult> checklistResults;
    std::optional<qint64> quoteAmount;
    ServiceQuoteDecisionViaENUM quoteDecisionVia = ServiceQuoteDecisionViaENUM::unknown;
    std::optional<qint64> paidAmount;
    ServiceEventPaidViaENUM paidVia = ServiceEventPaidViaENUM::unknown;
    // The job type that a checklist event concerns.
    QString serviceJobTypeUid;
    // Which of the case's stores a move changed.
    ServiceEventMovedRoleENUM movedRole = ServiceEventMovedRoleENUM::unknown;
    QString movedFromStoreUid;
    QString movedToStoreUid;
    // The shipment of a shipment event.
    QString serviceShipmentUid;

    static ServiceEvent fromTallyraCore(const api::ServiceEventResponseSchema& wire);

    bool operator==(const ServiceEvent&) const = default;
    std::size_t hash() const;
};

// A log entry written by staff; the uid is made once by the caller and kept.
struct ServiceEventCreate {
    QString serviceEventUid;
    std::optional<QString> serviceStatusUid;
    // Only statusChanged, note, diagnosis, resolution and storeMessage may be written by staff; any
    // other type goes as the backend's unknown type.
    ServiceEventTypeENUM eventType = ServiceEventTypeENUM::unknown;
    // The channels on which the customer is told.
    QList<MessageTypeENUM> notifications;
    bool notifyAssignee = false;
    QString note;
    VisibilityENUM visibility = VisibilityENUM::unknown;

    api::ServiceEventCreateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceEventCreate&) const = default;
    std::size_t hash() const;
};

// Adding an entry answers either with the entry or with the whole case, never both.
struct ServiceEventCreateResponse {
    std::optional<ServiceEvent> event;
    std::optional<ServiceOrder> serviceOrder;

    // With both records given, the entry is kept and the case left out.
    static ServiceEventCreateResponse
    fromTallyraCore(const std::optional<api::ServiceEventResponseSchema>& event,
                    const std::optional<api::ServiceOrderResponseSchema>& serviceOrder);

    bool operator==(const ServiceEventCreateResponse&) const = default;
};

struct ServiceEventUpdate {
    QString note;
    VisibilityENUM visibility = VisibilityENUM::unknown;

    api::ServiceEventUpdateRequestSchema toTallyraCore() const;

    bool operator==(const ServiceEventUpdate&) const = default;
    std::size_t hash() const;
};

// A completed or skipped work checklist; the event uid is made once by the caller and kept.
struct ServiceOrderChecklistSubmitRequest {
    QString serviceEventUid;
    // The job type whose checklist it is.
    QString serviceJobTypeUid;
    ServiceChecklistOutcomeENUM outcome = ServiceChecklistOutcomeENUM::completed;
    // Sent only with a completed checklist.
    QList<ServiceEventChecklistResult> results;
    QString note;

    api::ServiceOrderChecklistSubmitRequestSchema toTallyraCore() const;

    bool operator==(const ServiceOrderChecklistSubmitRequest&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceEventNotification& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceEventChecklistResult& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceEvent& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceEventCreate& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceEventUpdate& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const ServiceOrderChecklistSubmitRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ServiceEventListResponse : BaseListResponse<ServiceEvent> {
    static ServiceEventListResponse fromTallyraCore(const api::ServiceEventListResponse& wire);
};

} // namespace tallyra
