#include "data/models/service/service_user_notification.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ServiceUserNotificationListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ServiceUserNotification, api::ServiceUserNotificationResponseSchema, serviceUserNotificationUid,
                        type, serviceOrderUid, serviceEventUid, serviceShipmentUid, title, body, readAt, createdAt)

ServiceUserNotification ServiceUserNotification::markedRead(const api::DateTime& at) const
{
    ServiceUserNotification n = *this;
    n.readAt = at;
    return n;
}

ServiceUserNotification ServiceUserNotification::markedUnread() const
{
    ServiceUserNotification n = *this;
    n.readAt.reset();
    return n;
}

ServiceUserNotificationListResponse
ServiceUserNotificationListResponse::fromTallyraCore(const api::ServiceUserNotificationListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceUserNotification::fromTallyraCore)};
}

} // namespace tallyra
