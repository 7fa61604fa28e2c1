#include "data/models/notification/notification.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/NotificationListResponse.h"

namespace tallyra {

Notification Notification::fromTallyraCore(const api::NotificationResponseSchema& wire)
{
    Notification model;
    TALLYRA_FIELDS_FROM_WIRE(messageType, recipient, message, subject, state, errorText, notificationUid,
                             serviceEventUid, tenantUserUid, createdAt);
    return model;
}

NotificationListResponse NotificationListResponse::fromTallyraCore(const api::NotificationListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Notification::fromTallyraCore)};
}

} // namespace tallyra
